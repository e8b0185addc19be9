/*
 * Creates and checks a chain of directories, holding one open descriptor at a time. The top is
 * made with its parents and judged first; each lower level is then made and opened relative to the
 * descriptor of the level just approved. The first level that isn't Ready ends the walk and is the
 * one reported.
 */
#include "platform/privatedir.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t privateMode = 0700;

// A group that is the user's alone: the user's own primary group, of the
// user's own name, with no member listed.
bool ownGroup(gid_t gid) {
    if (gid != ::getegid()) return false;
    const passwd* pw = ::getpwuid(::geteuid());
    const group* gr = ::getgrgid(gid);
    if (!pw || !gr || std::string(pw->pw_name) != gr->gr_name) return false;
    return !gr->gr_mem || !gr->gr_mem[0];
}

// The check of one level, open at fd.
PrivateDirResult check(int fd, const std::string& level) {
    PrivateDirResult r;
    r.level = level;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        r.error = errno;
        return r;
    }
    r.mode = st.st_mode & 07777;
    r.owner = st.st_uid;
    // The first failing test decides: with the user as owner, 0777 is OpenToOthers, while 0775 is
    // Ready only if ownGroup accepts the group.
    if (!S_ISDIR(st.st_mode)) r.result = PrivateDir::NotADirectory;
    else if (st.st_uid != ::geteuid()) r.result = PrivateDir::NotOwned;
    else if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !ownGroup(st.st_gid)))
        r.result = PrivateDir::OpenToOthers;
    else r.result = PrivateDir::Ready;
    return r;
}

// The top level, made with its parents as `mkdir -p` would.
int openTop(const std::string& top, int* error) {
    for (std::size_t at = 1; at <= top.size(); ++at) {
        // Stops at each slash after the first character and at the end: "/a/b" makes "/a", then
        // "/a/b".
        if (at < top.size() && top[at] != '/') continue;
        std::string part = top.substr(0, at);
        // EEXIST also covers a plain file; O_DIRECTORY in the open below refuses that.
        if (::mkdir(part.c_str(), privateMode) != 0 && errno != EEXIST) {
            *error = errno;
            return -1;
        }
    }
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) *error = errno;
    return fd;
}

} // namespace

PrivateDirResult makePrivateDir(const std::string& top, const std::vector<std::string>& below) {
    PrivateDirResult r;
    r.level = top;
    int fd = openTop(top, &r.error);
    if (fd < 0) return r;
    r = check(fd, top);
    std::string path = top;
    for (const std::string& name : below) {
        if (r.result != PrivateDir::Ready) break;
        path += "/" + name;
        // Back to Failed, so a break below doesn't report the parent's Ready.
        r = PrivateDirResult{};
        r.level = path;
        if (::mkdirat(fd, name.c_str(), privateMode) != 0 && errno != EEXIST) {
            r.error = errno;
            break;
        }
        int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            r.error = errno;
            // Which errno a link gives depends on the system, so both count.
            if (errno == ENOTDIR || errno == ELOOP) r.result = PrivateDir::NotADirectory;
            break;
        }
        ::close(fd);
        fd = next;
        r = check(fd, path);
    }
    ::close(fd);
    if (r.result == PrivateDir::Ready) r.level.clear();
    return r;
}

} // namespace platform
