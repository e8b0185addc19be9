#include "platform/private.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

PrivateCheck judge(int fd, const std::string& path, bool wantDir) {
    PrivateCheck c;
    c.path = path;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        c.error = errno;
        return c;
    }
    if (wantDir ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) c.result = PrivateResult::WrongKind;
    else if (st.st_uid != ::geteuid()) c.result = PrivateResult::ForeignOwner;
    else if (st.st_mode & (S_IWGRP | S_IWOTH)) c.result = PrivateResult::OthersMayWrite;
    else c.result = PrivateResult::Ok;
    return c;
}

PrivateCheck failed(const std::string& path, int err) {
    PrivateCheck c;
    c.path = path;
    c.error = err;
    if (err == ENOENT) c.result = PrivateResult::Missing;
    else if (err == ELOOP) c.result = PrivateResult::IsLink;
    else if (err == ENOTDIR) c.result = PrivateResult::WrongKind;
    return c;
}

// A directory above a private one.
PrivateCheck checkLevel(const std::string& level) {
    int fd = ::open(level.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(level, errno);
    PrivateCheck c;
    c.path = level;
    struct stat st;
    if (::fstat(fd, &st) != 0) c.error = errno;
    else if (st.st_uid != 0 && st.st_uid != ::geteuid()) c.result = PrivateResult::ForeignOwner;
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) c.result = PrivateResult::OthersMayWrite;
    else c.result = PrivateResult::Ok;
    ::close(fd);
    return c;
}

} // namespace

std::string dataHome() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return x;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::string(pw->pw_dir) + "/.local/share";
    return "";
}

PrivateCheck makePrivateDir(const std::string& dir) {
    if (dir.empty()) return failed(dir, ENOENT);
    // Every missing level is made for the user alone; levels that exist
    // are left as they are, but none of them may let another user swap
    // what lies below: each is root's or the user's, and one that others
    // may write is sticky (as /tmp).
    for (std::size_t p = dir.find('/', 1); p != std::string::npos; p = dir.find('/', p + 1)) {
        std::string level = dir.substr(0, p);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return failed(level, errno);
        if (PrivateCheck c = checkLevel(level); c.result != PrivateResult::Ok) return c;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return failed(dir, errno);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed(dir, errno);
    PrivateCheck c = judge(fd, dir, true);
    ::close(fd);
    return c;
}

PrivateCheck checkPrivateFile(const std::string& path, bool create) {
    int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd;
    do fd = ::open(path.c_str(), flags, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(path, errno);
    PrivateCheck c = judge(fd, path, false);
    ::close(fd);
    return c;
}

std::string privateText(const PrivateCheck& c) {
    switch (c.result) {
    case PrivateResult::Ok: return "";
    case PrivateResult::Missing: return c.path + " does not exist";
    case PrivateResult::WrongKind: return c.path + " is not what it should be (a directory or a regular file)";
    case PrivateResult::IsLink: return c.path + " is a symbolic link";
    case PrivateResult::ForeignOwner: return c.path + " is owned by another user";
    case PrivateResult::OthersMayWrite: return c.path + " may be written by other users";
    case PrivateResult::Failed: break;
    }
    return c.path + ": " + std::strerror(c.error);
}

std::string userName() {
    if (passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    return std::to_string(::geteuid());
}

std::string hostName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return "";
    return buf;
}

} // namespace platform
