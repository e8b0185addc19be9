// Any text given to qm57ctl import as a channel table: parsed, checked and,
// when it has no error, applied. A table with errors changes nothing; an
// accepted one leaves a channel table that formats and reads back as
// itself, and its export read back in changes nothing more.
#include "ctl/legacy_globals.h"
#include "ctl/channel_csv.h"
#include "ctl/datafile.h"
#include "fuzz_support.h"

#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The factory file when it can be found, else the objects' defaults.
    static auto base = [] {
        (void)ctl::loadFile("defaultv.zr5");
        auto p = std::make_unique<ctl::Personality>();
        ctl::keep(*p);
        return p;
    }();
    ctl::restore(*base);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ctl::CsvError> errors = ctl::importChannels(text);
    if (!errors.empty()) {
        for (auto& e : errors) fuzz::require(e.line >= 1 && !e.reason.empty());
        auto now = std::make_unique<unsigned char[]>(imageSize), was = std::make_unique<unsigned char[]>(imageSize);
        personality().format(now.get());
        ctl::restore(*base);
        personality().format(was.get());
        fuzz::require(std::memcmp(now.get(), was.get(), imageSize) == 0);
        return 0;
    }
    for (int n = 0; n < maxChans; ++n) {
        const Channel& c = channels.channel[n];
        fuzz::require(c.subAudio <= subDcs);
        fuzz::require((c.encTone & 0x7F) < toneCount(c.subAudio));
        fuzz::require((c.decTone & 0x7F) < toneCount(c.subAudio));
    }
    auto first = std::make_unique<unsigned char[]>(imageSize);
    std::memcpy(first.get(), eepromData, imageSize);
    personality().format(first.get());
    std::memcpy(eepromData, first.get(), imageSize);
    personality().extractImage();
    std::string table = ctl::exportChannels();
    fuzz::require(ctl::importChannels(table).empty());
    auto second = std::make_unique<unsigned char[]>(imageSize);
    std::memcpy(second.get(), first.get(), imageSize);
    personality().format(second.get());
    fuzz::require(std::memcmp(first.get(), second.get(), imageSize) == 0);
    return 0;
}
