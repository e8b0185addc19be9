/*
 * Saves a radio's personality as a new file in a private directory and later recognises such
 * files. keepBackup has backupDirProblem make and check the directory, then tries names until one
 * is free. backupName parses the same format that keepBackup builds, so the two must change
 * together.
 */
#include "ctl/backup.h"

#include "core/datafile.h"
#include "ctl/proglog.h"
#include "platform/files.h"
#include "platform/private.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace ctl {

namespace {

constexpr int maxBackupNames = 1000;

// The backup directory's levels below the data directory.
const std::vector<std::string> backupLevels = {"qm57", "backups"};

// The serial number as a file name: letters and digits kept.
std::string nameOfSerial(const std::string& serial) {
    // Anything else becomes '_', so a slash in a serial cannot add a path level: "12/A" gives
    // "12_A".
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
    // "x" gives ".", "/x" gives "/" and "/a/x" gives "/a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// "SERIAL-YYYYMMDDTHHMMSSZ", then "-N" or nothing, then the extension.
bool backupName(const std::string& name, const std::string& serial) {
    std::string prefix = nameOfSerial(serial) + "-";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const char* p = name.c_str() + prefix.size();
    static const char shape[] = "ddddddddTddddddZ";
    // A name that is too short fails here at its terminating NUL, so p never runs past the end.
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
    std::string dir = platform::dataHome();
    for (const std::string& level : backupLevels) dir += "/" + level;
    return dir;
}

std::string backupDirProblem() {
    platform::PrivateCheck r = platform::makePrivateDir(platform::dataHome(), backupLevels);
    if (r.result == platform::PrivateResult::Ok) return "";
    return "the backup directory is refused: " + platform::privateText(r);
}

bool keepBackup(Personality& radio, const std::string& serial, std::string* path, std::string* why) {
    std::string problem = backupDirProblem();
    if (!problem.empty()) {
        *why = problem;
        return false;
    }
    // The time is taken once, so all numbered names tried below share one stamp.
    std::string base = backupDir() + "/" + nameOfSerial(serial) + "-" + utcNow("%Y%m%dT%H%M%SZ");
    for (int i = 1; i <= maxBackupNames; ++i) {
        *path = base + (i == 1 ? "" : "-" + std::to_string(i)) + dataFileExt;
        int error = 0;
        // Only Exists moves on to the next number, from the plain name through -2 up to -1000;
        // another failure ends the attempt.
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
    // The path is made full before its last part is cut off, so a bare file name yields its real
    // directory. A file in a subdirectory of the backups does not match.
    std::string dir = platform::fullPath(dirName(platform::fullPath(file)));
    return dir == platform::fullPath(backupDir());
}

} // namespace ctl
