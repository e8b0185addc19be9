// Fuzz target: a damaged help file and index. The input is the help file,
// optionally followed by a NUL and the index file; without an index the
// viewer builds its own. Every topic the index names, and a few it does not,
// is then shown and closed.
#include "fuzz_support.h"
#include "help/help.h"
#include "platform/keytable.h"
#include "tui/eq.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch here;
    platform::HeadlessConsole& con = fuzz::console();
    const uint8_t* nul = static_cast<const uint8_t*>(memchr(data, 0, size));
    size_t helpSize = nul ? size_t(nul - data) : size;
    fuzz::writeFile("QM57.HLP", data, helpSize);
    unlink("QM57.HDX");
    if (nul) {
        fuzz::writeFile("QM57.HDX", nul + 1, size - helpSize - 1);
        // The index must not look older than the help file, or it is rebuilt.
        struct timespec t[2] = {{time(nullptr) + 10, 0}, {time(nullptr) + 10, 0}};
        utimensat(AT_FDCWD, "QM57.HDX", t, 0);
    }

    // Every notice and window is closed by Esc.
    for (int i = 0; i < 64; ++i) con.key(platform::keys::Esc);
    {
        Help h("QM57", "\0\x07\x0F\x07\x0F");
        for (int t : {0, 2, 10, 300, 500, -1, 99999}) {
            con.key(platform::keys::PgDn);
            con.key(platform::keys::Esc);
            h.display(t);
        }
        char entry[64];
        for (int n = 0; h.indexFile && n < 16 && fgets(entry, sizeof entry, h.indexFile); ++n) {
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
    while (!con.scriptDone()) {
        zEQ.flush(ALL_EVENTS);
        con.idle(1);
    }
    zEQ.flush(ALL_EVENTS);
    return 0;
}
