#include "core/personality.h"

#include <cstring>

namespace {

// Regions that format rebuilds from the objects alone; the blocks write
// their bits into this zero background.
struct Region {
    std::size_t first, last;
};
const Region clearedRegions[] = {{26, 121}, {256, 511}, {768, 7167}};

} // namespace

bool Personality::extract(const unsigned char* img) {
    // The hardware block first: the channel records' frequencies depend on
    // its band, steps and first IF. Then the option block: the channel
    // table's VTS flags and the signalling block's paging slots depend on
    // its Sub CPU setting. The scan block's home channel is counted over the
    // group sizes of the channel table.
    hardware.extract(img);
    bool cpuChanged = option.extract(img);
    channels.extract(img, hardware, option.subCpu);
    scan.extract(img, channels);
    signalling.extract(img, option);
    front.extract(img);
    emergen.extract(img);
    misc.extract(img);
    mkt.extract(img);
    return cpuChanged;
}

void Personality::format(unsigned char* img) {
    for (const Region& r : clearedRegions) std::memset(img + r.first, 0, r.last - r.first + 1);
    // The same dependencies as extract; the front panel's ACC keys also
    // depend on the miscellaneous block's encryption type (the option block
    // decides whether that type can be chosen at all, so it does not matter
    // whether the miscellaneous block has dropped it yet).
    hardware.format(img);
    option.format(img);
    channels.format(img, hardware);
    scan.format(img, channels);
    signalling.format(img, option);
    front.format(img, FrontParams::accAllowed(option, misc));
    emergen.format(img);
    misc.format(img, option);
    mkt.format(img);
}

void Personality::setBandDefaults(int band) {
    hardware.setDefaults(band);
    if (band == bandVhf || band == bandUhf) misc.defaultSplit = bandDefaultSplit(band);
}
