// Fuzz target: a damaged help file and index. The input is the help file,
// optionally followed by a NUL and the index file; without an index the
// viewer builds its own. Every topic the index names, and a few it does not,
// is then shown and closed.
#include "help/help.h"
#include "platform/headless.h"
#include "platform/keytable.h"
#include "tui/eq.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string dir() {
    static std::string d = [] {
        char tmpl[] = "/tmp/qm57-helpfuzz-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return d;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::HeadlessConsole con;
    std::string help = dir() + "/QM57.HLP", index = dir() + "/QM57.HDX";
    const uint8_t* nul = static_cast<const uint8_t*>(memchr(data, 0, size));
    size_t helpSize = nul ? size_t(nul - data) : size;
    put(help, data, helpSize);
    unlink(index.c_str());
    if (nul) {
        put(index, nul + 1, size - helpSize - 1);
        // The index must not look older than the help file, or it is rebuilt.
        struct timespec t[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        utimensat(AT_FDCWD, help.c_str(), t, 0);
        t[0].tv_sec = t[1].tv_sec = time(nullptr) + 10;
        t[0].tv_nsec = t[1].tv_nsec = 0;
        utimensat(AT_FDCWD, index.c_str(), t, 0);
    }

    // Every notice and window waits for Esc.
    for (int i = 0; i < 64; ++i) con.key(platform::keys::Esc);
    Help h(help.c_str(), "\0\x07\x0F\x07\x0F");
    int topics[] = {0, 2, 10, 300, 500, -1, 99999};
    for (int t : topics) {
        h.display(t);
        con.key(platform::keys::PgDn);
        con.key(platform::keys::Esc);
    }
    if (h.indexFile) {
        rewind(h.indexFile);
        char entry[64];
        for (int n = 0; n < 16 && fgets(entry, sizeof entry, h.indexFile); ++n) {
            int t = 0;
            long off = 0;
            if (sscanf(entry, "%d,%ld", &t, &off) != 2) continue;
            con.key(platform::keys::Down);
            con.key(platform::keys::PgDn);
            con.key(platform::keys::Esc);
            long at = ftell(h.indexFile);
            h.display(t);
            fseek(h.indexFile, at, SEEK_SET);
        }
    }
    zEQ.flush(ALL_EVENTS);
    return 0;
}
