/*
 * Runs the program's one-time start against a scripted console, first with no defaults file
 * present and then beside a copied factory file. The tests queue key presses and screen readings
 * before calling oneTimeStart, which consumes them while it runs. Two further tests check that the
 * shipped default files read and write back unchanged, and that the delay calibration gives a
 * plausible count.
 */
#include "support/screens_fixture.h"
#include "app/globals.h"
#include "app/startup.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "radio/files.h"
#include "platform/clock.h"
#include "support/tempdir.h"
#include "support/tui_fixture.h"

#include <cstring>

namespace {

namespace keys = platform::keys;
using Bytes = std::vector<unsigned char>;

class StartUp : public TuiTest, public FreshScreens {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        // The start clears this global, so it must be set again before each test.
        firstRun = 1;
        // Zero here lets the first test prove that the start itself calibrated the delay.
        platform::setDelayLoopsPerMs(0);
    }
    static void copyDefault(const char* name) {
        TempDir::write(name, TempDir::read(std::string(QM57_BUILD_DIR) + "/data/" + name));
    }
    TempDir dir;
};

TEST_F(StartUp, EmptyDirectoryShowsTheNoticeAndGoesOnWithDefaults) {
    // Makes the table differ from its defaults, so that the later check for 0 can show a reset.
    ws.channels.channel[4].status = 1;
    std::vector<std::string> lines;
    // Queued ahead of the Enter, so the rows are read while the notice is still on the screen.
    con.then([&] {
        for (int r = 9; r <= 12; ++r) lines.push_back(con.text(r, 22, 20));
    });
    con.key(keys::Enter);
    oneTimeStart(ws, channelsScreen);
    EXPECT_EQ(lines, (std::vector<std::string>{"Problem opening file", "    DEFAULTV.ZR5    ", "                    ",
                                               "   Press any key    "}));
    EXPECT_EQ(ws.currFile, "<NONE>");
    EXPECT_EQ(firstRun, 0);
    EXPECT_EQ(ws.channels.channel[4].status, 0); // the table was reset
    EXPECT_EQ(ws.channels.channel[0].status, 1);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 21.6);
    EXPECT_GT(platform::delayLoopsPerMs(), 0);
}

TEST_F(StartUp, BesideTheFactoryDefaultsLoadsThemSilently) {
    copyDefault("defaultv.zr5");
    // Starts from the other band, so the VHF values expected below can only come from the file.
    ws.hardware.band = bandUhf;
    ws.setBandDefaults(bandUhf);
    oneTimeStart(ws, channelsScreen); // "DEFAULTV.ZR5" finds "defaultv.zr5"
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
    EXPECT_TRUE(con.rowText(9).find("Problem") == std::string::npos);
    EXPECT_EQ(ws.hardware.band, bandVhf);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 22.05);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 0.0);
    EXPECT_EQ(ws.channels.totalChans, 200);
    EXPECT_STREQ(ws.channels.channel[199].tag, "CHAN-200");
    EXPECT_DOUBLE_EQ(ws.channels.channel[10].rxFreq, 150.0);
}

TEST_F(StartUp, FactoryDefaultFilesHoldTheirBands) {
    struct Case {
        const char* name;
        int band;
        double firstIf, split, freq;
    } cases[] = {{"DEFAULTV.ZR5", bandVhf, 22.05, 0.0, 150.0}, {"defaultu.zr5", bandUhf, 44.25, 5.0, 450.0}};
    for (const Case& c : cases) {
        copyDefault(c.name);
        ASSERT_EQ(discRead(ws, c.name), DataFileResult::Read) << c.name;
        // Kept before extract and format, because format writes over ws.image itself.
        Bytes image(ws.image, ws.image + imageSize);
        ws.extract(ws.image);
        EXPECT_EQ(ws.hardware.band, c.band);
        EXPECT_DOUBLE_EQ(ws.hardware.firstIf, c.firstIf);
        EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, c.split);
        EXPECT_DOUBLE_EQ(ws.channels.channel[77].txFreq, c.freq);
        ws.format(ws.image); // the shipped files read and write back unchanged
        EXPECT_EQ(Bytes(ws.image, ws.image + imageSize), image) << c.name;
    }
}

TEST(Calibration, CountsTurnsPerMillisecondOnARealClock) {
    platform::HeadlessConsole real(false);
    calibrateDelay();
    EXPECT_GT(platform::delayLoopsPerMs(), 1000); // any machine turns the loop faster than 1 MHz
}

} // namespace
