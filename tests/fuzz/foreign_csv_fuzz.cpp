// Any text given to qm57ctl import as a channel list in the other
// programs' layout: a list with errors changes nothing; an accepted one
// leaves channels whose tones lie in their tables and whose export is
// taken again without an error.
#include "core/datafile.h"
#include "ctl/foreign_csv.h"
#include "ctl/toml_form.h"
#include "fuzz_support.h"

#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const auto base = [] {
        auto p = std::make_unique<Personality>();
        if (readDataFile("defaultv.zr5", *p) == DataFileResult::Read) p->extractImage();
        else ctl::blankPersonality(*p);
        p->formatImage();
        return p;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto p = std::make_unique<Personality>(*base);
    ctl::ForeignImport r = ctl::importForeignCsv(text, *p);
    if (!r.errors.empty()) {
        for (auto& e : r.errors) fuzz::require(e.line >= 1 && !e.text.empty());
        p->formatImage();
        fuzz::require(std::memcmp(p->image, base->image, imageSize) == 0);
        return 0;
    }
    for (int n = 0; n < maxChans; ++n) {
        const Channel& c = p->channels.channel[n];
        fuzz::require(c.subAudio <= subDcs);
        fuzz::require((c.encTone & 0x7F) < toneCount(c.subAudio));
        fuzz::require((c.decTone & 0x7F) < toneCount(c.subAudio));
        for (int i = 0; i < tagLen; ++i) fuzz::require(tagCharAllowed(c.tag[i]));
    }
    std::string list = ctl::exportForeignCsv(*p);
    auto again = std::make_unique<Personality>(*p);
    fuzz::require(ctl::importForeignCsv(list, *again).errors.empty());
    return 0;
}
