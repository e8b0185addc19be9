// Writes the factory default data files from the blocks' own defaults:
// "DEFAULTV.ZR5" and "defaultv.zr5" for the VHF band, "defaultu.zr5" for
// the UHF band, into the directory given.
#include "core/datafile.h"
#include "core/personality.h"

#include <cstdio>
#include <string>

namespace {

// The radio reports its serial number and software version from bytes the
// program never writes. A factory file carries the marketing block's own
// defaults there ("9D010001", "01.00"), so a new user sees them and not
// the values that zero bytes decode to.
unsigned nibble(char c) { return (unsigned)(c - '0') & 0x0F; }

void putFactoryIdentity(Personality& p) {
    const char* sn = p.mkt.serialNo;
    p.image[7289] = (unsigned char)(nibble(sn[0]) << 4 | ((unsigned)(sn[1] - 'B') & 0x0F));
    for (int i = 0; i < 3; ++i)
        p.image[7292 + i] = (unsigned char)(nibble(sn[2 + 2 * i]) << 4 | nibble(sn[3 + 2 * i]));
    const char* v = p.mkt.swVersion;
    p.image[1] = (unsigned char)(nibble(v[0]) << 4 | nibble(v[1]));
    p.image[0] = (unsigned char)(nibble(v[3]) << 4 | nibble(v[4]));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdefaults DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    Personality p;
    auto save = [&](const char* name) {
        std::string path = dir + "/" + name;
        if (writeDataFile(path.c_str(), p) == WriteResult::Written) return true;
        std::fprintf(stderr, "mkdefaults: cannot write %s\n", path.c_str());
        return false;
    };

    putFactoryIdentity(p);
    // The objects start with the VHF defaults.
    if (!save("DEFAULTV.ZR5") || !save("defaultv.zr5")) return 1;

    // The band change of the hardware screen: band defaults, every
    // channel on the band's own frequency.
    p.hardware.band = bandUhf;
    p.setBandDefaults(bandUhf);
    p.channels.init();
    p.channels.zeroFreqs(bandUhf);
    return save("defaultu.zr5") ? 0 : 1;
}
