// Shared by the fuzz targets: a scratch directory to work in, a headless
// console for anything that shows a notice, and a way to hand the input
// to code that reads a file.
#pragma once
#include "testkit/headless.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// A scratch directory, made once per process and removed at its end, that
// is the current directory while a Scratch lives (libFuzzer itself reads
// and writes corpus files by the names it was given, relative ones too).
class Scratch {
public:
    Scratch() {
        if (!getcwd(home, sizeof home) || chdir(dir()) != 0) std::abort();
    }
    ~Scratch() {
        if (chdir(home) != 0) std::abort();
    }

private:
    static const char* dir() {
        static char path[] = "/tmp/qm57-fuzz-XXXXXX";
        static bool made = false;
        if (!made) {
            if (!mkdtemp(path)) std::abort();
            made = true;
            std::atexit([] { (void)!std::system((std::string("rm -rf '") + path + "'").c_str()); });
        }
        return path;
    }

    char home[4096];
};

inline platform::HeadlessConsole& console() {
    static platform::HeadlessConsole con;
    return con;
}

inline void writeFile(const char* name, const uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// A check that must hold for every input: a failure is a finding.
inline void require(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace fuzz
