// Any text given to qm57ctl import as a channel table: parsed, checked and,
// when it has no error, applied. A table with errors changes nothing and
// lists at most its cap of errors, each with a line, a reason and no
// control byte; an accepted one leaves a channel table that formats and
// reads back as itself, and its export read back in changes nothing more.
#include "ctl/channel_csv.h"
#include "ctl/datafile.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The factory file when it can be found, else the objects' defaults.
    static const auto base = [] {
        auto p = std::make_unique<ctl::Personality>();
        (void)ctl::loadFile("defaultv.zr5", *p);
        return p;
    }();
    auto p = std::make_unique<ctl::Personality>(*base);
    std::string text(reinterpret_cast<const char*>(data), size);
    ctl::CsvImport im = ctl::importChannels(*p, text);
    for (auto& c : im.ignoredColumns) fuzz::require(printable(c));
    if (!im.ok()) {
        fuzz::require(im.errors.size() <= ctl::maxListedErrors && im.errors.size() <= im.errorCount);
        fuzz::require(im.errors.size() == std::min(im.errorCount, ctl::maxListedErrors));
        for (auto& e : im.errors)
            fuzz::require(e.line >= 1 && !e.reason.empty() && printable(e.reason) && printable(e.column));
        auto now = std::make_unique<unsigned char[]>(imageSize), was = std::make_unique<unsigned char[]>(imageSize);
        auto copy = std::make_unique<ctl::Personality>(*base);
        p->format(now.get());
        copy->format(was.get());
        fuzz::require(std::memcmp(now.get(), was.get(), imageSize) == 0);
        return 0;
    }
    for (int n = 0; n < maxChans; ++n) {
        const Channel& c = p->channels.channel[n];
        fuzz::require(c.subAudio <= subDcs);
        fuzz::require((c.encTone & 0x7F) < toneCount(c.subAudio));
        fuzz::require((c.decTone & 0x7F) < toneCount(c.subAudio));
    }
    auto first = std::make_unique<unsigned char[]>(imageSize);
    std::memcpy(first.get(), p->image, imageSize);
    p->format(first.get());
    std::memcpy(p->image, first.get(), imageSize);
    p->extractImage();
    std::string table = ctl::exportChannels(*p);
    fuzz::require(ctl::importChannels(*p, table).ok());
    auto second = std::make_unique<unsigned char[]>(imageSize);
    std::memcpy(second.get(), first.get(), imageSize);
    p->format(second.get());
    fuzz::require(std::memcmp(first.get(), second.get(), imageSize) == 0);
    return 0;
}
