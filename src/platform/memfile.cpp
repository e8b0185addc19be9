/*
 * Wraps an anonymous memory file whose descriptor the object owns, reachable by path through /proc
 * while it stays open.
 */
#include "platform/memfile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

MemFile::MemFile() : fd(memfd_create("qm57", MFD_CLOEXEC)) {}

MemFile::~MemFile() {
    if (fd >= 0) close(fd);
}

std::string MemFile::path() const { return "/proc/self/fd/" + std::to_string(fd); }

std::string MemFile::contents() const {
    std::string out;
    char buf[8192];
    for (off_t at = 0;;) {
        // Reading at an explicit offset leaves the descriptor's own file position untouched.
        ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
        at += n;
    }
    return out;
}

} // namespace platform
