// Export and import of the channel table: a table read back changes no
// byte, and every value the row editor would not take is reported with its
// line and column while the file stays as it was.
#include "ctl/channel_csv.h"

#include "core/channel.h"
#include "core/misc.h"
#include "core/datafile.h"
#include "support/block_image.h"
#include "support/ctl_fixture.h"

#include <cstring>
#include <fstream>
#include <random>

namespace {

void writeText(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

} // namespace

class ChannelCsv : public CtlTest {
protected:
    // A file saved as the screens save it, and the same file after an
    // export and an import of its own table.
    void expectRoundTrip(const std::string& file, const std::string& what) {
        ASSERT_EQ(ctl::loadFile(file), DataFileResult::Read) << what;
        ASSERT_EQ(ctl::saveFile("saved.zr5"), WriteResult::Written) << what;
        CtlRun ex = runCtl({"export", "--force", "saved.zr5", "-o", "table.csv"});
        ASSERT_EQ(ex.status, 0) << what << ex.err;
        CtlRun im = runCtl({"import", "--force", "saved.zr5", "table.csv", "-o", "back.zr5"});
        ASSERT_EQ(im.status, 0) << what << im.err;
        auto a = TempDir::read("saved.zr5"), b = TempDir::read("back.zr5");
        ASSERT_EQ(a.size(), dataFileSize) << what;
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << what << ": byte " << i << " changed";
    }

    // Three groups of 5, 20 and 3 channels over the VHF factory file.
    void groupedBase() {
        ASSERT_EQ(ctl::loadFile(factory("defaultv.zr5")), DataFileResult::Read);
        std::memset(channels.groupSize, 0, sizeof channels.groupSize);
        channels.groupSize[0] = 5;
        channels.groupSize[1] = 20;
        channels.groupSize[2] = 3;
        totalChans = 28;
        for (int n = 1; n <= 28; ++n) {
            Channel& c = channels.channel[n - 1];
            c.status = statusEnabled;
            c.rxFreq = c.txFreq = 146.0 + n * 0.025;   // on the 5 kHz grid of step code 0
        }
        ASSERT_EQ(ctl::saveFile("base.zr5"), WriteResult::Written);
        base = TempDir::read("base.zr5");
        CtlRun ex = runCtl({"export", "base.zr5"});
        ASSERT_EQ(ex.status, 0) << ex.err;
        table = ex.out;
    }
    std::vector<unsigned char> base;
    std::string table;
};

TEST_F(ChannelCsv, FactoryFilesComeBackUnchanged) {
    for (const char* f : {"defaultv.zr5", "defaultu.zr5"}) expectRoundTrip(factory(f), f);
    // The factory files themselves are what a save writes.
    for (const char* f : {"defaultv.zr5", "defaultu.zr5"}) {
        ASSERT_EQ(ctl::loadFile(factory(f)), DataFileResult::Read);
        ASSERT_EQ(ctl::saveFile("again.zr5"), WriteResult::Written);
        EXPECT_EQ(TempDir::read("again.zr5"), TempDir::read(factory(f))) << f;
    }
}

TEST_F(ChannelCsv, RandomImagesComeBackUnchanged) {
    std::mt19937 rng(57);
    for (int i = 0; i < 40; ++i) {
        BlockImage img = randomImage(rng);
        std::memcpy(eepromData, img.data(), imageSize);
        misc.defaultSplit = 0.0;
        personality().extractImage();
        misc.defaultSplit = double(int(rng() % 1999) - 999) / 10.0;
        ASSERT_EQ(ctl::saveFile("random.zr5"), WriteResult::Written);
        expectRoundTrip("random.zr5", "random image " + std::to_string(i));
    }
}

TEST_F(ChannelCsv, EditedCellsReachTheFile) {
    groupedBase();
    std::string t = withCell(table, 2, "rx_mhz", "151.25");
    t = withCell(t, 2, "tag", "yard 3");
    t = withCell(t, 2, "subaudio", "ctcss");
    t = withCell(t, 2, "decode", "67");
    t = withCell(t, 2, "encode", "254.1");
    t = withCell(t, 2, "power", "L");
    t = withCell(t, 7, "priority", "yes");
    writeText("edit.csv", t);
    CtlRun im = runCtl({"import", "base.zr5", "edit.csv"});
    ASSERT_EQ(im.status, 0) << im.err;
    ASSERT_EQ(ctl::loadFile("base.zr5"), DataFileResult::Read);
    const Channel& c = channels.channel[2];
    EXPECT_DOUBLE_EQ(c.rxFreq, 151.25);
    EXPECT_NEAR(c.txFreq, 146.075, 1e-9);   // the transmit frequency stays as given
    EXPECT_EQ(std::string(c.tag, 8), "YARD 3  ");
    EXPECT_EQ(c.subAudio, subCtcss);
    EXPECT_EQ(c.decTone & 0x7F, 1);
    EXPECT_EQ(c.encTone & 0x7F, 50);
    EXPECT_EQ(c.modeBits & 0x04, 0x04);
    EXPECT_EQ(channels.groupPriority[1], 8);
    double f = 151.25;
    EXPECT_EQ(c.rxStep(), hardware.checkFreq(&f));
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
        {"no number", 1, "rx_mhz", "150,5", "in.csv:3: rx_mhz: \"150,5\" is not a frequency in MHz"},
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
        {"unknown column", -1, nullptr, "channel,colour\r\n1,red\r\n", "in.csv:1: colour: unknown column"},
        {"short row", -1, nullptr, "channel,tag\r\n1\r\n", "in.csv:2: 1 fields where the header has 2"},
        {"open quote", -1, nullptr, "channel,tag\r\n1,\"OPEN\r\n", "in.csv:2: a quoted field is never closed"},
        {"no channel column", -1, nullptr, "tag\r\nA\r\n", "in.csv:1: channel: no channel column"},
    };
    for (auto& c : cases) {
        std::string text = c.row >= 0 ? withCell(table, c.row, c.column, c.value) : c.value;
        writeText("in.csv", text);
        CtlRun im = runCtl({"import", "base.zr5", "in.csv"});
        EXPECT_EQ(im.status, ctl::exitUsage) << c.what;
        EXPECT_NE(im.err.find(std::string(c.expect) + "\n"), std::string::npos) << c.what << ":\n" << im.err;
        EXPECT_EQ(TempDir::read("base.zr5"), base) << c.what;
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
    writeText("in.csv", withCell(onlyRows(table, {9}), 0, "rx_mhz", "160.0"));
    ASSERT_EQ(runCtl({"import", "base.zr5", "in.csv", "-o", "out"}).status, 0);
    CtlRun d = runCtl({"diff", "base.zr5", "out.ZR5"});
    EXPECT_EQ(d.status, ctl::exitDiffer);
    EXPECT_EQ(d.out, "channel 10 rx_mhz: 146.25000 -> 160.00000\n");
}
