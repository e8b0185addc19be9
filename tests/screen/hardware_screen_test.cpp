// The "Hardware Parameters" screen and the band change.
#include "support/param_screen.h"

#include "params/hardware.h"

#include <gtest/gtest.h>

namespace {

// The title is read from row 5, column 5, and each value starts 21 characters into its item's
// text, as the expected strings below show.
const MenuPlace hwMenu{5, 5, 21};

// Tests queue their keys, clicks and then() callbacks first, run the screen once to work through
// them, and check ws and the copied text afterwards.
class HardwareScreenTest : public ParamScreenTest {
protected:
    void runHw() { run([&] { hardwareScreen.edit(); }); }
    // Privilege 1 opens items 2 to 12; without it only the band item can be chosen.
    void manufacturer() { ws.privilege = 1; }
};

TEST_F(HardwareScreenTest, ShowsEveryItemWithItsValue) {
    manufacturer();
    std::string title, items[12];
    // The text has to be copied while the screen is up, so the callback stores it and the
    // comparisons wait until runHw() has returned. itemRow() counts from 1, hence i + 1.
    con.then([&] {
        title = con.text(5, 5, 40);
        for (int i = 0; i < 12; ++i) items[i] = con.text(hwMenu.itemRow(i + 1), 7, 35);
    });
    runHw();
    EXPECT_NE(title.find("[Hardware Parameters]"), std::string::npos) << title;
    // Each string is the full 35 cells read: 21 for the label and 14 for the value, so the
    // trailing blanks are checked too.
    const char* expect[12] = {
        "Freq Band            VHF           ", "Ref XTAL             21.60MHz      ",
        "1st IF               22.05MHz      ", "Local Offset         Lower         ",
        "Chan Step            5,6.25kHz     ", "SQ Delay             0  msec       ",
        "SQ Release Time      0   msec      ", "Noise SQ Attack Time 0  msec       ",
        "Noise SQ Hysteresis  0             ", "DCS RX Data          Inverted      ",
        "DCS TX Data          Normal        ", "Scan PLL B Register  180           ",
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(items[i], expect[i]) << "item " << i + 1;
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(HardwareScreenTest, DealerCanChooseOnlyTheBand) {
    // The cast makes the char table entry comparable with the unsigned attributes read from the
    // screen.
    const uint8_t disabled = (uint8_t)menu1_atr[3];
    std::vector<uint8_t> attrs;
    std::string help;
    con.then([&] {
        for (int i = 1; i <= 12; ++i) attrs.push_back(con.attr(hwMenu.itemRow(i), 8));
        help = con.text(24, 0, 73);
    });
    // Down stays on the band; the other items' hot letters do nothing.
    con.key(keys::Down);
    // One hot letter for each of the eleven items 2 to 12.
    for (char c : std::string("XISDQNHRTP1")) press(c);
    runHw();
    EXPECT_NE(attrs.at(0), disabled);
    for (int i = 1; i < 12; ++i) EXPECT_EQ(attrs.at(size_t(i)), disabled) << "item " << i + 1;
    // 31 characters of help, 34 blanks and the 8 of "<RETURN>" make up the 73 cells read.
    EXPECT_EQ(help, "Change operating frequency band" + std::string(34, ' ') + "<RETURN>");
    EXPECT_TRUE(ws.hardware.injection == 0 && ws.hardware.sqDelay == 0 && ws.hardware.scanPllB == 180);
    EXPECT_EQ(ws.dataEdited, 0);

    // A manufacturer gets them all.
    manufacturer();
    // The first callback has already filled this vector, so without the clear the indexes below
    // would still refer to the dealer's attributes.
    attrs.clear();
    con.then([&] {
        for (int i = 1; i <= 12; ++i) attrs.push_back(con.attr(hwMenu.itemRow(i), 8));
    });
    runHw();
    for (int i = 1; i < 12; ++i) EXPECT_NE(attrs.at(size_t(i)), disabled) << "item " << i + 1;
}

TEST_F(HardwareScreenTest, SteppedItemsFollowTheirOrders) {
    manufacturer();
    // Each press moves the item one step, and after holds the text expected after each press. The
    // wraps differ: the delay goes from 31 back to 5, though 2 still steps to 3; the attack time
    // counts in units of 5 msec, so 13 gives 70, then 75, then 5; the hysteresis goes from 15 to
    // 0. On UHF the channel step stays at "5,6.25kHz" whatever the stored step set was.
    struct Case {
        char hot;
        int item, len;
        std::function<void()> from;
        std::vector<std::string> after;
    } cases[] = {
        {'I', 4, 5, [] {}, {"Upper", "Lower"}},
        {'S', 5, 14, [] {}, {"5,6.25,2.5kHz ", "5,6.25,1.25kHz", "5,6.25kHz     "}},
        {'S', 5, 14, [&] { ws.hardware.stepSet = 3; }, {"5,6.25kHz     "}},
        {'S', 5, 14, [&] { ws.hardware.band = bandUhf; }, {"5,6.25kHz     ", "5,6.25kHz     "}},
        {'S', 5, 14, [&] { ws.hardware.band = bandUhf, ws.hardware.stepSet = 2; }, {"5,6.25kHz     "}},
        {'D', 6, 7, [&] { ws.hardware.sqDelay = 29; }, {"30 msec", "31 msec", "5  msec", "6  msec"}},
        {'D', 6, 7, [&] { ws.hardware.sqDelay = 2; }, {"3  msec"}},
        {'N', 8, 7, [&] { ws.hardware.noiseAttack = 13; }, {"70 msec", "75 msec", "5  msec", "10 msec"}},
        {'H', 9, 2, [&] { ws.hardware.noiseHysteresis = 13; }, {"14", "15", "0 ", "1 "}},
        {'R', 10, 8, [] {}, {"Normal  ", "Inverted"}},
        {'T', 11, 8, [] {}, {"Inverted", "Normal  "}},
    };
    for (const Case& c : cases) {
        // Defaults come back before from() sets the starting value, so no case inherits the result
        // of the one before.
        ws.hardware = Hardware();
        c.from();
        ws.dataEdited = 0;
        shots.clear();
        // A shot follows every press, which lets shots be compared with after entry by entry.
        for (size_t i = 0; i < c.after.size(); ++i) {
            press(c.hot);
            shot(hwMenu, c.item, c.len);
        }
        runHw();
        EXPECT_EQ(shots, c.after) << "item " << c.item;
        // This holds for the UHF step cases as well, where the shown text does not change.
        EXPECT_EQ(ws.dataEdited, 1) << "item " << c.item;
    }
    // The two polarity bits are the only ones of dcsData.
    ws.hardware = Hardware();
    // R takes the RX data from Inverted to Normal and T the TX data from Normal to Inverted, so
    // both bits change in this run.
    press('R');
    press('T');
    runHw();
    EXPECT_EQ(ws.hardware.dcsData, 0x01);
}

TEST_F(HardwareScreenTest, NumberEntriesAreLimitedToTheirFields) {
    manufacturer();
    // The release time is stored in units of 5 msec, rounded down and held to 0 to 63: 400 would
    // be 80 and 320 would be 64, so both become 63 and show 315, while 7 becomes 1 and shows 5.
    // The PLL value is held to 0 to 255.
    struct Case {
        char hot;
        int item;
        const char* entry;
        std::function<int()> stored;
        int expect;
        const char* shown;
    } cases[] = {
        {'Q', 7, "400", [&] { return int(ws.hardware.sqRelease); }, 63, "315 msec"},
        {'Q', 7, "320", [&] { return int(ws.hardware.sqRelease); }, 63, "315 msec"},
        {'Q', 7, "7  ", [&] { return int(ws.hardware.sqRelease); }, 1, "5   msec"},
        {'Q', 7, "-20", [&] { return int(ws.hardware.sqRelease); }, 0, "0   msec"},
        {'P', 12, "300", [&] { return int(ws.hardware.scanPllB); }, 255, "255"},
        {'P', 12, "-3 ", [&] { return int(ws.hardware.scanPllB); }, 0, "0  "},
        {'P', 12, "77 ", [&] { return int(ws.hardware.scanPllB); }, 77, "77 "},
    };
    // The hardware settings are not reset here, so each entry is made over the value the previous
    // case left.
    for (const Case& c : cases) {
        ws.dataEdited = 0;
        shots.clear();
        press(c.hot);
        enter(c.entry);
        shot(hwMenu, c.item, int(std::strlen(c.shown)));
        runHw();
        EXPECT_EQ(c.stored(), c.expect) << c.entry;
        EXPECT_EQ(shots.at(0), c.shown) << c.entry;
        EXPECT_EQ(ws.dataEdited, 1) << c.entry;
    }
    // The DCS bits that share the release time's byte stay as they were.
    ws.hardware.dcsData = 0x11;
    press('Q');
    enter("320");
    runHw();
    // Byte 205 carries the release time in its low six bits and the DCS bits in the top two. An
    // uncapped 64 would not fit in those six bits; the capped 63 gives 0xC0 | 63 = 0xFF.
    ws.format(ws.image);
    EXPECT_EQ(ws.image[205], 0xC0 | 63);

    // Reference and first IF are taken as typed; Esc still counts as an edit.
    press('X');
    enter("12.80");
    press('1');
    enter("45.1 ");
    runHw();
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 12.8);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 45.1);
    ws.dataEdited = 0;
    press('X');
    con.key(keys::Esc);
    runHw();
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 12.8);
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(HardwareScreenTest, BandChangeSetsTheNewBandsDefaults) {
    // The split, the receive frequency and the enabled channel 7 all start away from the expected
    // results, so the checks below can only pass if the band change overwrites them.
    ws.misc.defaultSplit = 0.0;
    ws.channels.channel[0].rxFreq = 155.5;
    ws.channels.channel[7].status = statusEnabled;
    std::string question, shownBand, shownRef;
    con.key(keys::Enter);   // Freq Band
    con.then([&] { question = con.text(7, 31, 30) + "|" + con.text(8, 31, 30); });
    con.key(keys::Enter);   // yes
    con.then([&] {
        shownBand = value(hwMenu, 1, 3);
        shownRef = value(hwMenu, 2, 8);
    });
    run([&] { hardwareScreen.edit(); });
    EXPECT_NE(question.find("Change frequency band?"), std::string::npos) << question;
    EXPECT_NE(question.find("Frequencies will be invalid"), std::string::npos) << question;
    EXPECT_EQ(ws.hardware.band, bandUhf);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 14.6);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 44.25);
    EXPECT_EQ(ws.hardware.injection, 0);
    EXPECT_EQ(ws.hardware.stepSet, 0);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 5.0);
    EXPECT_EQ(ws.currFile, "defaultu.zr5");
    EXPECT_EQ(ws.bandXchg, 1);
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(shownBand, "UHF");
    EXPECT_EQ(shownRef, "14.60MHz");
    // Every channel at the band's frequency, only the first one enabled.
    for (int n = 0; n < maxChans; ++n) {
        ASSERT_DOUBLE_EQ(ws.channels.channel[n].rxFreq, 450.0) << n;
        ASSERT_DOUBLE_EQ(ws.channels.channel[n].txFreq, 450.0) << n;
    }
    EXPECT_EQ(ws.channels.channel[0].status & statusEnabled, statusEnabled);
    EXPECT_EQ(ws.channels.channel[7].status & statusEnabled, 0);

    // And back: VHF with its own default file.
    con.key(keys::Enter);
    press('y');
    run([&] { hardwareScreen.edit(); });
    EXPECT_EQ(ws.hardware.band, bandVhf);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 21.6);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 0.0);
    EXPECT_EQ(ws.currFile, "defaultv.zr5");
    EXPECT_DOUBLE_EQ(ws.channels.channel[3].rxFreq, 150.0);
}

TEST_F(HardwareScreenTest, DeclinedBandChangeLeavesEverything) {
    manufacturer();
    // 12.8 and 155.5 differ from the VHF defaults of 21.6 and 150.0, so a reload of defaults would
    // show up even with the band unchanged.
    ws.hardware.refFreq = 12.8;
    ws.channels.channel[0].rxFreq = 155.5;
    const Hardware before = ws.hardware;
    const char* declines[] = {"Esc", "n", "right button"};
    for (const char* how : declines) {
        // Set beforehand so that the 0 expected below proves the flag was cleared.
        ws.bandXchg = 1;
        con.key(keys::Enter);
        if (std::string(how) == "Esc") con.key(keys::Esc);
        else if (std::string(how) == "n") press('n');
        else con.click(40, 12, true);
        run([&] { hardwareScreen.edit(); });
        EXPECT_EQ(ws.hardware.band, before.band) << how;
        EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 12.8) << how;
        EXPECT_DOUBLE_EQ(ws.channels.channel[0].rxFreq, 155.5) << how;
        // The upper-case name is the one from before; a band change to VHF would have written
        // "defaultv.zr5".
        EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5") << how;
        EXPECT_EQ(ws.bandXchg, 0) << how;
        EXPECT_EQ(ws.dataEdited, 0) << how;
    }
}

// The click that answers the question is not also taken as a choice of the
// item beneath the pointer.
TEST_F(HardwareScreenTest, ClickOnTheAnswerChoosesNothingElse) {
    // click() takes its position when it is queued, so a first run, declined with Esc, finds where
    // OK is drawn.
    int okRow = -1, okCol = -1;
    con.key(keys::Enter);
    con.then([&] { con.find("OK", okRow, okCol); });
    con.key(keys::Esc);
    run([&] { hardwareScreen.edit(); });
    ASSERT_GE(okRow, 0);

    int questions = 0;
    con.key(keys::Enter);
    con.click(okCol, okRow);
    // If the click were used a second time on the band item, the question would be open again at
    // this point. The UHF band checked below shows that the click did count as the answer.
    con.then([&] { questions += con.contains("Change frequency band?") ? 1 : 0; });
    run([&] { hardwareScreen.edit(); });
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(ws.hardware.band, bandUhf);
    EXPECT_EQ(ws.currFile, "defaultu.zr5");
}

TEST_F(HardwareScreenTest, TimerOrBreakClosesTheScreen) {
    manufacturer();
    // No closing key is queued: the break raised beforehand has to make edit() return, with
    // nothing marked as edited.
    con.pressBreak();
    hardwareScreen.edit();
    quiet();
    EXPECT_EQ(ws.dataEdited, 0);
}

} // namespace
