#include "platform/private.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool othersMayWrite(const struct stat& st) {
    return (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !ownGroup(st.st_gid));
}

// What is open at fd: a directory (or regular file) of the user's own that
// nobody else may write, or why not. A file's group write is refused
// whatever the group.
PrivateCheck judge(int fd, const std::string& path, bool dir) {
    PrivateCheck c;
    c.path = path;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        c.error = errno;
        return c;
    }
    c.mode = st.st_mode & 07777;
    c.owner = st.st_uid;
    if (!dir && S_ISLNK(st.st_mode)) c.result = PrivateResult::IsLink;
    else if (dir ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        c.result = dir ? PrivateResult::NotADirectory : PrivateResult::NotAFile;
    else if (st.st_uid != ::geteuid()) c.result = PrivateResult::ForeignOwner;
    else if (dir ? othersMayWrite(st) : (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) c.result = PrivateResult::OthersMayWrite;
    else c.result = PrivateResult::Ok;
    return c;
}

PrivateCheck failed(const std::string& path, int err, bool dir) {
    PrivateCheck c;
    c.path = path;
    c.error = err;
    if (err == ENOENT) c.result = PrivateResult::Missing;
    else if (err == ELOOP) c.result = dir ? PrivateResult::NotADirectory : PrivateResult::IsLink;
    else if (err == ENOTDIR && dir) c.result = PrivateResult::NotADirectory;
    return c;
}

// A level above the data directory: nobody but root or the user may swap
// what lies below it, so one that others may write must be sticky.
PrivateCheck checkAbove(const std::string& level) {
    int fd = ::open(level.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(level, errno, true);
    PrivateCheck c;
    c.path = level;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        c.error = errno;
    } else {
        c.mode = st.st_mode & 07777;
        c.owner = st.st_uid;
        if (st.st_uid != 0 && st.st_uid != ::geteuid()) c.result = PrivateResult::ForeignOwner;
        else if (othersMayWrite(st) && !(st.st_mode & S_ISVTX)) c.result = PrivateResult::OthersMayWrite;
        else c.result = PrivateResult::Ok;
    }
    ::close(fd);
    return c;
}

} // namespace

std::string dataHome() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return x;
    std::string home = homeDir();
    return home.empty() ? "." : home + "/.local/share";
}

PrivateCheck makePrivateDir(const std::string& top, const std::vector<std::string>& below) {
    if (top.empty()) return failed(top, ENOENT, true);
    for (std::size_t p = top.find('/', 1); p != std::string::npos; p = top.find('/', p + 1)) {
        std::string level = top.substr(0, p);
        if (::mkdir(level.c_str(), privateMode) != 0 && errno != EEXIST) return failed(level, errno, true);
        if (PrivateCheck c = checkAbove(level); c.result != PrivateResult::Ok) return c;
    }
    if (::mkdir(top.c_str(), privateMode) != 0 && errno != EEXIST) return failed(top, errno, true);
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed(top, errno, true);
    PrivateCheck c = judge(fd, top, true);
    std::string path = top;
    for (const std::string& name : below) {
        if (c.result != PrivateResult::Ok) break;
        path += "/" + name;
        if (::mkdirat(fd, name.c_str(), privateMode) != 0 && errno != EEXIST) {
            c = failed(path, errno, true);
            break;
        }
        int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            c = failed(path, errno, true);
            break;
        }
        ::close(fd);
        fd = next;
        c = judge(fd, path, true);
    }
    ::close(fd);
    return c;
}

namespace {

// A descriptor that only names the file. Closing it leaves alone the locks
// this process holds on the file through another descriptor (a database
// connection's), where closing an ordinary one would drop them all. A link
// is opened as itself.
int openName(const std::string& path) {
    int fd;
    do fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Makes path a new empty file, 0600, without ever holding a descriptor of
// it: made under a name of its own, closed, then linked in only if nothing
// is there yet. false with errno set; EEXIST when another came first.
bool makeNewFile(const std::string& path) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);   // 0600, O_EXCL
    if (fd < 0) return false;
    ::close(fd);
    int rc = ::link(temp.c_str(), path.c_str());
    if (rc != 0 && errno != EEXIST) rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    return rc == 0;
}

} // namespace

PrivateCheck checkPrivateFile(const std::string& path, bool create) {
    int fd = openName(path);
    if (fd < 0 && errno == ENOENT && create) {
        if (!makeNewFile(path) && errno != EEXIST) return failed(path, errno, false);
        fd = openName(path);
    }
    if (fd < 0) return failed(path, errno, false);
    PrivateCheck c = judge(fd, path, false);
    ::close(fd);
    return c;
}

std::string privateText(const PrivateCheck& c) {
    char why[64];
    switch (c.result) {
    case PrivateResult::Ok: return "";
    case PrivateResult::Missing: return c.path + " does not exist";
    case PrivateResult::NotADirectory: return c.path + " is no directory of its own";
    case PrivateResult::NotAFile: return c.path + " is not a regular file";
    case PrivateResult::IsLink: return c.path + " is a symbolic link";
    case PrivateResult::ForeignOwner:
        std::snprintf(why, sizeof why, " belongs to user %u, not to you", c.owner);
        return c.path + why;
    case PrivateResult::OthersMayWrite:
        std::snprintf(why, sizeof why, " can be written by other users (mode %04o)", c.mode);
        return c.path + why;
    case PrivateResult::Failed: break;
    }
    return c.path + " cannot be made or opened: " + std::strerror(c.error ? c.error : EIO);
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
