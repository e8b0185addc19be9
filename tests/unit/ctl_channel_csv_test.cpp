// Export and import of the channel table: a table read back changes no
// byte, and every value the row editor would not take is reported with its
// line and column while the file stays as it was.
#include "ctl/channel_csv.h"

#include "core/channel.h"
#include "core/option.h"
#include "core/misc.h"
#include "core/datafile.h"
#include "support/block_image.h"
#include "support/ctl_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Takes channel tables through export, edits and import, and judges the result by the bytes of the
// data files, the decoded channels and the exact messages. Most tests call groupedBase first,
// which leaves base.zr5 on disk, its bytes in base and its exported text in table. They then
// change cells with withCell, write the text out and run import on it. Rows count from 0 below the
// header, so row r is channel r + 1 and stands on line r + 2. Text is written in binary mode, so
// that CR, NUL and other control bytes reach the parser as given.
void writeText(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

} // namespace

// Holds the round trip check and the common starting file. An ASSERT that fails inside either
// helper leaves only that helper; the calling test goes on.
class ChannelCsv : public CtlTest {
protected:
    // A file saved as the screens save it, and the same file after an
    // export and an import of its own table.
    void expectRoundTrip(const std::string& file, const std::string& what) {
        auto p = std::make_unique<Personality>();
        ASSERT_EQ(ctl::loadFile(file, *p), DataFileResult::Read) << what;
        // Saved once before the export, so that both files compared below come from the same
        // writer, and a source file in a slightly different form does not count as a change made
        // by import.
        ASSERT_EQ(ctl::saveFile("saved.zr5", *p), WriteResult::Written) << what;
        CtlRun ex = runCtl({"export", "--force", "saved.zr5", "-o", "table.csv"});
        ASSERT_EQ(ex.status, 0) << what << ex.err;
        CtlRun im = runCtl({"import", "--force", "saved.zr5", "table.csv", "-o", "back.zr5"});
        ASSERT_EQ(im.status, 0) << what << im.err;
        auto a = TempDir::read("saved.zr5"), b = TempDir::read("back.zr5");
        ASSERT_EQ(a.size(), dataFileSize) << what;
        // Equal sizes are settled first, since the loop indexes b by the length of a.
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << what << ": byte " << i << " changed";
    }

    // Three groups of 5, 20 and 3 channels over the VHF factory file.
    void groupedBase() {
        Channels& t = fresh->channels;
        ASSERT_EQ(ctl::loadFile(factory("defaultv.zr5"), *fresh), DataFileResult::Read);
        // Clears the groups not set below. The sizes have to add up to totalChans, 5 + 20 + 3 =
        // 28, and they decide which group a channel is in: 1 to 5 are in group 1, 6 to 25 in group
        // 2 and 26 to 28 in group 3.
        std::memset(t.groupSize, 0, sizeof t.groupSize);
        t.groupSize[0] = 5;
        t.groupSize[1] = 20;
        t.groupSize[2] = 3;
        t.totalChans = 28;
        for (int n = 1; n <= 28; ++n) {
            Channel& c = t.channel[n - 1];
            c.status = statusEnabled;
            // Channel 3 gets 146.075 MHz and channel 10 gets 146.25 MHz; the tests below expect
            // these numbers.
            c.rxFreq = c.txFreq = 146.0 + n * 0.025;   // on the 5 kHz grid of step code 0
        }
        ASSERT_EQ(ctl::saveFile("base.zr5", *fresh), WriteResult::Written);
        base = TempDir::read("base.zr5");
        CtlRun ex = runCtl({"export", "base.zr5"});
        ASSERT_EQ(ex.status, 0) << ex.err;
        table = ex.out;
    }
    // The bytes of base.zr5 as saved; a refused import is proved harmless by comparing the file
    // with them.
    std::vector<unsigned char> base;
    // The exported text, a header and one row for each of the 28 channels in order. Tests edit
    // copies of it.
    std::string table;
};

TEST_F(ChannelCsv, FactoryFilesComeBackUnchanged) {
    for (const char* f : {"defaultv.zr5", "defaultu.zr5"}) expectRoundTrip(factory(f), f);
    // The factory files themselves are what a save writes.
    for (const char* f : {"defaultv.zr5", "defaultu.zr5"}) {
        // The round trip compares two saved files with each other, so it would miss a change made
        // by the first load and save. This compares with the factory file itself.
        auto p = std::make_unique<Personality>();
        ASSERT_EQ(ctl::loadFile(factory(f), *p), DataFileResult::Read);
        ASSERT_EQ(ctl::saveFile("again.zr5", *p), WriteResult::Written);
        EXPECT_EQ(TempDir::read("again.zr5"), TempDir::read(factory(f))) << f;
    }
}

TEST_F(ChannelCsv, RandomImagesComeBackUnchanged) {
    // A fixed seed gives the same images in each run, so the number in a failure message is enough
    // to find the image again.
    std::mt19937 rng(57);
    for (int i = 0; i < 40; ++i) {
        BlockImage img = randomImage(rng);
        auto p = std::make_unique<Personality>();
        std::memcpy(p->image, img.data(), imageSize);
        p->misc.defaultSplit = 0.0;
        p->extractImage();
        // Gives -99.9 to 99.9 in steps of 0.1. The cast to int comes before the subtraction
        // because the generator's result is unsigned, and 0 - 999 would wrap round.
        p->misc.defaultSplit = double(int(rng() % 1999) - 999) / 10.0;
        ASSERT_EQ(ctl::saveFile("random.zr5", *p), WriteResult::Written);
        expectRoundTrip("random.zr5", "random image " + std::to_string(i));
    }
}

TEST_F(ChannelCsv, EditedCellsReachTheFile) {
    groupedBase();
    std::string t = withCell(table, 2, "rx_mhz", "151.25");
    t = withCell(t, 2, "tag", "yard 3");
    // The tones below depend on this cell: with sub-audio none, only Off is accepted for decode
    // and encode.
    t = withCell(t, 2, "subaudio", "ctcss");
    t = withCell(t, 2, "decode", "67");
    t = withCell(t, 2, "encode", "254.1");
    t = withCell(t, 2, "power", "L");
    // Row 7 is channel 8, the third channel of group 2. The priority is kept as the channel
    // number, so groupPriority[1] has to be 8 and not 3.
    t = withCell(t, 7, "priority", "yes");
    writeText("edit.csv", t);
    // Without -o the import writes back into base.zr5, which is why that file is loaded next.
    CtlRun im = runCtl({"import", "base.zr5", "edit.csv"});
    ASSERT_EQ(im.status, 0) << im.err;
    auto p = std::make_unique<Personality>();
    ASSERT_EQ(ctl::loadFile("base.zr5", *p), DataFileResult::Read);
    const Channel& c = p->channels.channel[2];
    EXPECT_DOUBLE_EQ(c.rxFreq, 151.25);
    EXPECT_NEAR(c.txFreq, 146.075, 1e-9);   // the transmit frequency stays as given
    // The tag was given as "yard 3": it is stored in capitals and filled up with spaces to 8
    // characters.
    EXPECT_EQ(std::string(c.tag, 8), "YARD 3  ");
    EXPECT_EQ(c.subAudio, subCtcss);
    // Compares the low seven bits only; 67 is tone number 1 and 254.1 is number 50.
    EXPECT_EQ(c.decTone & 0x7F, 1);
    EXPECT_EQ(c.encTone & 0x7F, 50);
    EXPECT_EQ(c.modeBits & 0x04, 0x04);
    EXPECT_EQ(p->channels.groupPriority[1], 8);
    // checkFreq takes a pointer, so it gets a copy. The step code stored with the channel has to
    // be the one for the new frequency, not the one left from 146.075.
    double f = 151.25;
    EXPECT_EQ(c.rxStep(), p->hardware.checkFreq(&f));
}

TEST_F(ChannelCsv, BadCellsAreReportedAndNothingIsWritten) {
    groupedBase();
    struct Case {
        const char* what;
        int row;           // -1: the text below replaces the table
        const char* column;
        const char* value;
        const char* expect; // the whole message line
    } cases[] = {
        {"above the band", 0, "rx_mhz", "180", "in.csv:2: rx_mhz: 180.00000 outside the VHF band, 134.00000 to 174.00000 MHz"},
        {"off the step", 0, "tx_mhz", "150.0031", "in.csv:2: tx_mhz: 150.00310 is not on a channel step of 5,6.25kHz (next: 150.00500)"},
        {"no number", 1, "rx_mhz", "150,5", "in.csv:3: rx_mhz: \"150,5\" is not a frequency in MHz (decimal digits with a decimal point only)"},
        {"tag character", 3, "tag", "A#B", "in.csv:5: tag: the radio cannot show the character '#'"},
        {"long tag", 3, "tag", "NINECHARS", "in.csv:5: tag: longer than 8 characters"},
        {"no such tone", 4, "decode", "67.1", "in.csv:6: decode: \"67.1\" is no tone without sub-audio (only Off)"},
        {"sub-audio name", 4, "subaudio", "pl", "in.csv:6: subaudio: \"pl\" is not none, ctcss or dcs"},
        {"wrong group", 6, "group", "1", "in.csv:8: group: channel 7 belongs to group 2 in this file"},
        {"channel not in use", 6, "channel", "29", "in.csv:8: channel: channel 29 is not in use (the groups hold 28 channels)"},
        {"twice", 6, "channel", "6", "in.csv:8: channel: channel 6 is already on line 7"},
        {"first channel", 0, "enabled", "no", "in.csv:2: enabled: channel 1 cannot be disabled"},
        {"flag word", 2, "tot", "maybe", "in.csv:4: tot: \"maybe\" is not yes or no"},
        {"byte", 2, "mode_bits", "0x100", "in.csv:4: mode_bits: \"0x100\" is not a byte (0x00 to 0xFF)"},
        {"squelch", 2, "squelch", "+9", "in.csv:4: squelch: \"+9\" is not a squelch offset from -7 to +7"},
        {"scan", 2, "scan", "X", "in.csv:4: scan: \"X\" is not -, D, U or B"},
        {"short row", -1, nullptr, "channel,tag\r\n1\r\n", "in.csv:2: 1 fields where the header has 2"},
        {"open quote", -1, nullptr, "channel,tag\r\n1,\"OPEN\r\n", "in.csv:2: a quoted field is never closed"},
        {"no channel column", -1, nullptr, "tag\r\nA\r\n", "in.csv:1: channel: no channel column"},
    };
    for (auto& c : cases) {
        std::string text = c.row >= 0 ? withCell(table, c.row, c.column, c.value) : c.value;
        writeText("in.csv", text);
        CtlRun im = runCtl({"import", "base.zr5", "in.csv"});
        EXPECT_EQ(im.status, ctl::exitUsage) << c.what;
        // The line end is part of the search, so a message with more text after it does not match.
        // Other messages may stand beside it.
        EXPECT_NE(im.err.find(std::string(c.expect) + "\n"), std::string::npos) << c.what << ":\n" << im.err;
        EXPECT_EQ(TempDir::read("base.zr5"), base) << c.what;
        // With a separate output the base file could not show a partial write, so here the output
        // file must not exist at all.
        CtlRun other = runCtl({"import", "base.zr5", "in.csv", "-o", "other.zr5"});
        EXPECT_EQ(other.status, ctl::exitUsage) << c.what;
        EXPECT_FALSE(exists("other.zr5")) << c.what;
    }
}

TEST_F(ChannelCsv, EveryErrorOfTheTextAtOnce) {
    groupedBase();
    std::string t = withCell(table, 0, "rx_mhz", "200");
    t = withCell(t, 1, "tag", "A!");
    t = withCell(t, 1, "width", "X");
    t = withCell(t, 5, "priority", "yes");
    t = withCell(t, 6, "priority", "yes");
    writeText("in.csv", t);
    CtlRun im = runCtl({"import", "base.zr5", "in.csv"});
    EXPECT_EQ(im.status, ctl::exitUsage);
    EXPECT_EQ(im.err, "in.csv:2: rx_mhz: 200.00000 outside the VHF band, 134.00000 to 174.00000 MHz\n"
                      "in.csv:3: tag: the radio cannot show the character '!'\n"
                      "in.csv:3: width: \"X\" is not W or N\n"
                      "in.csv:8: priority: group 2 already has its priority channel on line 7\n"
                      "qm57ctl: nothing written\n");
    EXPECT_EQ(TempDir::read("base.zr5"), base);
}

TEST_F(ChannelCsv, ASubsetOfRowsLeavesTheOthers) {
    groupedBase();
    // Row 9 is channel 10. Once it is the only row left it becomes row 0, so the edit addresses it
    // as that.
    writeText("in.csv", withCell(onlyRows(table, {9}), 0, "rx_mhz", "160.0"));
    ASSERT_EQ(runCtl({"import", "base.zr5", "in.csv", "-o", "out"}).status, 0);
    // The output name was given as "out" with no extension, and the import added ".ZR5" to it.
    CtlRun d = runCtl({"diff", "base.zr5", "out.ZR5"});
    EXPECT_EQ(d.status, ctl::exitDiffer);
    // One line of difference shows that the 27 channels missing from the table, and the transmit
    // frequency of this one, kept their values.
    EXPECT_EQ(d.out, "channel 10 rx_mhz: 146.25000 -> 160.00000\n");
}

namespace {

// A failed load is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The caller gets an object in either case, never null.
std::unique_ptr<ctl::Personality> loaded(const std::string& file) {
    auto p = std::make_unique<ctl::Personality>();
    EXPECT_EQ(ctl::loadFile(file, *p), DataFileResult::Read) << file;
    return p;
}

// The newline is let through because it ends the messages. Bytes from 0x80 up pass as well, so
// UTF-8 text is accepted; the unsigned type matters here, since as signed chars they would be
// negative and count as below 0x20.
bool hasControlBytes(const std::string& s) {
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    return false;
}

} // namespace

// Channel, group, code and frequencies are decimal (a leading zero is no
// octal, 0x no hexadecimal, no exponent); the byte columns keep the
// export's hexadecimal form. Spaces around any value are trimmed; other
// white space and NUL are refused with the column and the reason.
TEST_F(ChannelCsv, NumbersAreDecimalAndBytesHexadecimal) {
    groupedBase();
    {
        // Every signalling code 1..10 is defined with the SUBSIG unit.
        auto p = loaded("base.zr5");
        p->option.subCpu = cpuSubsig;
        ASSERT_EQ(ctl::saveFile("base.zr5", *p), WriteResult::Written);
        // Both copies must follow the changed file: the refused cases compare base.zr5 with base,
        // and the edits start from table.
        base = TempDir::read("base.zr5");
        table = ctl::exportChannels(*p);
    }
    struct Taken {
        int row;
        const char* column;
        const char* value;
        int channel; // the channel the row means
        // An extra check on the decoded channel; nullptr where it is enough that the row reached
        // the right channel.
        std::function<bool(const Channel&)> holds;
    } taken[] = {
        {9, "channel", "010", 10, nullptr},
        {6, "channel", " 7 ", 7, nullptr},
        {6, "channel", "0007", 7, nullptr},
        {6, "group", "02", 7, nullptr},
        {6, "group", " 2", 7, nullptr},
        {2, "code", "07", 3, [](const Channel& c) { return c.code() == 7; }},
        {2, "code", " 10 ", 3, [](const Channel& c) { return c.code() == 10; }},
        {2, "rx_mhz", "0151.25", 3, [](const Channel& c) { return c.rxFreq == 151.25; }},
        {2, "rx_mhz", "  151.25 ", 3, [](const Channel& c) { return c.rxFreq == 151.25; }},
        {2, "rx_mhz", "151", 3, [](const Channel& c) { return c.rxFreq == 151.0; }},
        {2, "tx_mhz", "151.2500000", 3, [](const Channel& c) { return std::fabs(c.txFreq - 151.25) < 1e-9; }},
        {2, "mode_bits", " 0x4c ", 3, [](const Channel& c) { return (c.modeBits & 0xC0) == 0x40; }},
        {2, "tuning", "0 0  0 0 0 0", 3, nullptr},
    };
    for (auto& t : taken) {
        std::string what = std::string(t.column) + " \"" + t.value + "\"";
        // The tag marks the channel that the row ended up in, whichever way its number was read.
        std::string text = withCell(withCell(table, t.row, t.column, t.value), t.row, "tag", "TAKEN");
        writeText("in.csv", text);
        CtlRun im = runCtl({"import", "base.zr5", "in.csv", "-o", "out.zr5"});
        ASSERT_EQ(im.status, 0) << what << ": " << im.err;
        auto p = loaded("out.zr5");
        // Looks at all 28 channels: exactly one may carry the tag. If "010" on row 9 were taken as
        // octal, it would mean channel 8 and not channel 10.
        for (int n = 1; n <= 28; ++n)
            EXPECT_EQ(std::string(p->channels.channel[n - 1].tag) == "TAKEN   ", n == t.channel) << what << ": channel " << n;
        if (t.holds) {
            EXPECT_TRUE(t.holds(p->channels.channel[t.channel - 1])) << what;
        }
        // Removed so that the next case cannot pass by reading the output of this one.
        std::remove("out.zr5");
    }

    using namespace std::string_literals;
    // The hint is added when the form of a number is wrong. A well-formed number out of range,
    // such as channel 0 or group 11, is reported without it.
    const std::string digits = "(decimal digits only)", point = "(decimal digits with a decimal point only)";
    struct Refused {
        int row;
        const char* column;
        // A std::string and not a C string, because some values hold a NUL byte, which would end a
        // C string early.
        std::string value;
        std::string message; // after "in.csv:LINE: "
    } refused[] = {
        {9, "channel", "0x0A", "channel: \"0x0A\" is not a channel number " + digits},
        {9, "channel", "1e1", "channel: \"1e1\" is not a channel number " + digits},
        {9, "channel", "+10", "channel: \"+10\" is not a channel number " + digits},
        {9, "channel", "\t10", "channel: \"\\t10\" is not a channel number (it holds white space)"},
        {9, "channel", "10\n", "channel: \"10\\n\" is not a channel number (it holds white space)"},
        {9, "channel", "1 0", "channel: \"1 0\" is not a channel number (it holds white space)"},
        {0, "channel", "1\0"s, "channel: \"1\\x00\" is not a channel number (it holds a NUL byte)"},
        {0, "channel", "0", "channel: \"0\" is not a channel number"},
        {6, "group", "0x2", "group: \"0x2\" is not a group from 1 to 10 " + digits},
        {6, "group", "2.0", "group: \"2.0\" is not a group from 1 to 10 " + digits},
        {6, "group", "11", "group: \"11\" is not a group from 1 to 10"},
        {2, "code", "0x3", "code: \"0x3\" is not a signalling code from 1 to 10 or - " + digits},
        {2, "code", "1e1", "code: \"1e1\" is not a signalling code from 1 to 10 or - " + digits},
        {2, "code", "\v3", "code: \"\\x0B3\" is not a signalling code from 1 to 10 or - (it holds white space)"},
        {2, "rx_mhz", "0x92", "rx_mhz: \"0x92\" is not a frequency in MHz " + point},
        {2, "rx_mhz", "1.5125e2", "rx_mhz: \"1.5125e2\" is not a frequency in MHz " + point},
        {2, "rx_mhz", "inf", "rx_mhz: \"inf\" is not a frequency in MHz " + point},
        {2, "rx_mhz", "151.25.0", "rx_mhz: \"151.25.0\" is not a frequency in MHz " + point},
        {2, "rx_mhz", ".5", "rx_mhz: \".5\" is not a frequency in MHz " + point},
        {2, "tx_mhz", "151.25\0"s, "tx_mhz: \"151.25\\x00\" is not a frequency in MHz (it holds a NUL byte)"},
        {2, "tx_mhz", "151\t.25", "tx_mhz: \"151\\t.25\" is not a frequency in MHz (it holds white space)"},
        {2, "mode_bits", "31", "mode_bits: \"31\" is not a byte (0x00 to 0xFF)"},
        {2, "mode_bits", "017", "mode_bits: \"017\" is not a byte (0x00 to 0xFF)"},
        {2, "mode_bits", "0x1FF", "mode_bits: \"0x1FF\" is not a byte (0x00 to 0xFF)"},
        {2, "tuning", "0x00 00 00 00 00 00", "tuning: \"0x00 00 00 00 00 00\" is not six hexadecimal bytes"},
        {2, "tuning", "00\t00 00 00 00 00", "tuning: \"00\\t00 00 00 00 00\" is not six hexadecimal bytes"},
    };
    for (auto& r : refused) {
        writeText("in.csv", withCell(table, r.row, r.column, r.value));
        CtlRun im = runCtl({"import", "base.zr5", "in.csv"});
        EXPECT_EQ(im.status, ctl::exitUsage) << r.message;
        std::string line = "in.csv:" + std::to_string(r.row + 2) + ": " + r.message + "\n";
        EXPECT_NE(im.err.find(line), std::string::npos) << "wanted " << line << "got:\n" << im.err;
        // The refused values hold tabs, newlines, a vertical tab and NULs, and the messages quote
        // them, so each has to come out escaped.
        EXPECT_FALSE(hasControlBytes(im.err)) << r.message;
        EXPECT_EQ(TempDir::read("base.zr5"), base) << r.message;
    }
}

namespace {

// A table as a spreadsheet with a decimal comma saves it: a byte-order
// mark, semicolons, numbers with a decimal comma and without trailing
// zeros or a leading plus, DCS codes without their leading zero, CR line
// ends, empty rows and rows of empty cells, and a column of its own.
std::string asSpreadsheet(const std::string& table) {
    // The text goes through the real parser, so quoted cells are split correctly before they are
    // written in the other dialect.
    csv::Result r = csv::parse(table);
    std::string out = "\xEF\xBB\xBF";
    const auto& head = r.records[0].fields;
    auto column = [&](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
    // The positions come from the original header and hold for the longer rows too, because the
    // extra column is added at the end.
    std::size_t rx = column("rx_mhz"), tx = column("tx_mhz"), sub = column("subaudio"), squelch = column("squelch");
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        std::vector<std::string> f = r.records[i].fields;
        f.push_back(i == 0 ? "Notes" : "seen " + std::to_string(i));
        if (i > 0) {
            for (std::size_t c : {rx, tx}) {
                std::string& v = f[c];
                // Zeros are dropped only behind a decimal point; otherwise 150 would become 15.
                // "151.25000" turns into "151,25", and "146.00000" into "146" after the bare point
                // is removed.
                if (v.find('.') != std::string::npos) {
                    while (v.back() == '0') v.pop_back();
                    if (v.back() == '.') v.pop_back();
                }
                std::replace(v.begin(), v.end(), '.', ',');
            }
            // Limited to DCS rows, where "023" becomes "23". The size check in the loop keeps the
            // last digit, so a lone "0" would survive.
            if (f[sub] == "dcs")
                for (const char* name : {"decode", "encode"}) {
                    std::string& v = f[column(name)];
                    while (v.size() > 1 && v[0] == '0') v.erase(0, 1);
                }
            if (f[squelch][0] == '+') f[squelch].erase(0, 1);
        }
        std::string line;
        for (std::size_t c = 0; c < f.size(); ++c) {
            // Quotes are needed where a semicolon would split the field, and they keep trailing
            // spaces inside the cell. A decimal comma needs none, since the comma is not the
            // separator here.
            bool quote = f[c].find_first_of(";\"") != std::string::npos || (!f[c].empty() && f[c].back() == ' ');
            line += (c ? ";" : "") + (quote ? "\"" + f[c] + "\"" : f[c]);
        }
        out += line + "\r";
        // Puts an empty row and a row of nothing but empty cells in the middle of the table, after
        // channel 3, where the import has to skip them and go on. One semicolon fewer than there
        // are fields gives the full number of cells.
        if (i == 3) out += "\r" + std::string(f.size() - 1, ';') + "\r";
    }
    return out;
}

} // namespace

TEST_F(ChannelCsv, TheSpreadsheetDialectReadsAsThePlainTable) {
    groupedBase();
    // These edits give the dialect something to alter: frequencies with trailing zeros, DCS codes
    // with a leading zero, a tone with a decimal point and a squelch value with a plus.
    std::string t = withCell(table, 2, "rx_mhz", "151.25");
    t = withCell(t, 2, "subaudio", "dcs");
    t = withCell(t, 2, "decode", "023");
    t = withCell(t, 2, "encode", "071");
    t = withCell(t, 4, "subaudio", "ctcss");
    t = withCell(t, 4, "decode", "67.0");
    t = withCell(t, 4, "tx_mhz", "146.52");
    t = withCell(t, 5, "squelch", "+3");
    t = withCell(t, 5, "tag", "A(B)");
    writeText("plain.csv", t);
    writeText("sheet.csv", asSpreadsheet(t));
    CtlRun plain = runCtl({"import", "base.zr5", "plain.csv", "-o", "plain.zr5"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    CtlRun sheet = runCtl({"import", "base.zr5", "sheet.csv", "-o", "sheet.zr5"});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    EXPECT_EQ(sheet.err, "sheet.csv:1: warning: unknown columns ignored: \"Notes\"\n");
    // Guards the next comparison, which would also hold if both imports had changed nothing.
    EXPECT_NE(TempDir::read("plain.zr5"), base);
    EXPECT_EQ(TempDir::read("sheet.zr5"), TempDir::read("plain.zr5"));
    auto p = loaded("sheet.zr5");
    EXPECT_EQ(p->channels.channel[2].decTone, 1);   // "023"
    EXPECT_EQ(p->channels.channel[2].rxFreq, 151.25);
    // The low four bits of this byte hold the squelch offset, written as "+3" in one file and as
    // "3" in the other.
    EXPECT_EQ(p->channels.channel[5].tuning[1] & 0x0F, 3);

    // The names of unknown columns, in one line, escaped.
    writeText("cols.csv", "channel,colour,\"\x1B]0;x\x07\",tag,notes\r\n1,red,,CHAN-001,\r\n");
    CtlRun cols = runCtl({"import", "base.zr5", "cols.csv", "-o", "cols.zr5"});
    EXPECT_EQ(cols.status, 0) << cols.err;
    // The known columns channel and tag are not listed. Of the odd name only its two control bytes
    // are escaped, the printable part stays, and the import still succeeds.
    EXPECT_EQ(cols.err, "cols.csv:1: warning: unknown columns ignored: \"colour\", \"\\x1B]0;x\\x07\", \"notes\"\n");
}

// Text from the file or the command line reaches the terminal with its
// control bytes escaped, and a character is quoted whole.
TEST_F(ChannelCsv, ControlBytesInCellsAndNamesAreEscaped) {
    groupedBase();
    // The literals are split because a hexadecimal escape runs on as long as hexadecimal digits
    // follow: "\x1Bc" in one piece would take the c as a third digit, and so would the B after
    // "\x84".
    writeText("in.csv", withCell(withCell(table, 1, "tx_inhibit", "\x1B" "c\x1B[2J"), 2, "tag", "\xC3\x84" "B"));
    CtlRun im = runCtl({"import", "base.zr5", "in.csv"});
    EXPECT_EQ(im.status, ctl::exitUsage);
    EXPECT_EQ(im.err, "in.csv:3: tx_inhibit: \"\\x1Bc\\x1B[2J\" is not yes or no\n"
                      "in.csv:4: tag: the radio cannot show the character '\xC3\x84'\n"
                      "qm57ctl: nothing written\n");
    std::string name = "in\x1B[31m.csv";
    CtlRun missing = runCtl({"import", "base.zr5", name});
    EXPECT_EQ(missing.err, "qm57ctl: Problem opening file in\\x1B[31m.csv\n");
    // A lone 0x9B is not valid UTF-8 and is escaped, while the two-byte letter in the name below
    // is valid and stays as it is.
    CtlRun file = runCtl({"show", "\x9B" "31m"});
    EXPECT_EQ(file.err, "qm57ctl: Problem opening file \\x9B31m.ZR5\n");

    // A data file's own name, in info and in the report's header.
    std::string odd = "b\x1B[2J\xC3\xA9.zr5";
    TempDir::write(odd, base);
    CtlRun info = runCtl({"info", odd});
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "File:        b\\x1B[2J\xC3\xA9.zr5");
    CtlRun show = runCtl({"show", odd});
    // The report does not escape as info does: the ESC byte appears as an inverted question mark
    // (C2 BF in UTF-8), and the J after it in lower case.
    EXPECT_NE(show.out.find("File Name: b\xC2\xBF[2j\xC3\xA9.zr5"), std::string::npos) << show.out.substr(0, 400);
    for (const CtlRun* r : {&info, &show}) EXPECT_FALSE(hasControlBytes(r->out));
}

namespace {

struct Spawned {
    // Stays -1 as well when the fork or the wait fails, so such a run cannot be taken for a normal
    // exit.
    int status = -1;
    std::string err;
};

// Runs the program itself with at most `limit` bytes of address space:
// what it writes to standard error and how it ended (-1 for a signal, as
// when an allocation past the limit fails).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerBuild = true;
#else
constexpr bool sanitizerBuild = false;
#endif

Spawned runLimited(const std::vector<std::string>& args, rlim_t limit) {
    std::string prog = std::string(QM57_BUILD_DIR) + "/qm57ctl";
    // The pointers refer to prog and to the strings in args, which both live until the function
    // returns. The list is built before the fork and ends with the null pointer execv needs.
    std::vector<char*> argv{prog.data()};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Spawned s;
    pid_t pid = fork();
    if (pid == 0) {
        // A sanitizer build reserves terabytes of shadow memory at start:
        // there only the output's bounds are checked.
        if (sanitizerBuild) limit = RLIM_INFINITY;
        // Sets the soft and the hard limit alike; both stay in force across execv, so they bind
        // the program itself.
        struct rlimit rl{limit, limit};
        // err.txt is truncated at each run, so messages of an earlier case are not read again.
        int out = open("/dev/null", O_WRONLY), err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (setrlimit(RLIMIT_AS, &rl) == 0 && out >= 0 && err >= 0 && dup2(out, 1) == 1 && dup2(err, 2) == 2)
            execv(prog.c_str(), argv.data());
        // Reached only if a step before failed or execv returned. The status 127 then differs from
        // the one the test expects.
        _exit(127);
    }
    int st = 0;
    if (pid > 0 && waitpid(pid, &st, 0) == pid) s.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    s.err = TempDir::readText("err.txt");
    return s;
}

// `head`, then `row` over and over, to `size` bytes.
std::string filled(const std::string& head, const std::string& row, std::size_t size) {
    // Only whole rows are added, so the result may end a little short of size but never in the
    // middle of a row.
    std::string t = head;
    while (t.size() + row.size() <= size) t += row;
    return t;
}

} // namespace

// The largest text import takes, made of errors in every way: the
// program does with a small multiple of the text's memory, and it lists
// the first errors and counts the others.
TEST_F(ChannelCsv, ATableOfErrorsTakesBoundedMemoryAndOutput) {
    groupedBase();
    // 4 MiB, that is 4194304 bytes. Cases with a closing piece reserve room for it: ",x\n" has
    // three bytes, hence size - 3.
    const std::size_t size = 4u << 20;
    struct Case {
        const char* what;
        std::string text;
        // False for texts that hold few errors in spite of their size: the empty rows are skipped,
        // for example, and just the last row with channel 0 is wrong.
        bool counted; // more errors than are listed
    } cases[] = {
        {"bad rows", filled("channel,tag,rx_mhz\r\n", "x\x1B,A!,0x92\r\n", size), true},
        {"short rows", filled("channel,tag\r\n", "1\r\n", size), true},
        {"one wide row", filled("channel\r\n", ",", size), false},
        {"a wide header", std::string(size, ','), false},
        {"rows of 255 fields", filled("channel\r\n", "1" + std::string(254, ',') + "\r\n", size), true},
        {"one long cell", filled("channel,tag\r\n", "A", size - 3) + ",x\n", false},
        {"long quoted cells", filled("tag,channel\r\n", "\"" + std::string(50000, 'Q') + "\",y\r\n", size), true},
        {"empty rows", filled("channel\r\n", "\r\n,\r\n", size - 4) + "0\r\n", false},
    };
    for (auto& c : cases) {
        ASSERT_LE(c.text.size(), size) << c.what;
        writeText("big.csv", c.text);
        // The text is read whole; memory besides it is small.
        Spawned r = runLimited({"import", "base.zr5", "big.csv"}, 64u << 20);
        // A run that dies from a signal gives -1, so this status also shows that the program got
        // by with 64 MiB, sixteen times the size of the text.
        EXPECT_EQ(r.status, ctl::exitUsage) << c.what << "\n" << r.err.substr(0, 2000);
        std::vector<std::string> lines;
        // Each step finds the next line end and starts again behind it; text after the last
        // newline is not counted as a line.
        for (std::size_t s = 0, e; (e = r.err.find('\n', s)) != std::string::npos; s = e + 1)
            lines.push_back(r.err.substr(s, e - s));
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.back(), "qm57ctl: nothing written") << c.what;
        // The two lines beyond the listed errors are the one that counts the rest and the closing
        // "nothing written".
        EXPECT_LE(lines.size(), ctl::maxListedErrors + 2) << c.what;
        // Messages have to shorten what they quote: one case has a cell of about 4 MiB, and
        // another has cells of 50000 characters.
        EXPECT_LT(r.err.size(), 16u << 10) << c.what;
        EXPECT_FALSE(hasControlBytes(r.err)) << c.what;
        if (c.counted) {
            // An ASSERT, because the next line indexes lines at maxListedErrors and needs that
            // element to exist.
            ASSERT_EQ(lines.size(), ctl::maxListedErrors + 2) << c.what;
            EXPECT_EQ(lines[ctl::maxListedErrors].rfind("big.csv: and ", 0), 0u) << lines[ctl::maxListedErrors];
        }
        EXPECT_EQ(TempDir::read("base.zr5"), base) << c.what;
    }
}
