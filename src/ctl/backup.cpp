#include "ctl/backup.h"

#include "core/datafile.h"
#include "platform/files.h"
#include "platform/privatedir.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ctl {

namespace {

constexpr int maxBackupNames = 1000;

// Where the backup directory lives, and its levels below that.
std::string dataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home = platform::homeDir();
    return home.empty() ? "." : home + "/.local/share";
}
const std::vector<std::string> backupLevels = {"qm57", "backups"};

std::string utcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// The serial number as a file name: letters and digits kept.
std::string nameOfSerial(const std::string& serial) {
    std::string name;
    for (char c : serial) name += std::isalnum((unsigned char)c) ? c : '_';
    return name.empty() ? "radio" : name;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// "SERIAL-YYYYMMDDTHHMMSSZ", then "-N" or nothing, then the extension.
bool backupName(const std::string& name, const std::string& serial) {
    std::string prefix = nameOfSerial(serial) + "-";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const char* p = name.c_str() + prefix.size();
    static const char shape[] = "ddddddddTddddddZ";
    for (const char* s = shape; *s; ++s, ++p)
        if (*s == 'd' ? !std::isdigit((unsigned char)*p) : *p != *s) return false;
    if (*p == '-') {
        if (!std::isdigit((unsigned char)*++p)) return false;
        while (std::isdigit((unsigned char)*p)) ++p;
    }
    std::string ext = p;
    for (char& c : ext) c = char(std::toupper((unsigned char)c));
    return ext == dataFileExt;
}

} // namespace

std::string backupDir() {
    std::string dir = dataHome();
    for (const std::string& level : backupLevels) dir += "/" + level;
    return dir;
}

std::string backupDirProblem() {
    platform::PrivateDirResult r = platform::makePrivateDir(dataHome(), backupLevels);
    char why[64];
    switch (r.result) {
    case platform::PrivateDir::Ready: return "";
    case platform::PrivateDir::NotOwned:
        std::snprintf(why, sizeof why, "belongs to user %u, not to you", r.owner);
        break;
    case platform::PrivateDir::OpenToOthers:
        std::snprintf(why, sizeof why, "can be written by other users (mode %04o)", r.mode);
        break;
    case platform::PrivateDir::NotADirectory: std::snprintf(why, sizeof why, "is no directory of its own"); break;
    case platform::PrivateDir::Failed: std::snprintf(why, sizeof why, "cannot be made: %s", std::strerror(r.error)); break;
    }
    return "the backup directory is refused: " + r.level + " " + why;
}

bool keepBackup(Personality& radio, const std::string& serial, std::string* path, std::string* why) {
    std::string problem = backupDirProblem();
    if (!problem.empty()) {
        *why = problem;
        return false;
    }
    std::string base = backupDir() + "/" + nameOfSerial(serial) + "-" + utcStamp();
    for (int i = 1; i <= maxBackupNames; ++i) {
        *path = base + (i == 1 ? "" : "-" + std::to_string(i)) + dataFileExt;
        int error = 0;
        WriteResult w = writeNewDataFile(*path, radio, 0600, &error);
        if (w == WriteResult::Written) return true;
        if (w != WriteResult::Exists) {
            *why = "the backup could not be written: " + *path + ": " + std::strerror(error ? error : EIO);
            path->clear();
            return false;
        }
    }
    *why = "the backup could not be written: every name of " + base + "-N" + dataFileExt + " is taken";
    path->clear();
    return false;
}

bool isBackupOf(const std::string& file, const std::string& serial) {
    if (backupName(baseName(file), serial)) return true;
    std::string dir = platform::fullPath(dirName(platform::fullPath(file)));
    return dir == platform::fullPath(backupDir());
}

} // namespace ctl
