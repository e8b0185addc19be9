// diff: each known change of a file named once, in the words of the report
// and the channel list, and nothing else.
#include "core/channel.h"
#include "core/hardware.h"
#include "core/scan.h"
#include "core/datafile.h"
#include "core/signal.h"
#include "core/tone.h"
#include "ctl/channel_csv.h"
#include "ctl/diff.h"
#include "ctl/report.h"
#include "platform/cp437.h"
#include "support/block_image.h"
#include "support/ctl_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

class Diff : public CtlTest {};

TEST_F(Diff, TheSameFileHasNoDifference) {
    CtlRun r = runCtl({"diff", factory("defaultv.zr5"), factory("defaultv.zr5")});
    EXPECT_EQ(r.status, ctl::exitDone);
    EXPECT_EQ(r.out, "");
}

TEST_F(Diff, NamesEachChangeAndNothingElse) {
    Personality& p = *fresh;
    ASSERT_EQ(ctl::loadFile(factory("defaultv.zr5"), p), DataFileResult::Read);
    p.channels.groupSize[0] = 10;
    p.channels.groupSize[1] = 10;
    p.channels.totalChans = 20;
    ASSERT_EQ(ctl::saveFile("a.zr5", p), WriteResult::Written);

    p.scan.dwTimer = 3;
    p.scan.homeChannel = 5;
    std::memcpy(p.signalling.aniCode, "123456789------", 16);
    Channel& c = p.channels.channel[11];
    c.rxFreq = 151.25;
    c.stepBits = (uint8_t)((c.stepBits & 0x3F) | (p.hardware.checkFreq(&c.rxFreq) << 6));
    c.status |= statusEnabled;
    std::memcpy(p.channels.groupTag[1], "DEPOT   ", 9);
    p.hardware.noiseHysteresis = (uint8_t)((p.hardware.noiseHysteresis + 1) & 0x0F);
    ASSERT_EQ(ctl::saveFile("b.zr5", p), WriteResult::Written);
    // A byte that no field owns, changed in the file itself.
    auto bytes = TempDir::read("b.zr5");
    bytes[0x1C7F] ^= 0x5A;
    TempDir::write("b.zr5", bytes);

    CtlRun r = runCtl({"diff", "a.zr5", "b"});
    EXPECT_EQ(r.status, ctl::exitDiffer) << r.err;
    // The noise hysteresis is on the hardware screen but not in the
    // report: its byte (206) is named with its block.
    EXPECT_EQ(r.out, "Hardware byte 0x00CE: 00 -> 01\n"
                     "Scan / Dual Watch Time: 1500 msec -> 1250 msec\n"
                     "Scan / Home Channel: 1 -> 5\n"
                     "ANI / ANI Code: --------------- -> 123456789------\n"
                     "channel 12 enabled: no -> yes\n"
                     "channel 12 rx_mhz: 150.00000 -> 151.25000\n"
                     "group 2 tag: GROUP-02 -> DEPOT   \n"
                     "byte 0x1C7F (no field): 00 -> 5A\n");
    // The other way round, each change is undone.
    CtlRun back = runCtl({"diff", "b.zr5", "a.zr5"});
    EXPECT_EQ(back.status, ctl::exitDiffer);
    EXPECT_NE(back.out.find("channel 12 rx_mhz: 151.25000 -> 150.00000\n"), std::string::npos) << back.out;
    EXPECT_NE(back.out.find("byte 0x1C7F (no field): 5A -> 00\n"), std::string::npos) << back.out;
}

namespace {

// A data file's image with its blocks read, as qm57ctl holds it.
std::unique_ptr<ctl::Personality> loaded(const std::string& file) {
    auto p = std::make_unique<ctl::Personality>();
    EXPECT_EQ(ctl::loadFile(file, *p), DataFileResult::Read) << file;
    return p;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t s = 0, e;
    while ((e = text.find('\n', s)) != std::string::npos) {
        out.push_back(text.substr(s, e - s));
        s = e + 1;
    }
    if (s < text.size()) out.push_back(text.substr(s));
    return out;
}

std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The value the report of p gives a label ("Sub CPU", "Page Code  3"),
// in the section whose title starts with `section`; "(not shown)" when
// the report has no such line there.
std::string reportValue(const ctl::Personality& p, const std::string& section, const std::string& label) {
    std::string text;
    EXPECT_EQ(ctl::reportText(p, "", false, &text), ctl::Report::ok);
    bool inside = section.empty();
    for (const std::string& raw : lines(text)) {
        std::string t = trimmed(raw);
        if (t.find(':') == std::string::npos && t.find("  ") == std::string::npos && !t.empty() && t[0] != '*')
            inside = t.rfind(section, 0) == 0;
        if (!inside || t.rfind(label, 0) != 0) continue;
        std::string rest = trimmed(t.substr(label.size()));
        if (!rest.empty() && rest[0] == ':') return trimmed(rest.substr(1));
        if (raw.find(':') == std::string::npos && t.size() > label.size() && t.compare(label.size(), 2, "  ") == 0)
            return rest;
    }
    return "(not shown)";
}

// What the screens show for the values the report gives coarser or not at all.
std::map<std::string, std::string> screenValues(const ctl::Personality& p) {
    char firstIf[32], split[32];
    std::snprintf(firstIf, sizeof firstIf, "%.2fMHz", p.hardware.firstIf);
    std::snprintf(split, sizeof split, "%.1f", p.misc.defaultSplit);
    return {{"Hardware / First IF", firstIf},
            {"Scan / Home Channel", std::to_string(p.scan.homeChannel)},
            {"Marketing / Market Number", std::to_string(p.mkt.marketNumber)},
            {"Marketing / SW Version", p.mkt.swVersion},
            {"Miscellaneous / Default Split", split}};
}

// The value a line of diff gives for one side: a parameter's from the
// report or the screens, a channel column's from the channel list's row.
std::string shownValue(const ctl::Personality& p, const std::string& key) {
    if (key.rfind("channel ", 0) == 0) {
        int n = std::stoi(key.substr(8));
        std::string col = key.substr(key.find(' ', 8) + 1);
        const auto& cols = ctl::channelColumns();
        std::size_t c = std::find(cols.begin(), cols.end(), col) - cols.begin();
        return c < cols.size() ? ctl::channelRow(p, n)[c] : "(no column " + col + ")";
    }
    auto screens = screenValues(p);
    if (auto it = screens.find(key); it != screens.end()) return it->second;
    std::size_t slash = key.find(" / ");
    if (slash == std::string::npos) return reportValue(p, "", key);
    return reportValue(p, key.substr(0, slash), key.substr(slash + 3));
}

bool noControlBytes(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; });
}

} // namespace

// Pairs of files that differ in one setting that others depend on: every
// value a line gives is the one its own file shows.
TEST_F(Diff, EachSideIsShownFromItsOwnFile) {
    auto base = loaded(factory("defaultu.zr5"));
    base->channels.groupSize[0] = 3;
    base->channels.groupSize[1] = 4;
    base->channels.totalChans = 7;
    for (int n = 1; n <= 7; ++n) {
        Channel& c = base->channels.channel[n - 1];
        c.status = statusEnabled;
        c.subAudio = (uint8_t)(n % 3);
        c.decTone = (uint8_t)(n * 7 % 50);
    }
    base->option.subCpu = cpuTwoTone;
    for (int i = 0; i < 10; ++i) {
        unsigned char* code = base->signalling.pageCode[i];
        code[0] = (unsigned char)(1 + i % 3);   // standard groups, two tones of the group each
        code[1] = (unsigned char)(i % 5);
        code[2] = (unsigned char)((i + 1) % 5);
    }
    ASSERT_EQ(ctl::saveFile("twotone.zr5", *base), WriteResult::Written);

    struct Case {
        const char* what;
        void (*change)(ctl::Personality&);
    } cases[] = {
        {"Sub CPU", [](ctl::Personality& p) { p.option.subCpu = cpuNone; }},
        {"band", [](ctl::Personality& p) {
             p.hardware.band = bandVhf;
             p.setBandDefaults(bandVhf);
         }},
        {"tone format", [](ctl::Personality& p) {
             // Two tones of different groups: the whole table reads in the user form.
             p.signalling.pageCode[4][1] = 9;
             p.signalling.pageCode[4][0] = toneGroupUser;
             p.signalling.pageCode[4][2] = 200;
         }},
        {"group sizes", [](ctl::Personality& p) {
             p.channels.groupSize[0] = 5;
             p.channels.groupSize[1] = 2;
         }},
    };
    for (auto& c : cases) {
        auto other = loaded("twotone.zr5");
        c.change(*other);
        ASSERT_EQ(ctl::saveFile("other.zr5", *other), WriteResult::Written) << c.what;
        auto a = loaded("twotone.zr5"), b = loaded("other.zr5");
        std::vector<std::string> out = ctl::differences(*a, *b);
        EXPECT_FALSE(out.empty()) << c.what;
        for (const std::string& line : out) {
            if (line.find("byte") != std::string::npos || line.rfind("group ", 0) == 0) continue;
            std::size_t colon = line.find(": "), arrow = line.find(" -> ");
            ASSERT_NE(colon, std::string::npos) << line;
            ASSERT_NE(arrow, std::string::npos) << line;
            std::string key = line.substr(0, colon);
            EXPECT_EQ(line.substr(colon + 2, arrow - colon - 2), shownValue(*a, key)) << c.what << ": " << line;
            EXPECT_EQ(line.substr(arrow + 4), shownValue(*b, key)) << c.what << ": " << line;
        }
    }
}

TEST_F(Diff, TheFirstIfAndTheSerialNumberAreNamedOnce) {
    auto p = loaded(factory("defaultv.zr5"));
    p->hardware.firstIf = 22.05;
    ASSERT_EQ(ctl::saveFile("a.zr5", *p), WriteResult::Written);
    p->hardware.firstIf = 22.07;
    ASSERT_EQ(ctl::saveFile("b.zr5", *p), WriteResult::Written);
    CtlRun r = runCtl({"diff", "a.zr5", "b.zr5"});
    EXPECT_EQ(r.status, ctl::exitDiffer);
    EXPECT_EQ(r.out, "Hardware / First IF: 22.05MHz -> 22.07MHz\n");

    // The serial number is the radio's: no block writes it, the file holds it.
    auto bytes = TempDir::read("a.zr5");
    bytes[7292] = 0x02;
    TempDir::write("c.zr5", bytes);
    r = runCtl({"diff", "a.zr5", "c.zr5"});
    EXPECT_EQ(r.status, ctl::exitDiffer);
    EXPECT_EQ(r.out, "Serial No: 9D010001 -> 9D020001\n");
}

TEST_F(Diff, RandomImagesGiveNoControlBytes) {
    std::mt19937 rng(20);
    auto prev = std::make_unique<ctl::Personality>();
    for (int i = 0; i < 200; ++i) {
        BlockImage img = randomImage(rng);
        auto p = std::make_unique<ctl::Personality>();
        std::memcpy(p->image, img.data(), imageSize);
        p->extractImage();
        for (const std::string& line : ctl::differences(*prev, *p))
            ASSERT_TRUE(noControlBytes(line)) << "image " << i << ": " << platform::printable(line);
        prev = std::move(p);
    }
}

// Tag codes past the tag table read as NUL: shown escaped, never raw.
TEST_F(Diff, ADamagedTagIsShownEscaped) {
    auto bytes = TempDir::read(factory("defaultv.zr5"));
    TempDir::write("good.zr5", bytes);
    constexpr unsigned groupTags = 520, records = 768;
    bytes[groupTags + 2] = 0x3F;
    bytes[records + 24] = (unsigned char)((bytes[records + 24] & 0xC0) | 0x3F);
    TempDir::write("bad.zr5", bytes);
    CtlRun d = runCtl({"diff", "good.zr5", "bad.zr5"});
    EXPECT_EQ(d.status, ctl::exitDiffer);
    EXPECT_NE(d.out.find("group 1 tag: GROUP-01 -> GR\\x00UP-01\n"), std::string::npos) << d.out;
    CtlRun info = runCtl({"info", "bad.zr5"});
    EXPECT_NE(info.out.find("tag GR\\x00UP-01\n"), std::string::npos) << info.out;
    CtlRun show = runCtl({"show", "--pages", "bad.zr5"});
    for (const CtlRun* r : {&d, &info, &show}) {
        std::string text = r->out;
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\f'; }), text.end());
        EXPECT_TRUE(noControlBytes(text)) << text;
    }
}
