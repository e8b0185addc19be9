#include "ctl/datafile.h"
#include "core/personality.h"

#include "core/datafile.h"
#include "core/session.h"
#include "platform/files.h"

namespace ctl {

std::string dataFileName(const std::string& name) {
    return platform::findFile(platform::withExtension(name, dataFileExt));
}

Load loadFile(const std::string& name) {
    Personality p = personality();
    switch (readDataFile(name.c_str(), p)) {
    case DataFileResult::NotOpened: return Load::notOpened;
    case DataFileResult::TooShort: return Load::tooShort;
    case DataFileResult::Read: break;
    }
    p.extractImage();
    personality() = p;
    dataEdited = 0;
    return Load::ok;
}

std::string loadMessage(Load l, const std::string& name) {
    switch (l) {
    case Load::ok: return "";
    case Load::notOpened: return "Problem opening file " + name;
    case Load::tooShort: return "Problem reading from file " + name;
    }
    return "";
}

Save saveFile(const std::string& name) {
    switch (writeDataFile(name.c_str(), personality())) {
    case WriteResult::Written: return Save::ok;
    case WriteResult::NotOpened:
    case WriteResult::Exists: return Save::notOpened;
    case WriteResult::NotWritten: return Save::notWritten;
    }
    return Save::notWritten;
}

std::string saveMessage(Save s, const std::string& name) {
    switch (s) {
    case Save::ok: return "";
    case Save::notOpened: return "Problem opening file " + name;
    case Save::notWritten: return "Problem writing to file " + name;
    }
    return "";
}

} // namespace ctl
