#include "app/globals.h"
#include "app/startup.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "radio/files.h"
#include "core/personality.h"
#include "support/tempdir.h"
#include "support/tui_fixture.h"

#include <cstring>

namespace {

namespace keys = platform::keys;
using Bytes = std::vector<unsigned char>;

class StartUp : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        personality() = Personality{};
        channelsScreen = ChannelsScreen{};
        currFile = "DEFAULTV.ZR5";
        firstRun = 1;
        count_1ms = 0;
    }
    static void copyDefault(const char* name) {
        TempDir::write(name, TempDir::read(std::string(QM57_BUILD_DIR) + "/data/" + name));
    }
    TempDir dir;
};

TEST_F(StartUp, EmptyDirectoryShowsTheNoticeAndGoesOnWithDefaults) {
    channels.channel[4].status = 1;
    std::vector<std::string> lines;
    con.then([&] {
        for (int r = 9; r <= 12; ++r) lines.push_back(con.text(r, 22, 20));
    });
    con.key(keys::Enter);
    oneTimeStart();
    EXPECT_EQ(lines, (std::vector<std::string>{"Problem opening file", "    DEFAULTV.ZR5    ", "                    ",
                                               "   Press any key    "}));
    EXPECT_EQ(currFile, "<NONE>");
    EXPECT_EQ(firstRun, 0);
    EXPECT_EQ(channels.channel[4].status, 0); // the table was reset
    EXPECT_EQ(channels.channel[0].status, 1);
    EXPECT_DOUBLE_EQ(hardware.refFreq, 21.6);
    EXPECT_GT(count_1ms, 0);
}

TEST_F(StartUp, BesideTheFactoryDefaultsLoadsThemSilently) {
    copyDefault("defaultv.zr5");
    hardware.band = bandUhf;
    personality().setBandDefaults(bandUhf);
    oneTimeStart(); // "DEFAULTV.ZR5" finds "defaultv.zr5"
    EXPECT_EQ(currFile, "DEFAULTV.ZR5");
    EXPECT_TRUE(con.rowText(9).find("Problem") == std::string::npos);
    EXPECT_EQ(hardware.band, bandVhf);
    EXPECT_DOUBLE_EQ(hardware.firstIf, 22.05);
    EXPECT_DOUBLE_EQ(misc.defaultSplit, 0.0);
    EXPECT_EQ(totalChans, 200);
    EXPECT_STREQ(channels.channel[199].tag, "CHAN-200");
    EXPECT_DOUBLE_EQ(channels.channel[10].rxFreq, 150.0);
}

TEST_F(StartUp, FactoryDefaultFilesHoldTheirBands) {
    struct Case {
        const char* name;
        int band;
        double firstIf, split, freq;
    } cases[] = {{"DEFAULTV.ZR5", bandVhf, 22.05, 0.0, 150.0}, {"defaultu.zr5", bandUhf, 44.25, 5.0, 450.0}};
    for (const Case& c : cases) {
        copyDefault(c.name);
        ASSERT_EQ(discRead(c.name), DataFileResult::Read) << c.name;
        Bytes image(eepromData, eepromData + imageSize);
        personality().extract(eepromData);
        EXPECT_EQ(hardware.band, c.band);
        EXPECT_DOUBLE_EQ(hardware.firstIf, c.firstIf);
        EXPECT_DOUBLE_EQ(misc.defaultSplit, c.split);
        EXPECT_DOUBLE_EQ(channels.channel[77].txFreq, c.freq);
        personality().format(eepromData); // the shipped files read and write back unchanged
        EXPECT_EQ(Bytes(eepromData, eepromData + imageSize), image) << c.name;
    }
}

TEST(Calibration, CountsTurnsPerMillisecondOnARealClock) {
    platform::HeadlessConsole real(false);
    calibrateDelay();
    EXPECT_GT(count_1ms, 1000); // any machine turns the loop faster than 1 MHz
}

} // namespace
