#include "ctl/datafile.h"

#include "app/globals.h"
#include "platform/files.h"
#include "radio/files.h"

#include <cstring>

namespace ctl {

std::string dataFileName(const std::string& name) {
    return platform::findFile(platform::withExtension(name, dataFileExt));
}

Load loadFile(const std::string& name) {
    unsigned char image[imageSize];
    double split = misc.defaultSplit;
    switch (readDataFile(name.c_str(), image, &split)) {
    case dataNotOpened: return Load::notOpened;
    case dataTooShort: return Load::tooShort;
    case dataRead: break;
    }
    // In the order of the screens' load: the split, then the blocks.
    std::memcpy(eepromData, image, imageSize);
    misc.defaultSplit = split;
    extract(eepromData);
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
    switch (discWrite(name.c_str())) {
    case fileWritten: return Save::ok;
    case fileNotOpened: return Save::notOpened;
    default: return Save::notWritten;
    }
}

std::string saveMessage(Save s, const std::string& name) {
    switch (s) {
    case Save::ok: return "";
    case Save::notOpened: return "Problem opening file " + name;
    case Save::notWritten: return "Problem writing to file " + name;
    }
    return "";
}

void keep(Personality& p) {
    std::memcpy(p.image, eepromData, imageSize);
    p.hardware = hardware;
    p.option = option;
    p.channels = channels;
    p.totalChans = totalChans;
    p.scan = scan;
    p.signalling = signalling;
    p.front = front;
    p.emergen = emergen;
    p.misc = misc;
    p.mkt = mkt;
}

void restore(const Personality& p) {
    std::memcpy(eepromData, p.image, imageSize);
    hardware = p.hardware;
    option = p.option;
    channels = p.channels;
    totalChans = p.totalChans;
    scan = p.scan;
    signalling = p.signalling;
    front = p.front;
    emergen = p.emergen;
    misc = p.misc;
    mkt = p.mkt;
}

} // namespace ctl
