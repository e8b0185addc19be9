#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

int (*critErrHook)(int error, int ax, int drive) = nullptr;

namespace {

constexpr int axWrite = 0x0100;
constexpr int axCharDevice = 0x8000;

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case; the
// first in name order when several do.
bool matchEntry(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    std::vector<std::string> hits;
    while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) hits.push_back(e->d_name);
    ::closedir(d);
    if (hits.empty()) return false;
    found = *std::min_element(hits.begin(), hits.end());
    return true;
}

std::string dirOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

int dosErrorCode(int err, bool writing) {
    switch (err) {
    case EROFS: return ceWriteProtect;
    case ENXIO:
    case ENODEV:
    case EBUSY:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return ceNotReady;
    case EIO: return writing ? ceWriteFault : ceReadFault;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ceWriteFault;
    default: return -1;
    }
}

int deviceError(int err, bool writing, int drive) {
    int code = dosErrorCode(err, writing);
    if (code < 0 || !critErrHook) return ceFail;
    int ax = (writing ? axWrite : 0) | (drive == 0 ? axCharDevice : 0);
    return critErrHook(code, ax, drive) == ceRetry ? ceRetry : ceFail;
}

std::string withExtension(const std::string& name, const char* ext) {
    return name.find('.') == std::string::npos ? name + ext : name;
}

std::string findFile(const std::string& name) {
    if (name.empty() || name[0] == '/' || exists(name)) return name;
    // Walk the name part by part, taking each part as typed when it
    // exists and otherwise its match in the directory reached so far.
    std::string path, dir = ".";
    std::size_t pos = 0;
    while (pos <= name.size()) {
        std::size_t slash = name.find('/', pos);
        std::string part = name.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        std::string next = path.empty() ? part : path + "/" + part;
        if (!part.empty() && part != "." && part != ".." && !exists(next)) {
            std::string found;
            if (!matchEntry(dir, part, found)) return name;
            next = path.empty() ? found : path + "/" + found;
        }
        path = next;
        dir = path.empty() ? "." : path;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return path;
}

std::string dataFile(const std::string& name) {
    std::vector<std::string> dirs;
#ifdef QM57_DATADIR
    dirs.push_back(QM57_DATADIR);
#endif
    char exe[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string bin = dirOf(std::string(exe, (std::size_t)n));
        dirs.push_back(bin + "/../share/qm57");
        dirs.push_back(bin + "/data");
    }
    for (const std::string& d : dirs) {
        std::string path = d + "/" + name;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
        std::string found;
        if (matchEntry(d, name, found)) return d + "/" + found;
    }
    return "";
}

int openRead(const std::string& name) {
    std::string path = findFile(name);
    for (;;) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            if (deviceError(errno, false, fileDrive) == ceRetry) continue;
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
}

std::size_t readAll(int fd, void* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, (char*)buf + got, n - got);
        if (r > 0) {
            got += (std::size_t)r;
        } else if (r == 0) {
            break;
        } else if (errno != EINTR && deviceError(errno, false, fileDrive) != ceRetry) {
            break;
        }
    }
    return got;
}

void closeFile(int fd) {
    if (fd >= 0) ::close(fd);
}

SafeWriter::~SafeWriter() { discard(); }

void SafeWriter::discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
}

bool SafeWriter::open(const std::string& name) {
    discard();
    err = 0;
    target = findFile(name);
    // Saving through a link replaces the file it points to, not the link.
    struct stat st;
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        err = EISDIR; // a directory or a device is never replaced
        return false;
    }
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string dir = dirOf(target);
    for (;;) {
        std::string pattern = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        fd = ::mkstemp(buf.data());
        if (fd >= 0) {
            temp = buf.data();
            break;
        }
        if (errno == EINTR) continue;
        err = errno;
        if (deviceError(errno, true, fileDrive) == ceRetry) continue;
        return false;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, existed ? st.st_mode & 07777 : 0666 & ~mask);
    return true;
}

std::size_t SafeWriter::write(const void* data, std::size_t n) {
    std::size_t done = 0;
    while (fd >= 0 && !err && done < n) {
        ssize_t w = ::write(fd, (const char*)data + done, n - done);
        if (w > 0) {
            done += (std::size_t)w;
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            int e = w < 0 ? errno : ENOSPC;
            if (deviceError(e, true, fileDrive) != ceRetry) err = e;
        }
    }
    return done;
}

bool SafeWriter::commit() {
    if (fd < 0) return false;
    while (!err && ::fsync(fd) != 0)
        if (errno != EINTR && deviceError(errno, true, fileDrive) != ceRetry) err = errno;
    int closed = ::close(fd);
    fd = -1;
    if (!err && closed != 0) err = errno;
    while (!err && ::rename(temp.c_str(), target.c_str()) != 0)
        if (errno != EINTR && deviceError(errno, true, fileDrive) != ceRetry) err = errno;
    if (err) {
        discard();
        return false;
    }
    temp.clear();
    int dfd = ::open(dirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool writeFileSafely(const std::string& name, const void* data, std::size_t n) {
    SafeWriter w;
    return w.open(name) && w.write(data, n) == n && w.commit();
}

} // namespace platform
