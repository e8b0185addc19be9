/*
 * Holds the global image buffer and converts between an image and the parameter objects by calling
 * each object in one fixed order.
 */
#include "radio/radio.h"

#include "channels/channel.h"
#include "params/emergen.h"
#include "params/front.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/mkt.h"
#include "params/option.h"
#include "params/scan.h"
#include "signal/signal.h"

#include <cstring>

unsigned char eepromData[imageSize];

namespace {

// Regions that format rebuilds from the objects alone; the blocks OR their
// shared bits into this zero background.
struct Region {
    std::size_t first, last;
};
// Both ends are inclusive, hence the + 1 in format: {26, 121} clears 96 bytes. Bytes 7168 to 7295,
// for example, are not cleared.
const Region clearedRegions[] = {{26, 121}, {256, 511}, {768, 7167}};

} // namespace

void extract(unsigned char* img) {
    hardware.extract(img);
    option.extract(img);
    channels.extract(img);
    scan.extract(img);
    signalling.extract(img);
    front.extract(img);
    emergen.extract(img);
    misc.extract(img);
    mkt.extract(img);
}

void format(unsigned char* img) {
    // Clearing has to come before the first block, or it would wipe what the blocks write.
    for (const Region& r : clearedRegions) std::memset(img + r.first, 0, r.last - r.first + 1);
    hardware.format(img);
    option.format(img);
    channels.format(img);
    scan.format(img);
    signalling.format(img);
    front.format(img);
    emergen.format(img);
    misc.format(img);
    mkt.format(img);
}
