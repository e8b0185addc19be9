// Any text given to qm57ctl import as a TOML plan, over a file and as a
// whole text: a text with errors changes nothing; an accepted one leaves a
// personality whose own export is taken whole again, byte for byte.
#include "core/datafile.h"
#include "ctl/toml_form.h"
#include "fuzz_support.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Personality> formattedCopy(const Personality& p) {
    auto c = std::make_unique<Personality>(p);
    c->formatImage();
    return c;
}

bool sameFile(const Personality& a, const Personality& b) {
    auto x = formattedCopy(a), y = formattedCopy(b);
    return std::memcmp(x->image, y->image, imageSize) == 0 &&
           std::memcmp(&x->misc.defaultSplit, &y->misc.defaultSplit, sizeof(double)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The factory file when it can be found, else the objects' defaults.
    static const auto base = [] {
        auto p = std::make_unique<Personality>();
        if (readDataFile("defaultv.zr5", *p) == DataFileResult::Read) p->extractImage();
        else ctl::blankPersonality(*p);
        return p;
    }();
    if (size == 0) return 0;
    const bool partial = data[0] & 1, manufacturer = data[0] & 2;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    auto p = std::make_unique<Personality>(*base);
    if (!partial) ctl::blankPersonality(*p);
    auto before = std::make_unique<Personality>(*p);
    std::vector<ctl::TextError> errors = ctl::importText(text, *p, {partial, manufacturer});
    if (!errors.empty()) {
        for (auto& e : errors) fuzz::require(e.line >= 0 && !e.reason.empty());
        fuzz::require(sameFile(*p, *before));
        return 0;
    }
    // What was taken reads back as itself.
    auto file = formattedCopy(*p);
    auto read = std::make_unique<Personality>();
    std::memcpy(read->image, file->image, imageSize);
    read->extractImage();
    read->misc.defaultSplit = file->misc.defaultSplit;
    std::string again = ctl::exportText(*read);
    auto back = std::make_unique<Personality>();
    ctl::blankPersonality(*back);
    std::vector<ctl::TextError> second = ctl::importText(again, *back, {false, true});
    for (auto& e : second) std::fprintf(stderr, "%d: %s: %s\n", e.line, e.key.c_str(), e.reason.c_str());
    fuzz::require(second.empty());
    fuzz::require(sameFile(*back, *read));
    return 0;
}
