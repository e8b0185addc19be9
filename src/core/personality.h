// The personality: everything the program holds about one radio, in one
// object. The memory image as last loaded, read or about to be sent, and
// every parameter block that is read from and written into it.
//
// The blocks do not look at one another behind the scenes: a block whose
// image form depends on another block is given that block by extract and
// format, and Personality fixes the order (see personality.cpp). Every bit
// of the image has one block that writes it.
#pragma once
#include "core/channel.h"
#include "core/emergen.h"
#include "core/front.h"
#include "core/hardware.h"
#include "core/image.h"
#include "core/misc.h"
#include "core/mkt.h"
#include "core/option.h"
#include "core/scan.h"
#include "core/signal.h"

struct Personality {
    unsigned char image[imageSize] = {};
    Hardware hardware;
    OptionParams option;
    Channels channels;
    ScanParams scan;
    SignalParams signalling; // not `signal`, which is the C library's
    FrontParams front;
    EmergenParams emergen;
    MiscParams misc;
    MarketingParams mkt;

    // Fills every block from `img`. True when the Sub CPU setting changed
    // (the shell then builds its menus anew).
    bool extract(const unsigned char* img);
    // Clears the regions the blocks rebuild, then writes every block into
    // `img`; the other bytes keep what was there.
    void format(unsigned char* img);
    // The same on this personality's own image.
    bool extractImage() { return extract(image); }
    void formatImage() { format(image); }

    // Band defaults of the hardware block and the band's default split.
    void setBandDefaults(int band);
};
