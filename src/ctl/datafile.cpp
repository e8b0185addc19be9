/*
 * Resolves data file names, moves personalities between file and memory, and words the failures
 * for the user.
 */
#include "ctl/datafile.h"

#include "platform/files.h"

#include <memory>

namespace ctl {

std::string dataFileName(const std::string& name) {
    return platform::findFile(platform::withExtension(name, dataFileExt));
}

DataFileResult loadFile(const std::string& name, Personality& p) {
    // The file is read into a copy, and p is replaced only after the read succeeded and
    // extractImage has run on the copy. A failed read therefore leaves p as it was.
    auto read = std::make_unique<Personality>(p);
    DataFileResult r = readDataFile(name.c_str(), *read);
    if (r != DataFileResult::Read) return r;
    read->extractImage();
    p = *read;
    return r;
}

std::string loadMessage(DataFileResult r, const std::string& name) {
    switch (r) {
    case DataFileResult::Read: return "";
    case DataFileResult::NotOpened: return "Problem opening file " + name;
    case DataFileResult::TooShort: return "Problem reading from file " + name;
    }
    return "";
}

WriteResult saveFile(const std::string& name, Personality& p) { return writeDataFile(name.c_str(), p); }

std::string saveMessage(WriteResult r, const std::string& name) {
    switch (r) {
    case WriteResult::Written: return "";
    // Exists shares the wording of a file that could not be opened.
    case WriteResult::NotOpened:
    case WriteResult::Exists: return "Problem opening file " + name;
    case WriteResult::NotWritten: return "Problem writing to file " + name;
    }
    return "";
}

} // namespace ctl
