#include "platform/files.h"

#include "platform/cp437.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/random.h>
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
    std::size_t slash = name.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (start == name.size() || name.find('.', start) != std::string::npos) return name;
    return name + ext;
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

namespace {

// openFile() in directory dirFd (AT_FDCWD: the current one).
OpenedFile openFileAt(int dirFd, const std::string& path, int flags, FileKind kind, unsigned mode) {
    OpenedFile r;
    for (;;) {
        r.fd = ::openat(dirFd, path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, (mode_t)mode);
        if (r.fd >= 0) break;
        if (errno == EINTR) continue;
        r.error = errno;
        if (errno == ENOENT || errno == ENOTDIR) r.result = OpenResult::Missing;
        else if (errno == ELOOP && (flags & O_NOFOLLOW)) r.result = OpenResult::IsLink;
        else if (errno == EISDIR) r.result = OpenResult::WrongKind;
        else r.result = OpenResult::Failed;
        return r;
    }
    struct stat st;
    if (::fstat(r.fd, &st) != 0) {
        r.error = errno;
        ::close(r.fd);
        r.fd = -1;
        return r;
    }
    bool fits = S_ISREG(st.st_mode) || (kind == FileKind::RegularOrDevice && S_ISCHR(st.st_mode));
    if (!fits) {
        ::close(r.fd);
        r.fd = -1;
        r.result = OpenResult::WrongKind;
        return r;
    }
    if (S_ISREG(st.st_mode)) ::fcntl(r.fd, F_SETFL, ::fcntl(r.fd, F_GETFL) & ~O_NONBLOCK);
    r.result = OpenResult::Opened;
    return r;
}

} // namespace

OpenedFile openFile(const std::string& path, int flags, FileKind kind, unsigned mode) {
    return openFileAt(AT_FDCWD, path, flags, kind, mode);
}

int openRead(const std::string& name) {
    std::string path = findFile(name);
    for (;;) {
        OpenedFile f = openFile(path, O_RDONLY);
        if (f.result == OpenResult::Opened) return f.fd;
        if (f.result == OpenResult::Failed && deviceError(f.error, false, fileDrive) == ceRetry) continue;
        return -1;
    }
}

std::FILE* openReadStream(const std::string& name) {
    int fd = openRead(name);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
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

bool nameExists(const std::string& name) { return exists(name); }

bool isRegularFile(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long modifiedAt(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

bool dirWritable(const std::string& dir) { return ::access(dir.c_str(), W_OK) == 0; }

bool makeDir(const std::string& dir, unsigned mode) {
    ::mkdir(dir.c_str(), (mode_t)mode);
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string fullPath(const std::string& name) {
    char* full = ::realpath(name.c_str(), nullptr);
    std::string out = full ? full : name;
    std::free(full);
    return out;
}

std::string homeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

namespace detail {
bool namedTempsOnly = false;
}

namespace {

constexpr char tempMark[] = ".qm57-";
constexpr std::size_t tagLength = 6;
constexpr int maxLinkHops = 40;
constexpr long staleSeconds = 60;

// Six letters or digits that nobody can guess.
std::string randomTag() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[tagLength];
    if (::getrandom(bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes) {
        static unsigned long counter = 0;
        unsigned long x = (unsigned long)::time(nullptr) ^ ((unsigned long)::getpid() << 16) ^ ++counter * 2654435761u;
        for (unsigned char& b : bytes) b = (unsigned char)(x >>= 5);
    }
    std::string tag;
    for (unsigned char b : bytes) tag += alphabet[b % (sizeof alphabet - 1)];
    return tag;
}

// The start of every temporary name of `base`: the name itself, cut
// between characters where a whole temporary name would be longer than a
// directory entry may be (a name of 243 bytes or more).
std::string tempPrefixFor(const std::string& base) {
    constexpr std::size_t room = NAME_MAX - 1 - (sizeof tempMark - 1) - tagLength;
    return "." + base.substr(0, base.size() <= room ? base.size() : utf8Floor(base, room)) + tempMark;
}

std::string tempNameFor(const std::string& base) { return tempPrefixFor(base) + randomTag(); }

bool isTempNameOf(const char* entry, const std::string& base) {
    std::string prefix = tempPrefixFor(base);
    std::size_t len = std::strlen(entry);
    if (len != prefix.size() + tagLength || std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return false;
    for (std::size_t i = prefix.size(); i < len; ++i)
        if (!std::isalnum((unsigned char)entry[i])) return false;
    return true;
}

// Temporary files of earlier saves of `base` that a kill or a crash left
// behind: only the user's own regular files of exactly that pattern, and
// only once they are too old to belong to a save still running.
void removeStaleTemps(int dirFd, const std::string& base) {
    int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* d = ::fdopendir(listFd);
    if (!d) {
        ::close(listFd);
        return;
    }
    std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        if (!isTempNameOf(e->d_name, base)) continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime <= staleSeconds) continue;
        ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(d);
}

// Whether an entry of `entryOwner` in the directory of `dir` may be taken
// as it is: the user's own always; another's only where nobody but the
// directory's owner can write the directory, or when the directory's owner
// made it. This is the kernel's protection of sticky directories writable
// by all, kept whatever it is set to, and carried to every directory that
// others may write (its group or everyone), sticky or not.
bool entryTrustedIn(const struct stat& dir, uid_t entryOwner) {
    if (entryOwner == ::geteuid()) return true;
    bool othersWrite = (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersWrite || entryOwner == dir.st_uid;
}

bool entryTrusted(const std::string& dir, uid_t entryOwner) {
    struct stat st;
    int dfd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    bool known = ::fstat(dfd, &st) == 0;
    ::close(dfd);
    return known && entryTrustedIn(st, entryOwner);
}

// The parts of a path, the last one at the back; empty parts and "." left
// out.
void pushParts(const std::string& path, std::vector<std::string>& todo) {
    std::vector<std::string> parts;
    for (std::size_t p = 0; p <= path.size();) {
        std::size_t slash = path.find('/', p);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(p, slash - p);
        if (!part.empty() && part != ".") parts.push_back(part);
        p = slash + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// Where a path leads: the directory of its last part, held open, and that
// part's name; or why it leads nowhere the user may go.
struct Walked {
    int dirFd = -1;   // O_PATH; -1 when the walk failed
    std::string base;
    int error = 0;
    bool foreignLink = false;
};

// Walks `path` part by part, each directory held open while the next part
// is looked up in it, so that nothing can be swapped between a check and
// its use. Every link on the way (the last part's too when `followLast`)
// is followed only where entryTrustedIn allows it for the directory that
// holds the link. The last part need not exist.
Walked walkPath(const std::string& path, bool followLast) {
    Walked w;
    if (path.empty()) {
        w.error = ENOENT;
        return w;
    }
    auto start = [&](bool root) {
        if (w.dirFd >= 0) ::close(w.dirFd);
        w.dirFd = ::open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        return w.dirFd >= 0;
    };
    auto fail = [&](int e) {
        if (w.dirFd >= 0) ::close(w.dirFd);
        w.dirFd = -1;
        w.error = e;
        return w;
    };
    if (!start(path[0] == '/')) return fail(errno);
    std::vector<std::string> todo;
    pushParts(path, todo);
    if (todo.empty()) return fail(EISDIR);   // "/" or "." names no file
    for (int hops = 0;;) {
        std::string part = todo.back();
        todo.pop_back();
        bool last = todo.empty();
        if (last && !followLast) {
            w.base = part;
            return w;
        }
        int fd = ::openat(w.dirFd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && last) {
                w.base = part;   // a new file
                return w;
            }
            return fail(errno);
        }
        struct stat st, dirSt;
        if (::fstat(fd, &st) != 0 || ::fstat(w.dirFd, &dirSt) != 0) {
            int e = errno;
            ::close(fd);
            return fail(e);
        }
        if (S_ISLNK(st.st_mode)) {
            bool trusted = entryTrustedIn(dirSt, st.st_uid);
            std::vector<char> buf(PATH_MAX);
            ssize_t n = trusted ? ::readlinkat(fd, "", buf.data(), buf.size()) : -1;
            int e = errno;
            ::close(fd);
            if (!trusted) {
                w.foreignLink = true;
                return fail(EACCES);
            }
            if (++hops > maxLinkHops) return fail(ELOOP);
            if (n <= 0 || (std::size_t)n >= buf.size()) return fail(n < 0 ? e : ENAMETOOLONG);
            std::string to(buf.data(), (std::size_t)n);
            if (to[0] == '/' && !start(true)) return fail(errno);
            pushParts(to, todo);
            if (todo.empty()) return fail(EISDIR);
            continue;
        }
        if (last) {
            ::close(fd);
            w.base = part;
            return w;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return fail(ENOTDIR);
        }
        ::close(w.dirFd);
        w.dirFd = fd;
    }
}

} // namespace

OpenedFile openOutput(const std::string& path, int flags, FileKind kind, unsigned mode) {
    Walked w = walkPath(path, true);
    if (w.dirFd < 0) {
        OpenedFile r;
        r.error = w.error;
        r.foreignLink = w.foreignLink;
        r.result = w.foreignLink                                ? OpenResult::IsLink
                   : w.error == ENOENT || w.error == ENOTDIR ? OpenResult::Missing
                                                              : OpenResult::Failed;
        return r;
    }
    // The walk followed every link that may be; one found at the end now
    // was put there since.
    OpenedFile r = openFileAt(w.dirFd, w.base, flags | O_NOFOLLOW, kind, mode);
    ::close(w.dirFd);
    return r;
}

bool mayWriteIntoFile(const std::string& path, int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && entryTrusted(dirOf(fullPath(path)), st.st_uid);
}

SafeWriter::~SafeWriter() { discard(); }

void SafeWriter::discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty() && dirFd >= 0) ::unlinkat(dirFd, temp.c_str(), 0);
    temp.clear();
    if (dirFd >= 0) ::close(dirFd);
    dirFd = -1;
    unnamed = false;
    placed = false;
}

// The directory a save writes in, held open, and the name there: links
// followed as walkPath() allows (the last one only when a file may be
// replaced).
bool SafeWriter::resolve(const std::string& start, bool followLast) {
    Walked w = walkPath(start, followLast);
    if (w.dirFd < 0) {
        err = w.error;
        if (w.foreignLink) refused = SaveRefusal::ForeignLink;
        return false;
    }
    // A descriptor that can list, write and sync the directory.
    dirFd = ::openat(w.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    err = dirFd < 0 ? errno : 0;
    ::close(w.dirFd);
    base = w.base;
    return dirFd >= 0;
}

bool SafeWriter::makeTemp(unsigned mode) {
    bool named = detail::namedTempsOnly;
    for (int tries = 0;; ++tries) {
        if (named) {
            temp = tempNameFor(base);
            fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } else {
            fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        }
        if (fd >= 0) break;
        int e = errno;
        if (named) temp.clear();
        if (e == EINTR || (named && e == EEXIST && tries < 100)) continue;
        if (!named && (e == EOPNOTSUPP || e == EISDIR || e == EINVAL)) {
            named = true; // no unnamed files on this file system
            continue;
        }
        err = e;
        if (deviceError(e, true, fileDrive) == ceRetry) {
            err = 0;
            continue;
        }
        refused = SaveRefusal::NoTemp;
        return false;
    }
    unnamed = !named;
    ::fchmod(fd, (mode_t)mode);
    return true;
}

bool SafeWriter::open(const std::string& name, unsigned newMode, Naming naming, Placing how) {
    discard();
    err = 0;
    refused = SaveRefusal::None;
    placing = how;
    if (placing == Placing::NewOnly) {
        // The name as given; anything at it (a link, even a dangling one,
        // or a file of another case) makes it taken.
        if (name.empty() || exists(name) || (naming == Naming::AnyCase && exists(findFile(name)))) {
            err = EEXIST;
            refused = SaveRefusal::Exists;
            return false;
        }
    }
    bool newOnly = placing == Placing::NewOnly;
    if (!resolve(naming == Naming::AnyCase && !newOnly ? findFile(name) : name, !newOnly)) {
        discard();
        return false;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = (mode_t)newMode & 0777 & ~mask;
    struct stat st;
    if (::fstatat(dirFd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (placing == Placing::NewOnly) {
            err = EEXIST;
            refused = SaveRefusal::Exists;
            discard();
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            err = S_ISLNK(st.st_mode) ? ELOOP : EISDIR; // a directory or a device is never replaced
            refused = SaveRefusal::NotAFile;
            discard();
            return false;
        }
        // The file is replaced only when the user may write it: asked by
        // opening it for writing (never truncating), on the file itself.
        int probe;
        for (;;) {
            probe = ::openat(dirFd, base.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (probe >= 0) break;
            int e = errno;
            if (e == EINTR) continue;
            err = e;
            if (e == EACCES || e == EPERM) refused = SaveRefusal::ReadOnly;
            else if (deviceError(e, true, fileDrive) == ceRetry) continue;
            discard();
            return false;
        }
        bool regular = ::fstat(probe, &st) == 0 && S_ISREG(st.st_mode);
        ::close(probe);
        if (!regular) {
            err = EISDIR;
            refused = SaveRefusal::NotAFile;
            discard();
            return false;
        }
        mode = st.st_mode & 0777;
    }
    removeStaleTemps(dirFd, base);
    err = 0;
    if (!makeTemp(mode)) {
        discard();
        return false;
    }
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
    while (!err && ::fsync(fd) != 0) {
        int e = errno;
        if (e != EINTR && deviceError(e, true, fileDrive) != ceRetry) err = e;
    }
    if (!err && !placed) place();
    int closed = ::close(fd);
    fd = -1;
    if (!err && closed != 0) err = errno;
    if (err) {
        discard();
        return false;
    }
    ::fsync(dirFd);
    discard();
    return true;
}

bool SafeWriter::placeNow() {
    if (fd < 0 || err) return false;
    if (!placed) place();
    return !err;
}

bool SafeWriter::place() {
    if (placing == Placing::NewOnly) {
        placeNew();
    } else if (!unnamed || nameUnnamed()) {
        // The rename replaces the target in one step.
        while (!err && ::renameat(dirFd, temp.c_str(), dirFd, base.c_str()) != 0) {
            int e = errno;
            if (e != EINTR && deviceError(e, true, fileDrive) != ceRetry) err = e;
        }
        if (!err) temp.clear();
    }
    placed = !err;
    return placed;
}

namespace {

// Links the open file at `as` in the directory; the system error, 0 when it
// is linked. An existing `as` is never replaced (EEXIST).
int linkOpenFile(int fd, int dirFd, const std::string& as) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    int r = ::linkat(AT_FDCWD, self.c_str(), dirFd, as.c_str(), AT_SYMLINK_FOLLOW);
    if (r != 0 && errno == ENOENT) r = ::linkat(fd, "", dirFd, as.c_str(), AT_EMPTY_PATH);
    return r == 0 ? 0 : errno;
}

} // namespace

// An unnamed file gets a name of its own beside the target, for the rename
// that replaces the target.
bool SafeWriter::nameUnnamed() {
    for (int tries = 0; !err && temp.empty(); ++tries) {
        std::string name = tempNameFor(base);
        int e = linkOpenFile(fd, dirFd, name);
        if (e == 0) temp = name;
        else if (e != EINTR && !(e == EEXIST && tries < 100) && deviceError(e, true, fileDrive) != ceRetry) err = e;
    }
    return !err;
}

// The new file takes the name only if nothing has it: an unnamed file is
// linked there, a named one renamed without replacing (or, where the file
// system cannot rename so, linked there and its temporary name removed).
bool SafeWriter::placeNew() {
    for (;;) {
        int e = 0;
        if (unnamed) {
            e = linkOpenFile(fd, dirFd, base);
        } else if (::renameat2(dirFd, temp.c_str(), dirFd, base.c_str(), RENAME_NOREPLACE) == 0) {
            temp.clear();
        } else if ((e = errno) == EINVAL || e == ENOSYS) {
            e = ::linkat(dirFd, temp.c_str(), dirFd, base.c_str(), 0) == 0 ? 0 : errno;
            if (e == 0) {
                ::unlinkat(dirFd, temp.c_str(), 0);
                temp.clear();
            }
        }
        if (e == 0) return true;
        if (e == EINTR) continue;
        if (e == EEXIST) {
            err = e;
            refused = SaveRefusal::Exists;
            return false;
        }
        if (deviceError(e, true, fileDrive) != ceRetry) {
            err = e;
            return false;
        }
    }
}

bool writeFileSafely(const std::string& name, const void* data, std::size_t n, unsigned newMode) {
    SafeWriter w;
    return w.open(name, newMode) && w.write(data, n) == n && w.commit();
}

} // namespace platform
