// The "Miscellaneous" and "Power Saving" screens.
#include "support/param_screen.h"

#include "params/misc.h"
#include "params/misc1.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const MenuPlace miscMenu{4, 20, 21};
const MenuPlace psMenu{4, 20, 20};

// Both runners hand run() a lambda that opens one screen. Keys, shots and callbacks are queued
// before that call and take effect while the screen is up, so a test has to lay out its whole
// script first and can check results only afterwards.
class MiscScreenTest : public ParamScreenTest {
public:
    void runMisc() { run([&] { miscScreen.edit(); }); }
    void runPs() { run([&] { miscScreen.psedit(); }); }

protected:

    // One menu item with its hot letter, its line number and the width of its value text. The
    // number of texts in the list is also the number of presses.
    struct StepCase {
        char hot;
        int item, len;
        std::vector<std::string> after;   // value text after each press
    };
    // Plays each case on its own run of the screen, starting from default parameters, so a list
    // begins with the text that follows the default. The screen comes in as a member pointer,
    // which lets both menus share this loop.
    void checkSteps(const MenuPlace& m, const StepCase* cases, size_t n, void (MiscScreenTest::*screen)()) {
        for (size_t k = 0; k < n; ++k) {
            const StepCase& c = cases[k];
            ws.misc = MiscParams();
            ws.dataEdited = 0;
            shots.clear();
            for (size_t i = 0; i < c.after.size(); ++i) {
                press(c.hot);
                // A shot is queued behind each press, so shots[i] holds the text after i + 1
                // presses and the whole vector can be compared at once.
                shot(m, c.item, c.len);
            }
            (this->*screen)();
            EXPECT_EQ(shots, c.after) << "item " << c.item;
            // dataEdited is a flag and not a count: it is 1 after two presses as well as after
            // eight.
            EXPECT_EQ(ws.dataEdited, 1) << "item " << c.item;
        }
    }
};

TEST_F(MiscScreenTest, MiscItemsToggleAndStep) {
    ws.option.encryptionDevice = 0;   // fitted, and no DTMF receiver: item 12 open
    ws.option.dtmfReceiver = 1;
    const StepCase cases[] = {
        {'C', 2, 8, {"Enabled ", "Disabled"}},
        {'P', 3, 7, {"Group 1", "DW     ", "Scan   ", "Back up"}},
        {'T', 4, 9, {"300 msecs", "off      "}},
        {'B', 5, 8, {"Enabled ", "Disabled"}},
        {'M', 6, 8, {"Disabled", "Enabled "}},
        {'N', 7, 8, {"Disabled", "Enabled "}},
        {'S', 8, 8, {"Enabled ", "Disabled"}},
        {'I', 9, 8, {"Disabled", "Enabled "}},
        {'F', 10, 8, {"Disabled", "Enabled "}},
        {'A', 11, 7, {"55 Secs", "25 Secs"}},
        {'E', 12, 8, {"Hi Level", "KES-40  "}},
    };
    checkSteps(miscMenu, cases, std::size(cases), &MiscScreenTest::runMisc);
    // A condition of 4 to 7 from an image goes to the first at one press.
    ws.misc.powerOnCond = 6;
    // The item has four texts, numbered 0 to 3. From 6 a plain step would give 7, which has no
    // text either, so the press has to land on 0.
    press('P');
    runMisc();
    EXPECT_EQ(ws.misc.powerOnCond, 0);
}

TEST_F(MiscScreenTest, DefaultSplitIsLimitedToItsRange) {
    struct Case {
        const char* entry;
        double split;
        const char* shown;
    } cases[] = {
        {"150  ", 99.9, "99.9  MHz"},
        {"-120 ", -99.9, "-99.9 MHz"},
        {"-99.9", -99.9, "-99.9 MHz"},
        {"5    ", 5.0, "5.0   MHz"},
        // What is shown is what new transmit frequencies get.
        {"0.05 ", 0.1, "0.1   MHz"},
        {"0.04 ", 0.0, "0.0   MHz"},
        {"-0.04", 0.0, "0.0   MHz"},   // simplex, not a split of -0.0
        {"-0.0 ", 0.0, "0.0   MHz"},
        {"-0.26", -0.3, "-0.3  MHz"},
        {"99.94", 99.9, "99.9  MHz"},
        {"     ", 0.0, "0.0   MHz"},
    };
    for (const Case& c : cases) {
        ws.dataEdited = 0;
        shots.clear();
        press('D');
        enter(c.entry);
        shot(miscMenu, 1, 9);
        runMisc();
        EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, c.split) << c.entry;
        // EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal, so the sign needs a check of its own.
        // Without it "-0.04" could leave a negative zero unnoticed.
        EXPECT_EQ(std::signbit(ws.misc.defaultSplit), std::signbit(c.split)) << c.entry;
        EXPECT_EQ(shots.at(0), c.shown) << c.entry;
        EXPECT_EQ(ws.dataEdited, 1);
    }
    // Left with Esc: unchanged, but still counted as an edit.
    ws.dataEdited = 0;
    // The last case, a blank entry, left the split at 0.0. The typed "12" must be dropped by Esc,
    // so 0.0 is still expected.
    press('D');
    con.keys("12");
    con.key(keys::Esc);
    runMisc();
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 0.0);
    EXPECT_EQ(ws.dataEdited, 1);
    // A split read from elsewhere keeps its value until it is edited.
    ws.misc.defaultSplit = 0.05;
    // 0.05 is finer than the one decimal that an entry is rounded to. Opening the field and
    // leaving it must not write a rounded 0.1 back.
    press('D');
    con.key(keys::Esc);
    runMisc();
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 0.05);
}

// In both option fields 0 means fitted. Of the four combinations only a fitted device without a
// receiver, {0, 1}, opens the item.
TEST_F(MiscScreenTest, EncryptionTypeFollowsTheFittedOptions) {
    struct Case {
        uint8_t device, receiver;
        bool open;
    } cases[] = {{1, 1, false}, {1, 0, false}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        ws.misc = MiscParams();
        // A closed item starts at 1 and must end at 0, so the screen itself has to put the type
        // back. If the hot letter still worked after that, the type would end at 1 again. An open
        // item starts at 0, and one press makes it 1.
        ws.misc.encType = c.open ? 0 : 1;
        ws.option.encryptionDevice = c.device;
        ws.option.dtmfReceiver = c.receiver;
        uint8_t attr = 0;
        // The attribute is read while the menu is drawn and before the press. The lambda writes to
        // the local by reference, so runMisc() has to come within the same pass of the loop.
        con.then([&] { attr = con.attr(miscMenu.itemRow(12), 23); });
        press('E');
        runMisc();
        // A closed item is drawn as unavailable, its hot letter does nothing
        // and the type is KES-40; an open one toggles.
        EXPECT_EQ(attr == (uint8_t)menu1_atr[3], !c.open) << int(c.device) << int(c.receiver);
        EXPECT_EQ(ws.misc.encType, c.open ? 1 : 0) << int(c.device) << int(c.receiver);
    }
}

TEST_F(MiscScreenTest, KesTypeTakesAccFunctionsOffTheKeys) {
    ws.option.encryptionDevice = 0;
    ws.option.dtmfReceiver = 1;
    ws.front.keyCode[2] = fnAcc1;
    ws.front.keyCode[3] = fnAcc2;
    // Brings fnUsed into line with the two keys set by hand above. The checks for 0 at the end
    // mean something only if the functions were marked as used before.
    ws.front.markUsed();
    ws.misc.encType = 0;
    press('E');   // to Hi Level: the keys stay
    runMisc();
    EXPECT_EQ(ws.misc.encType, 1);
    EXPECT_EQ(ws.front.keyCode[2], fnAcc1);
    press('E');   // back to KES-40: ACC 1 and ACC 2 go
    runMisc();
    EXPECT_EQ(ws.misc.encType, 0);
    EXPECT_EQ(ws.front.keyCode[2], fnNone);
    EXPECT_EQ(ws.front.keyCode[3], fnNone);
    // fnUsed is indexed by function code less one. Clearing the key alone is not enough, as the
    // mark has to go with it.
    EXPECT_EQ(ws.front.fnUsed[fnAcc1 - 1], 0);
    EXPECT_EQ(ws.front.fnUsed[fnAcc2 - 1], 0);
}

// Each list ends with the item's default, the same text that PowerSavingShowsItsItemsAndHelp
// expects on the untouched screen. The presses therefore go once round the list and also cover the
// wrap: the transmit timer starts at 1 minute, passes 7 and 0.5, and is back at 1 after eight
// presses.
TEST_F(MiscScreenTest, PowerSavingItemsStepThroughTheirLists) {
    const StepCase cases[] = {
        {'T', 2, 8, {"2   Mins", "3   Mins", "4   Mins", "5   Mins", "6   Mins", "7   Mins", "0.5 Mins", "1   Mins"}},
        {'P', 3, 7, {"6  Secs", "20 Secs", "60 Secs", "0  Secs"}},
        {'R', 4, 6, {"3 Secs", "5 Secs", "0 Secs", "2 Secs"}},
        {'A', 5, 6, {"0.5 Hr", "1 Hr  ", "8 Hrs ", "off   "}},
        {'E', 6, 3, {"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "ABS"}},
        {'M', 8, 8, {"Standard", "-3db    ", "-6db    ", "-9db    ", "+6db    ", "+3db    "}},
        {'L', 9, 6, {"5 Secs", "Key On"}},
        {'X', 10, 3, {"On ", "Off"}},
    };
    checkSteps(psMenu, cases, std::size(cases), &MiscScreenTest::runPs);
}

TEST_F(MiscScreenTest, PowerSavingShowsItsItemsAndHelp) {
    std::string items[11], help1, help2;
    con.then([&] {
        for (int i = 0; i < 11; ++i) items[i] = con.text(psMenu.itemRow(i + 1), 22, 29);
        help1 = con.text(24, 0, 80);
    });
    // Moves to item 2, because the help line belongs to the highlighted item.
    con.key(keys::Down);
    con.then([&] { help2 = con.text(24, 0, 80); });
    runPs();
    const char* expect[11] = {
        "POwer ON Tag        SELFTEST ", "Transmit Timer      1   Mins ",
        "Penalty Timer       0  Secs  ", "Release Timer       2 Secs   ",
        "APO Time mode       off      ", "Receive Save mode   ABS      ",
        "Beep Level          10       ", "MIC Gain            +3db     ",
        "Lamp mode           Key On   ", "RX Lamp             Off      ",
        "AF Vr MIN Level     0        ",
    };
    for (int i = 0; i < 11; ++i) EXPECT_EQ(items[i], expect[i]) << "item " << i + 1;
    EXPECT_EQ(help1, "Edit Power-ON Alpha Tag display" + std::string(49, ' '));
    // 76 cells: the range ends at column 75.
    EXPECT_EQ(help2.substr(0, 76), "Maximum transmit time allowed when TOT is select for a channel " + std::string("0.5 .. 7 mins"));
}

// The beep level is held to 0 .. 32 and the AF level to 0 .. 255: 40 is stored as 32, 300 as 255,
// and a negative entry as 0.
TEST_F(MiscScreenTest, LevelEntriesAreLimited) {
    struct Case {
        char hot;
        int item;
        const char* entry;
        int stored;
        const char* shown;
    } cases[] = {
        {'B', 7, "40", 32, "32"}, {'B', 7, "7 ", 7, "7 "},    {'B', 7, "-3", 0, "0 "},
        {'V', 11, "300", 255, "255"}, {'V', 11, "42 ", 42, "42 "}, {'V', 11, "-1 ", 0, "0  "},
    };
    for (const Case& c : cases) {
        ws.dataEdited = 0;
        shots.clear();
        press(c.hot);
        enter(c.entry);
        // The width of the shot is the length of the expected text, so the blanks behind a short
        // number are compared too, as in "0  ".
        shot(psMenu, c.item, int(std::strlen(c.shown)));
        runPs();
        EXPECT_EQ(c.item == 7 ? ws.misc.beepLevel : ws.misc.afVrMin, c.stored) << c.entry;
        EXPECT_EQ(shots.at(0), c.shown) << c.entry;
        EXPECT_EQ(ws.dataEdited, 1) << c.entry;
    }
}

// "@", "$", "?" and "<" have no tag code: each is refused with the chirp,
// and the power-on tag shown is the one the image keeps.
TEST_F(MiscScreenTest, PowerOnTagRefusesWhatTheRadioCannotHold) {
    // Tones add up in the console, so only those after this count belong to the test. Four refused
    // characters at two tones each make eight.
    size_t before = con.beepTones().size();
    press('O');
    enter("A@B$C?D<");
    shots.clear();
    shot(psMenu, 1, 8);
    runPs();
    std::vector<int> tones(con.beepTones().begin() + long(before), con.beepTones().end());
    EXPECT_EQ(tones, (std::vector<int>{1000, 1250, 1000, 1250, 1000, 1250, 1000, 1250}));
    // A refused character takes up no position: A, B, C and D fill the first four places, and the
    // default's TEST remains behind them.
    EXPECT_STREQ(ws.misc.powerOnTag, "ABCDTEST");
    EXPECT_EQ(shots.at(0), "ABCDTEST");
    // Sends the tag through the image and back. The image starts as zeros, so what extract() finds
    // there was put in by format().
    std::vector<unsigned char> img(imageSize, 0);
    ws.misc.format(img.data(), ws.option);
    MiscParams back;
    back.extract(img.data());
    EXPECT_STREQ(back.powerOnTag, ws.misc.powerOnTag);
}

TEST_F(MiscScreenTest, PowerOnTagIsTypedInUpperCase) {
    press('O');
    // Typing replaces characters in place: three letters over SELFTEST leave FTEST standing.
    enter("abc");
    shots.clear();
    shot(psMenu, 1, 8);
    runPs();
    EXPECT_STREQ(ws.misc.powerOnTag, "ABCFTEST");
    EXPECT_EQ(shots.at(0), "ABCFTEST");
    // Esc keeps the tag, and still counts as an edit.
    ws.dataEdited = 0;
    press('O');
    con.keys("zz");
    con.key(keys::Esc);
    runPs();
    EXPECT_STREQ(ws.misc.powerOnTag, "ABCFTEST");
    EXPECT_EQ(ws.dataEdited, 1);
}

} // namespace
