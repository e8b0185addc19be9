// A file that lives in memory only: a name that any code opening a path
// can write to, and its contents read back. Nothing reaches a disk and
// nothing is left behind.
#pragma once
#include <string>

namespace platform {

class MemFile {
public:
    MemFile();
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    bool ok() const { return fd >= 0; }
    // A path that opens this file (for as long as the object lives).
    std::string path() const;
    // Everything written to it so far.
    std::string contents() const;

private:
    int fd = -1;
};

} // namespace platform
