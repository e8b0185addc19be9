/*
 * Lists directories the DOS way on a POSIX file system: findItems filters names through maskMatch,
 * and itemFrom packs each stat result into DOS date, time and size fields. An empty directory name
 * means the current one for listing, the root test and nameMax, while changeDir refuses it.
 * Results keep the order readdir gives, with the parent entry last.
 */
#include "platform/dir.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

static bool globMatch(const char* m, const char* n) {
    // Iterative match with one back-tracking point for the last "*".
    const char* starM = nullptr;
    const char* starN = nullptr;
    while (*n) {
        if (*m == '*') {
            starM = m++;
            starN = n;
        } else if (*m == '?' ||
                   std::toupper((unsigned char)*m) == std::toupper((unsigned char)*n)) {
            ++m;
            ++n;
        } else if (starM) {
            // On a mismatch the last star takes one more character: for *.txt against a.b.txt the
            // first dot fails at b, and the retry finds the second.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (*m == '*') ++m;
    return *m == 0;
}

bool maskMatch(const char* mask, const char* name) {
    if (globMatch(mask, name)) return true;
    // DOS: a mask ending in ".*" also takes names without an extension.
    size_t len = std::strlen(mask);
    if (len >= 2 && std::strcmp(mask + len - 2, ".*") == 0 && !std::strchr(name, '.')) {
        // *.* fails on README for want of a dot, so it is tried again as *.
        std::string base(mask, len - 2);
        return globMatch(base.c_str(), name);
    }
    return false;
}

void dosStamp(std::time_t t, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    // DOS dates hold 7 bits of year, 1980 to 2107; times outside are held at the nearest end.
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
        time = 0;
        date = uint16_t(1 << 5 | 1);
        return;
    }
    if (tm.tm_year > 80 + 127) {
        time = uint16_t(23 << 11 | 59 << 5 | 29);
        date = uint16_t(127 << 9 | 12 << 5 | 31);
        return;
    }
    // Seconds are stored halved, in 5 bits: 14:30:45 packs as 14, 30, 22 and reads back as
    // 14:30:44.
    time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    date = uint16_t((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

static std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

static bool isRoot(const std::string& dir) {
    // Resolves links and dots, so /usr/.. counts as root; a path that cannot be resolved does not.
    char* real = realpath(dir.empty() ? "." : dir.c_str(), nullptr);
    bool root = real && std::strcmp(real, "/") == 0;
    std::free(real);
    return root;
}

static DirItem itemFrom(const char* name, const struct stat& st) {
    DirItem it;
    it.name = name;
    it.attrib = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : 0;
    dosStamp(st.st_mtime, it.time, it.date);
    // Sizes past 32 bits are held at the maximum instead of wrapping to a small number.
    it.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : uint32_t(st.st_size);
    return it;
}

bool findItems(const std::string& dir, const std::string& mask, bool dirsOnly,
               std::vector<DirItem>& out) {
    out.clear();
    std::string where = dir.empty() ? "." : dir;
    DIR* d = opendir(where.c_str());
    if (d) {
        while (struct dirent* de = readdir(d)) {
            const char* name = de->d_name;
            if (name[0] == '.') continue;   // hidden, ".", and ".." (added below)
            if (!maskMatch(mask.c_str(), name)) continue;
            struct stat st;
            if (stat(joinPath(where, name).c_str(), &st) != 0) continue;   // dangling link
            bool isDir = S_ISDIR(st.st_mode);
            if (isDir != dirsOnly) continue;
            if (!isDir && !S_ISREG(st.st_mode)) continue;
            out.push_back(itemFrom(name, st));
        }
        closedir(d);
    }
    // Runs even after a failed opendir, so out can hold the parent entry while the result is
    // false.
    if (dirsOnly && maskMatch(mask.c_str(), "..") && !isRoot(where)) {
        struct stat st;
        if (stat(joinPath(where, "..").c_str(), &st) == 0) out.push_back(itemFrom("..", st));
    }
    return d != nullptr;
}

std::string currentDir() {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return std::string();
    std::string s(cwd);
    std::free(cwd);
    return s;
}

bool changeDir(const std::string& dir) {
    if (dir.empty()) {
        // Sets errno as a failed chdir would, so both failures read the same way.
        errno = ENOENT;
        return false;
    }
    return chdir(dir.c_str()) == 0;
}

long long fileSize(const std::string& name) {
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

int nameMax(const std::string& dir) {
    // pathconf gives -1 on failure or when there is no limit; NAME_MAX serves then and caps larger
    // answers.
    long n = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    return n > 0 && n < NAME_MAX ? int(n) : NAME_MAX;
}

} // namespace platform
