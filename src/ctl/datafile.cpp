#include "ctl/datafile.h"

#include "ctl/legacy_globals.h"
#include "platform/files.h"

namespace ctl {

std::string dataFileName(const std::string& name) {
    return platform::findFile(platform::withExtension(name, dataFileExt));
}

DataFileResult loadFile(const std::string& name) {
    Personality p = personality();
    DataFileResult r = readDataFile(name.c_str(), p);
    if (r != DataFileResult::Read) return r;
    p.extractImage();
    personality() = p;
    dataEdited = 0;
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

WriteResult saveFile(const std::string& name) { return writeDataFile(name.c_str(), personality()); }

std::string saveMessage(WriteResult r, const std::string& name) {
    switch (r) {
    case WriteResult::Written: return "";
    case WriteResult::NotOpened:
    case WriteResult::Exists: return "Problem opening file " + name;
    case WriteResult::NotWritten: return "Problem writing to file " + name;
    }
    return "";
}

} // namespace ctl
