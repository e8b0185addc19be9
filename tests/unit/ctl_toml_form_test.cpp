// The personality as TOML text: a file exported and imported again is the
// same file byte for byte; a setting changed on one side changes one line
// of the text; every value the screens would refuse is reported with its
// line and key and nothing is written; a part of a plan lands exactly.
#include "ctl/channel_entry.h"
#include "ctl/toml_form.h"

#include "core/datafile.h"
#include "core/scan.h"
#include "support/ctl_run.h"
#include "support/data_files.h"
#include "support/random_personality.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>

namespace {


// Splits at line feeds. A line feed at the end of the text adds no empty last line: "a\nb\n" gives
// two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The text with the line of `key` in section `section` replaced by
// `replacement`; *lineNo gets its number (from 1).
std::string withLine(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& replacement, int* lineNo) {
    // Works on whole lines and puts one line out for each line in, so the other lines keep their
    // numbers and a second replacement leaves an earlier line number valid.
    std::vector<std::string> ls = lines(text);
    bool inSection = false;
    std::string out;
    *lineNo = 0;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        const std::string& l = ls[i];
        // The closing bracket is part of the comparison: for section "channel.1" the 11 characters
        // "[channel.1]" are compared, and "[channel.10]" does not match. Any other line that
        // starts with a bracket ends the section.
        if (!l.empty() && l[0] == '[') inSection = l.compare(0, section.size() + 2, "[" + section + "]") == 0;
        // Including " = " keeps a key from matching a longer one that starts the same way. Once
        // the line number is set, later matches are left as they are.
        if (inSection && !*lineNo && l.compare(0, key.size() + 3, key + " = ") == 0) {
            *lineNo = int(i + 1);
            out += replacement + "\n";
        } else {
            out += l + "\n";
        }
    }
    // A key that is not found fails the test here but does not stop it; the text then comes back
    // with nothing replaced.
    EXPECT_NE(*lineNo, 0) << section << "." << key;
    return out;
}

// The image and the split as a data file holds them.
std::vector<unsigned char> fileBytes(Personality& p) {
    // Comparing what writeDataFile puts on disk, and not member by member, lets a test notice a
    // changed setting it does not name.
    TempDir dir;
    EXPECT_EQ(writeDataFile("x.zr5", p), WriteResult::Written);
    return TempDir::read("x.zr5");
}

} // namespace

TEST(TomlForm, FactoryFilesComeBackByteForByte) {
    TempDir dir;
    for (const char* f : {"defaultv.zr5", "defaultu.zr5"}) {
        CtlRun ex = runCtl({"export", "--format", "toml", factoryFile(f), "-o", "plan.toml"});
        ASSERT_EQ(ex.status, 0) << f << ex.err;
        // A whole text is imported here without --manufacturer: the manufacturer's settings it
        // carries must be accepted as long as they are unchanged.
        CtlRun im = runCtl({"import", "plan.toml", "-o", "back.zr5"});
        ASSERT_EQ(im.status, 0) << f << im.err;
        EXPECT_EQ(TempDir::read("back.zr5"), TempDir::read(factoryFile(f))) << f;
        // Both files go before the next round, so that it cannot compare against what the round
        // before left behind.
        std::remove("back.zr5");
        std::remove("plan.toml");
    }
}

TEST(TomlForm, RandomValidImagesComeBackByteForByte) {
    // The generator starts from the same seed on each run, so the image number in a failure
    // message can be found again.
    std::mt19937 rng(22);
    for (int i = 0; i < 60; ++i) {
        auto p = randomValidPersonality(rng);
        std::vector<unsigned char> want = fileBytes(*p);
        std::string text = ctl::exportText(*p);
        auto back = std::make_unique<Personality>();
        ctl::blankPersonality(*back);
        // With {false, true} a whole text is read into a blank personality; {true, false} further
        // down reads the same text over the personality it came from. The two calls must end in
        // the same bytes.
        std::vector<ctl::TextError> errors = ctl::importText(text, *back, {false, true});
        // Each error is reported before the assertion below ends the test, so one run shows all
        // the keys that were refused.
        for (auto& e : errors) ADD_FAILURE() << "image " << i << ": " << e.line << ": " << e.key << ": " << e.reason;
        ASSERT_TRUE(errors.empty());
        std::vector<unsigned char> got = fileBytes(*back);
        // The sizes must agree first, because the loop below takes its bound from one vector and
        // indexes both.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t b = 0; b < got.size(); ++b)
            ASSERT_EQ(int(got[b]), int(want[b])) << "image " << i << ": byte " << b;
        // The same text read over the file itself changes nothing either.
        auto over = std::make_unique<Personality>(*p);
        ASSERT_TRUE(ctl::importText(text, *over, {true, false}).empty()) << "image " << i;
        EXPECT_EQ(fileBytes(*over), want) << "image " << i;
    }
}

TEST(TomlForm, OneSettingChangedIsOneLineChanged) {
    auto base = loadPersonality(factoryFile("defaultv.zr5"));
    const std::string before = ctl::exportText(*base);
    // The change works on stored values while the line shows them in the text's units: dwTimer 8
    // is 2500 msec, and the ANI code loses the dashes that pad it. The group flag is toggled, so
    // its line is checked only up to "scan = ".
    struct Case {
        const char* what;
        void (*change)(Personality&);
        const char* line; // the start of the one line that differs
    } cases[] = {
        {"beep level", [](Personality& p) { p.misc.beepLevel = 20; }, "beep_level = 20"},
        {"dual watch", [](Personality& p) { p.scan.dwTimer = 8; }, "dual_watch_timer_msec = 2500"},
        {"a channel's tag", [](Personality& p) { std::memcpy(p.channels.channel[4].tag, "YARD 5  ", 9); }, "tag = \"YARD 5  \""},
        {"a group's scan flag", [](Personality& p) { p.channels.groupFlags[0] ^= groupScan; }, "scan = "},
        {"an ANI code", [](Personality& p) { std::memcpy(p.signalling.aniCode, "123------------", 16); }, "ani_code = \"123\""},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the base, so the changes do not add up and one
        // differing line can be demanded.
        auto p = std::make_unique<Personality>(*base);
        c.change(*p);
        // The change goes through the image and back: it is formatted into the bytes, copied to an
        // empty personality and extracted there. A change that the image does not hold would be
        // lost on the way and show no differing line.
        p->formatImage();
        auto again = std::make_unique<Personality>();
        std::memcpy(again->image, p->image, imageSize);
        again->extractImage();
        // The default split is not part of the image, so it is carried over by hand; otherwise it
        // could show up as a second changed line.
        again->misc.defaultSplit = p->misc.defaultSplit;
        std::vector<std::string> a = lines(before), b = lines(ctl::exportText(*again));
        // The comparison is line by line, so an added or dropped line would shift the rest; equal
        // counts are demanded first.
        ASSERT_EQ(a.size(), b.size()) << c.what;
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) changed.push_back(b[i]);
        ASSERT_EQ(changed.size(), 1u) << c.what;
        EXPECT_EQ(changed[0].compare(0, std::strlen(c.line), c.line), 0) << c.what << ": " << changed[0];
    }
}

TEST(TomlForm, BadTextsAreReportedWithLineAndKeyAndNothingIsWritten) {
    TempDir dir;
    ASSERT_EQ(runCtl({"export", "--format", "toml", factoryFile("defaultv.zr5"), "-o", "plan.toml"}).status, 0);
    const std::string plan = TempDir::readText("plan.toml");
    // Each case spoils one line of a good plan. The key names the line to replace, which need not
    // be the key in the message: "beep" gives way to "colour", and it is "colour" that is
    // reported. A null message means that only the file and line are checked.
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* replacement;
        const char* message; // after "in.toml:LINE: "
        // Gives the run --manufacturer. The step set case needs it: without the privilege the
        // refusal would be about the privilege and not about the list of step sets.
        bool manufacturer = false;
    } cases[] = {
        {"wrong type", "option", "sq_threshold", "sq_threshold = \"eight\"", "option.sq_threshold: expected an integer from 0 to 12"},
        {"out of range", "option", "sq_threshold", "sq_threshold = 13", "option.sq_threshold: 13 is not from 0 to 12"},
        {"unknown key", "option", "beep", "colour = \"red\"", "option.colour: unknown key"},
        {"not in the list", "hardware", "band", "band = \"HF\"", "hardware.band: \"HF\" is not one of \"VHF\", \"UHF\""},
        {"out of band", "channel.3", "rx_mhz", "rx_mhz = 180.0",
         "channel.3.rx_mhz: 180.00000 outside the VHF band, 134.00000 to 174.00000 MHz"},
        {"off the steps", "channel.3", "tx_mhz", "tx_mhz = 150.0031",
         "channel.3.tx_mhz: 150.00310 is not on a channel step of 5,6.25kHz (next: 150.00500)"},
        {"group sizes", "group.2", "size", "size = 1",
         "group: the group sizes add up to 201 channels; they must hold 1 to 200"},
        {"tag character", "channel.2", "tag", "tag = \"A#B\"", "channel.2.tag: the radio cannot show the character '#'"},
        {"power-on tag", "power_saving", "power_on_tag", "power_on_tag = \"hello!\"",
         "power_saving.power_on_tag: the radio cannot show the character '!'"},
        {"tone table", "channel.4", "decode", "decode = \"67.1\"", "channel.4.decode: \"67.1\" is no tone without sub-audio (only Off)"},
        {"manufacturer only", "hardware", "scan_pll_b", "scan_pll_b = 99",
         "hardware.scan_pll_b: a manufacturer's setting: give --manufacturer to change it"},
        {"first channel", "channel.1", "enabled", "enabled = false", "channel.1.enabled: channel 1 cannot be disabled"},
        {"two priority channels", "channel.5", "priority", "priority = true",
         "channel.5.priority: group 1 already has channel 2 as its priority channel"},
        {"a step set the screen does not offer", "hardware", "chan_step", "chan_step = \"10,12.5kHz\"",
         "hardware.chan_step: \"10,12.5kHz\" is not one of \"5,6.25kHz\", \"5,6.25,2.5kHz\", \"5,6.25,1.25kHz\"", true},
        {"syntax", "scan", "talk_back", "talk_back = ", nullptr},
        // Refused before parsing: the parser's white-space test breaks on some of them.
        {"not ASCII", "misc", "bell", "bell = \"Enabled\"  # \xC9\xA2",
         "byte 0xC9 is no ASCII character (write others as \\u escapes in strings)"},
    };
    for (const Case& c : cases) {
        int lineNo = 0;
        std::string text = withLine(plan, c.section, c.key, c.replacement, &lineNo);
        // This fault takes two lines. Channel 2 is made the priority channel as well, and the
        // error must still name the line of channel 5, whose number stays right because withLine
        // replaces one line by one line.
        if (std::strcmp(c.what, "two priority channels") == 0) {
            int other;
            text = withLine(text, "channel.2", "priority", "priority = true", &other);
        }
        writeTextFile("in.toml", text);
        std::vector<std::string> args = {"import", "in.toml", "-o", "out.zr5"};
        // The option goes in front of the command word, as in the call after the loop.
        if (c.manufacturer) args.insert(args.begin(), "--manufacturer");
        CtlRun r = runCtl(args);
        EXPECT_EQ(r.status, 2) << c.what;
        std::string prefix = "in.toml:" + std::to_string(lineNo) + ": ";
        // The whole of standard error is compared, so a second error caused by the same line would
        // fail the case too.
        if (c.message) EXPECT_EQ(r.err, prefix + c.message + "\nqm57ctl: nothing written\n") << c.what;
        else EXPECT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << c.what << ": " << r.err;
        // No case may leave an output file. The import that succeeds comes after the loop because
        // it creates out.zr5, which would make this check fail.
        EXPECT_EQ(access("out.zr5", F_OK), -1) << c.what;
    }
    // With the privilege the manufacturer's setting is taken.
    int lineNo;
    writeTextFile("in.toml", withLine(plan, "hardware", "scan_pll_b", "scan_pll_b = 99", &lineNo));
    CtlRun r = runCtl({"--manufacturer", "import", "in.toml", "-o", "out.zr5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(loadPersonality("out.zr5")->hardware.scanPllB, 99);
}

TEST(TomlForm, GroupAllocationAndScanSettingsLandExactly) {
    TempDir dir;
    std::vector<unsigned char> base = TempDir::read(factoryFile("defaultv.zr5"));
    TempDir::write("base.zr5", base);
    // The parts depend on each other: sizes 5, 20 and 3 give channels 1 to 5, 6 to 25 and 26 to
    // 28. Only under these sizes is channel 7 in group 2 and the home channel 27 in group 3.
    writeTextFile("part.toml",
              "[group.1]\nsize = 5\ntag = \"north\"\n"
              "[group.2]\nsize = 20\nscan = true\n"
              "[group.3]\nsize = 3\n"
              "[channel.7]\npriority = true\nscan = \"U\"\nrx_mhz = 151.25\n"
              "[scan]\nhome_channel = 27\ndual_watch_timer_msec = 2500\nscan_resume_time_1_sec = 0.25\n");
    CtlRun r = runCtl({"import", "--into", "base.zr5", "part.toml"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto p = loadPersonality("base.zr5");
    const Channels& t = p->channels;
    EXPECT_EQ(t.groupSize[0], 5);
    EXPECT_EQ(t.groupSize[1], 20);
    EXPECT_EQ(t.groupSize[2], 3);
    EXPECT_EQ(t.totalChans, 28);
    // The tag "north" is stored in capitals and filled with spaces to eight characters.
    EXPECT_EQ(std::string(t.groupTag[0]), "NORTH   ");
    EXPECT_EQ(t.groupFlags[1] & groupScan, groupScan);
    // Channel 7 is the second of group 2 under the new sizes.
    EXPECT_EQ(t.groupStart(1), 6);
    EXPECT_EQ(t.groupPriority[1], 7);
    EXPECT_EQ(t.channel[6].scanMode(), 2);
    // checkFreq takes a pointer, so it is given a variable of its own; the step stored with the
    // channel must be the one it returns for 151.25 MHz.
    double f = 151.25;
    EXPECT_DOUBLE_EQ(t.channel[6].rxFreq, 151.25);
    EXPECT_EQ(t.channel[6].rxStep(), p->hardware.checkFreq(&f));
    // The home channel as the scan screen takes it: group 3, position 2.
    EXPECT_EQ(p->scan.homeChannel, 27);
    EXPECT_EQ(p->scan.homeGroup, findGroup(t, 27));
    EXPECT_EQ(p->scan.homeGroup, 3);
    EXPECT_EQ(makeRelChan(t, 27), 2);
    EXPECT_EQ(p->scan.dwTimer, 8);
    EXPECT_EQ(p->scan.resume1, 0);
    // Nothing else of the file moved: the same text applied to a copy made
    // by hand gives the same bytes.
    auto want = loadPersonality(factoryFile("defaultv.zr5"));
    Channels& w = want->channels;
    // All sizes are cleared before three are set, so no other group keeps channels and the total
    // of 28 holds, with 200 - 28 = 172 left.
    std::memset(w.groupSize, 0, sizeof w.groupSize);
    w.groupSize[0] = 5, w.groupSize[1] = 20, w.groupSize[2] = 3;
    w.totalChans = 28, w.chansLeft = 172;
    std::memcpy(w.groupTag[0], "NORTH   ", 9);
    w.groupFlags[1] |= groupScan;
    w.groupPriority[1] = 7;
    // Only the scan bits of the status are replaced, with mode 2, which the text writes as "U";
    // the other bits keep what the factory file has.
    w.channel[6].status = uint8_t((w.channel[6].status & ~statusScanMask) | (2 << statusScanShift));
    ctl::enterRxFreq(want->hardware, w, w.channel[6], 151.25);
    // This comes after the new sizes because the home group follows from them: channel 27 falls in
    // group 3 only once the groups hold 5, 20 and 3.
    want->scan.setHomeChannel(w, 27);
    want->scan.dwTimer = 8;
    want->scan.resume1 = 0;
    EXPECT_EQ(fileBytes(*want), TempDir::read("base.zr5"));

    // A home channel past the new groups is refused, and the file stays.
    writeTextFile("part.toml", "[group.1]\nsize = 10\n[group.2]\nsize = 0\n[group.3]\nsize = 0\n[scan]\nhome_channel = 27\n");
    std::vector<unsigned char> before = TempDir::read("base.zr5");
    r = runCtl({"import", "--into", "base.zr5", "part.toml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "part.toml:8: scan.home_channel: channel 27 is not in use (the groups hold 10 channels)\n"
                     "qm57ctl: nothing written\n");
    EXPECT_EQ(TempDir::read("base.zr5"), before);
}

TEST(TomlForm, CommandLine) {
    TempDir dir;
    TempDir::write("base.zr5", TempDir::read(factoryFile("defaultu.zr5")));
    writeTextFile("plan.toml", "[misc]\nbeep = 1\n");
    // The plan has an unknown key in all three cases, but only the second reports it: a missing
    // output option and a base file that cannot be opened are reported instead of it.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"import", "plan.toml"}, 2, "qm57ctl: a whole text needs -o FILE (or --into FILE to change a file)\n"},
        {{"import", "--into", "base.zr5", "plan.toml"}, 2, "plan.toml:2: misc.beep: unknown key\nqm57ctl: nothing written\n"},
        {{"import", "--into", "missing.zr5", "plan.toml"}, 4, "qm57ctl: Problem opening file missing.zr5\n"},
    };
    for (const Case& c : cases) {
        CtlRun r = runCtl(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
    // Options that do not fit the command end with status 2. The files "a" and "b" are never
    // created, yet diff must not answer with the file error's status 4.
    std::vector<std::string> bad[] = {{"export", "--format", "yaml", "base.zr5"},
                                      {"diff", "--format", "toml", "a", "b"},
                                      {"export", "--into", "base.zr5", "base.zr5"}};
    for (auto& args : bad) EXPECT_EQ(runCtl(args).status, 2) << args[1];
}

// A new band brings the band's defaults and puts every channel the text
// leaves out on the band's default frequency, as the hardware screen does,
// so that what is written can be read back.
TEST(TomlForm, ABandChangeLeavesNoChannelOutsideTheBand) {
    auto p = loadPersonality(factoryFile("defaultv.zr5"));
    ASSERT_TRUE(ctl::importText("[hardware]\nband = \"UHF\"\n[channel.2]\nrx_mhz = 446.5\n", *p, {true, false}).empty());
    EXPECT_EQ(p->hardware.band, bandUhf);
    EXPECT_DOUBLE_EQ(p->hardware.firstIf, 44.25);
    EXPECT_DOUBLE_EQ(p->channels.channel[1].rxFreq, 446.5);
    // Goes over all the channel slots and not just those in use; only channel 2, at index 1, was
    // given a frequency by the text.
    for (int n = 0; n < maxChans; ++n)
        if (n != 1) {
            EXPECT_DOUBLE_EQ(p->channels.channel[n].rxFreq, 450.0) << n + 1;
        }
    // The result is exported and read into a blank personality, where a channel left outside the
    // new band would be refused.
    auto whole = std::make_unique<Personality>();
    ctl::blankPersonality(*whole);
    std::vector<ctl::TextError> errors = ctl::importText(ctl::exportText(*p), *whole, {false, true});
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].key + ": " + errors[0].reason);
    EXPECT_EQ(fileBytes(*whole), fileBytes(*p));

    // A dealer turns a whole text of the VHF file to UHF: the manufacturer's
    // settings it keeps as they were take the new band's defaults.
    int lineNo;
    std::string text = withLine(ctl::exportText(*loadPersonality(factoryFile("defaultv.zr5"))), "hardware", "band",
                                "band = \"UHF\"", &lineNo);
    // Cuts out the channel sections, whose VHF frequencies the UHF band would refuse. Both
    // headings are searched with the line feed before them, so the two pieces join at a line
    // start. The [carried] heading must be present: substr throws when given npos as its start.
    text = text.substr(0, text.find("\n[channel.1]")) + text.substr(text.find("\n[carried]"));
    auto uhf = std::make_unique<Personality>();
    ctl::blankPersonality(*uhf);
    errors = ctl::importText(text, *uhf, {false, false});
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].key + ": " + errors[0].reason);
    EXPECT_EQ(uhf->hardware.band, bandUhf);
    EXPECT_DOUBLE_EQ(uhf->hardware.firstIf, 44.25);
    // With its section cut out, channel 1 must come from the band's default, not from the blank
    // personality or the old file.
    EXPECT_DOUBLE_EQ(uhf->channels.channel[0].rxFreq, 450.0);
}

// A part of a plan that names a new priority channel replaces the group's
// old one, as choosing it in the list does; one it leaves alone stays.
TEST(TomlForm, ANewPriorityChannelReplacesTheGroupsOldOne) {
    auto p = loadPersonality(factoryFile("defaultv.zr5"));
    Channels& t = p->channels;
    std::memset(t.groupSize, 0, sizeof t.groupSize);
    // Two groups of ten put channels 1 to 10 in the first and 11 to 20 in the second, so the
    // priority channels 2 and 15 are each in their own group.
    t.groupSize[0] = 10, t.groupSize[1] = 10;
    t.totalChans = 20, t.chansLeft = 180;
    t.groupPriority[0] = 2, t.groupPriority[1] = 15;
    // The text does not mention channel 2, so channel 5 takes its place without an error; a text
    // that marks both is refused as having two priority channels.
    ASSERT_TRUE(ctl::importText("[channel.5]\npriority = true\n", *p, {true, false}).empty());
    EXPECT_EQ(t.groupPriority[0], 5);
    EXPECT_EQ(t.groupPriority[1], 15);
    // Switching off the channel that holds the priority leaves the group with 0, which stands for
    // no priority channel.
    ASSERT_TRUE(ctl::importText("[channel.15]\npriority = false\n", *p, {true, false}).empty());
    EXPECT_EQ(t.groupPriority[1], 0);
}
