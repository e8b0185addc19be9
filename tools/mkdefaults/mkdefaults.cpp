// Writes the factory default data files from the blocks' own defaults:
// "DEFAULTV.ZR5" and "defaultv.zr5" for the VHF band, "defaultu.zr5" for
// the UHF band, into the directory given.
#include "channels/channel.h"
#include "params/hardware.h"
#include "radio/files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdefaults DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto save = [&](const char* name) {
        std::string path = dir + "/" + name;
        if (discWrite(path.c_str()) == fileWritten) return true;
        std::fprintf(stderr, "mkdefaults: cannot write %s\n", path.c_str());
        return false;
    };

    // The objects start with the VHF defaults.
    if (!save("DEFAULTV.ZR5") || !save("defaultv.zr5")) return 1;

    // The band change of the hardware screen: band defaults, every
    // channel on the band's own frequency.
    hardware.band = bandUhf;
    hardware.setDefaults(bandUhf);
    channels.init();
    channels.zeroFreqs(bandUhf);
    return save("defaultu.zr5") ? 0 : 1;
}
