// Data files for the command line: a name as the screens take it, read
// into the parameter objects, and the whole personality kept aside so that
// two files can be held at once.
#pragma once
#include "channels/channel.h"
#include "params/emergen.h"
#include "params/front.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/mkt.h"
#include "params/option.h"
#include "params/scan.h"
#include "radio/radio.h"
#include "signal/signal.h"

#include <string>

namespace ctl {

// A name without "." gets ".ZR5"; an existing file is found whatever the
// case of its name.
std::string dataFileName(const std::string& name);

enum class Load { ok, notOpened, tooShort };

// Reads a data file into the image and every parameter object. On failure
// nothing changes.
Load loadFile(const std::string& name);
// The screens' wording of a load failure.
std::string loadMessage(Load l, const std::string& name);

enum class Save { ok, notOpened, notWritten };

// Formats the objects into the image and writes image and split in one
// piece; the file that was there stays whole on any failure.
Save saveFile(const std::string& name);
std::string saveMessage(Save s, const std::string& name);

// The whole personality: the image as loaded, its split and the objects
// read from it.
struct Personality {
    unsigned char image[imageSize];
    Hardware hardware;
    OptionParams option;
    Channels channels;
    uint16_t totalChans;
    ScanParams scan;
    SignalParams signalling;
    FrontParams front;
    EmergenParams emergen;
    MiscParams misc;
    MarketingParams mkt;
};

// The program's current personality into p, and back.
void keep(Personality& p);
void restore(const Personality& p);

} // namespace ctl
