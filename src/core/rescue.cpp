/*
 * Saves a personality under a new numbered name beside its data file, or failing that in a
 * fallback directory, and words the outcome for the user. writeRescueFile runs writeFirstFree for
 * the first place and, if need be, the second; that loop takes names from rescueName and hands
 * them to writeNewDataFile until the answer is something other than Exists. Paths and error
 * numbers travel in RescueOutcome to rescueReport. A relative name has to pass through
 * dataFileFrom if the current directory changes before the rescue.
 */
#include "core/rescue.h"

#include "core/datafile.h"
#include "platform/cp437.h"
#include "platform/dir.h"
#include "platform/files.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* noFileName = "QM57";
constexpr const char* rescueMark = ".save";
constexpr unsigned rescueMode = 0600;

// The session's ways of saying that no file is loaded: blanks after an
// upload or a band change without its default file, "<NONE>" when the file
// named at start-up could not be read.
bool namesNoFile(const std::string& name) {
    bool blank = true;
    for (char c : name)
        if (!std::isspace((unsigned char)c)) blank = false;
    return blank || name == "<NONE>";
}

bool endsWithDataExt(const std::string& base) {
    const std::size_t n = std::strlen(dataFileExt);
    // A name that is nothing but the extension has no base to keep, so it counts as having none:
    // ".zr5" becomes ".zr5.save.ZR5".
    if (base.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper((unsigned char)base[base.size() - n + i]) != (unsigned char)dataFileExt[i]) return false;
    return true;
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path as the user is told it: its directory absolute (resolved where it
// exists), its control bytes escaped.
std::string shownPath(const std::string& path) {
    std::string dir = platform::fullPath(dirName(path));
    // Where the directory could not be resolved to a full path, the current directory is put
    // before it.
    if (dir.empty() || dir[0] != '/') dir = platform::currentDir() + "/" + dir;
    return platform::printable((dir == "/" ? "" : dir) + "/" + baseName(path));
}

// One place: the first free number there. Exists only when every number
// is taken.
WriteResult writeFirstFree(const std::string& dataFile, const std::string& dir, Personality& p, std::string& path,
                           int& error) {
    WriteResult r = WriteResult::Exists;
    // Only Exists moves on to the next number; another failure ends the loop at once and is
    // returned with its error.
    for (int n = 0; n <= maxRescueNumber && r == WriteResult::Exists; ++n) {
        std::string name = rescueName(dataFile, n);
        path = dir.empty() ? name : dir + "/" + baseName(name);
        r = writeNewDataFile(path, p, rescueMode, &error);
    }
    if (r == WriteResult::Exists) {
        // The loop leaves path at the last number tried, but the outcome must name the first.
        std::string first = rescueName(dataFile, 0);
        path = dir.empty() ? first : dir + "/" + baseName(first);
    }
    return r;
}

} // namespace

std::string rescueName(const std::string& dataFile, int number) {
    std::string dir, base = noFileName, ext = dataFileExt;
    if (!namesNoFile(dataFile)) {
        std::size_t slash = dataFile.rfind('/');
        // The slash stays in dir, so dir.size() is also where the name begins.
        if (slash != std::string::npos) dir = dataFile.substr(0, slash + 1);
        std::string name = dataFile.substr(dir.size());
        if (endsWithDataExt(name)) {
            // The new ext has the length of the old one, so the next line cuts at the same place.
            ext = name.substr(name.size() - ext.size());
            base = name.substr(0, name.size() - ext.size());
        } else if (!name.empty()) {
            // A path ending in a slash has an empty name and keeps the default base.
            base = name;
        }
    }
    // Number 12 adds ".12"; with a limit of 255 bytes, 255 - 5 - 3 - 4 leaves 243 for the base.
    // The subtraction is unsigned, so the limit must exceed the suffixes.
    std::string numbered = number > 0 ? "." + std::to_string(number) : "";
    // A long name is cut (between characters) so that the rescue name is
    // still one a directory can hold.
    std::size_t room = std::size_t(platform::nameMax(dir)) - std::strlen(rescueMark) - numbered.size() - ext.size();
    if (base.size() > room) base.resize(platform::utf8Floor(base, room));
    return dir + base + rescueMark + numbered + ext;
}

std::string dataFileFrom(const std::string& dataFile, const std::string& from) {
    if (namesNoFile(dataFile) || dataFile[0] == '/' || from.empty()) return dataFile;
    return (from == "/" ? "" : from) + "/" + dataFile;
}

RescueOutcome writeRescueFile(const std::string& dataFile, Personality& p, const std::string& fallbackDir) {
    RescueOutcome out;
    WriteResult r = writeFirstFree(dataFile, "", p, out.path, out.error);
    // Full paths are compared so that one directory spelled in two ways is not tried twice.
    bool elsewhere = !fallbackDir.empty() &&
                     platform::fullPath(fallbackDir) != platform::fullPath(dirName(rescueName(dataFile, 0)));
    if (r != WriteResult::Written && elsewhere) {
        // Kept apart from out, so that a second failure leaves the first place's path and error
        // for the report.
        int error = 0;
        std::string path;
        if (writeFirstFree(dataFile, fallbackDir, p, path, error) == WriteResult::Written) {
            out.path = path;
            out.error = 0;
            r = WriteResult::Written;
        } else {
            out.other = path;
            out.otherError = error;
        }
    }
    out.written = r == WriteResult::Written;
    return out;
}

std::string rescueReport(const RescueOutcome& r) {
    // Error 0 gets its own wording, since strerror(0) would describe a success.
    auto reason = [](int e) { return std::string(e ? std::strerror(e) : "the file could not be written"); };
    if (r.written) return "qm57: unsaved edits written to " + shownPath(r.path);
    std::string line = "qm57: unsaved edits could not be written to " + shownPath(r.path) + " (" +
                       reason(r.error) + ")";
    if (!r.other.empty()) line += " nor to " + shownPath(r.other) + " (" + reason(r.otherError) + ")";
    return line;
}
