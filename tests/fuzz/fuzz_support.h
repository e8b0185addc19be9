// Shared by the fuzz targets: a scratch directory to work in, a headless
// console for anything that shows a notice, and a way to hand the input
// to code that reads a file.
#pragma once
#include "platform/headless.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// Makes a fresh directory the current one, once per process.
inline void enterScratchDir() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/qm57-fuzz-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
}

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
