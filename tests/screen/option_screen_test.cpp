// The "Option" screen in both forms, and the menus that follow a new sub CPU.
#include "support/help_topics.h"
#include "support/param_screen.h"
#include "support/tempdir.h"

#include "app/qm57.h"
#include "core/keyfunc.h"
#include "signal/signal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const MenuPlace optionMenu{5, 20, 19};

class OptionScreenTest : public ParamScreenTest {
protected:
    void SetUp() override {
        ParamScreenTest::SetUp();
        useTestHelp();
    }
    // ws outlives a test, so a sub CPU change left pending here would carry over into the next
    // one.
    void TearDown() override { ws.cpuChange = 0; }

    // Not a value the tests expect, so a check for 0 cannot pass unless a screen has returned.
    int result = -1;
    void runFull() {
        run([this] { result = optionScreen.edit(); });
    }
    void runDealer() {
        run([this] { result = optionScreen.edit_d(); });
    }
    // An item line up to the frame: the longest text is 27 characters.
    std::string item(int n) const { return con.text(optionMenu.itemRow(n), optionMenu.col + 2, 27); }
};

TEST_F(OptionScreenTest, ItemTextsAndHelpLines) {
    ws.privilege = 1;
    std::vector<std::string> items;
    std::string help1, help6;
    con.then([&] {
        // Each line is 27 cells: the label fills the first 19 and the value the last 8. Other
        // tests cut the value out with substr(19).
        for (int n = 1; n <= 10; ++n) items.push_back(item(n));
        help1 = con.text(24, 0, 73);
    });
    press('S');   // the field opens: the help line is the item's
    con.then([&] { help6 = con.text(24, 0, 73); });
    con.key(keys::Esc);
    runFull();
    EXPECT_EQ(items, (std::vector<std::string>{
                         "LCD Display        Normal  ", "Lighting           Disabled",
                         "Beep               Disabled", "ScaN List          Dealer  ",
                         "Key Lock           Disabled", "SQ Threshold        8      ",
                         "Encryption Device  No      ", "DTMF 16 Keypad     No      ",
                         "DTMF Receiver      Yes     ", "Sub CPU            No      ",
                     }));
    // The help text is padded to 65 cells and <RETURN> takes the last 8 of the 73.
    EXPECT_EQ(help1, "Set LCD display to Normal or Invert" + std::string(30, ' ') + "<RETURN>");
    EXPECT_EQ(help6, "Adjust Squelch threshold level" + std::string(35, ' ') + "<RETURN>");
    EXPECT_EQ(result, 0);   // no sub CPU change
}

// These items have two states each. The first press shows the other state and the second comes
// back to the default, so both texts and the wrap are covered.
TEST_F(OptionScreenTest, SwitchedItemsFollowEachPress) {
    ws.privilege = 1;
    struct Case {
        char hot;
        int item, len;
        std::vector<std::string> after;
    } cases[] = {
        {'D', 1, 8, {"Inverted", "Normal  "}},
        {'L', 2, 8, {"Enabled ", "Disabled"}},
        {'B', 3, 8, {"Enabled ", "Disabled"}},
        {'N', 4, 6, {"User  ", "Dealer"}},
        {'K', 5, 8, {"Enabled ", "Disabled"}},
        {'E', 7, 3, {"Yes", "No "}},
        {'T', 8, 3, {"Yes", "No "}},
        {'R', 9, 3, {"No ", "Yes"}},
    };
    for (const auto& c : cases) {
        // Starts each item from the defaults, which the comparison after the two presses relies
        // on.
        ws.option = OptionParams();
        ws.dataEdited = 0;
        shots.clear();
        for (size_t i = 0; i < c.after.size(); ++i) {
            press(c.hot);
            shot(optionMenu, c.item, c.len);
        }
        runFull();
        EXPECT_EQ(shots, c.after) << c.hot;
        EXPECT_EQ(ws.dataEdited, 1) << c.hot;
        EXPECT_TRUE(ws.option == OptionParams()) << c.hot;   // two presses: back where it was
    }
}

// The threshold is held to 0 .. 12 and shown right-aligned in two cells: "20" is stored as 12,
// "-3" as 0, and 7 is shown as " 7". A blank entry counts as 0.
TEST_F(OptionScreenTest, SquelchThresholdIsLimited) {
    struct Case {
        const char* entry;
        int stored;
        const char* shown;
    } cases[] = {{"20", 12, "12"}, {"-3", 0, " 0"}, {"7 ", 7, " 7"}, {"  ", 0, " 0"}, {"12", 12, "12"}};
    for (const auto& c : cases) {
        ws.dataEdited = 0;
        shots.clear();
        press('S');
        enter(c.entry);
        shot(optionMenu, 6, 2);
        runDealer();
        EXPECT_EQ(ws.option.sqThreshold, c.stored) << c.entry;
        EXPECT_EQ(shots.at(0), c.shown) << c.entry;
        EXPECT_EQ(ws.dataEdited, 1);
    }
}

// Four presses go once round the sub CPU list. Each change resets the paging codes to dashes,
// except that the first byte becomes 0 for 2Tone, and changes the group priorities unless the new
// type is ZR-Trunk.
TEST_F(OptionScreenTest, SubCpuCyclesAndResetsPagingAndPriorities) {
    ws.privilege = 1;
    struct Step {
        const char* shown;
        unsigned char firstByte;   // of every paging code afterwards
        bool keepsPriority;
    } steps[] = {{"2Tone   ", 0, false}, {"SUBSIG  ", '-', false}, {"ZR-Trunk", '-', true}, {"No      ", '-', false}};
    std::vector<std::string> keypad;
    std::vector<bool> pagingReset, priorityKept;
    // Gives each group the priority g + 1, so a group that was changed can be told from one that
    // was left alone. The four bytes copied into a paging code include its terminating zero.
    auto prime = [&] {   // something to reset before each press
        for (int i = 0; i < pageSlots; ++i) std::memcpy(ws.signalling.pageCode[i], "123", 4);
        for (int g = 0; g < maxGroups; ++g) ws.channels.groupPriority[g] = uint16_t(g + 1);
    };
    con.then(prime);
    for (const Step& s : steps) {
        press('C');
        shot(optionMenu, 10, 8);
        // Runs after the loop is over, so s is copied. The check has to come before prime is
        // queued again, since prime overwrites the codes and priorities being looked at.
        con.then([&, s] {
            bool reset = true, kept = true;
            for (int i = 0; i < pageSlots; ++i)
                reset = reset && ws.signalling.pageCode[i][0] == s.firstByte &&
                        std::memcmp(ws.signalling.pageCode[i] + 1, "--", 3) == 0;
            // One changed group is enough to make kept false.
            for (int g = 0; g < maxGroups; ++g) kept = kept && ws.channels.groupPriority[g] == g + 1;
            pagingReset.push_back(reset);
            priorityKept.push_back(kept);
            keypad.push_back(item(8).substr(19, 3));
        });
        con.then(prime);
        // This press comes after the keypad text of its round was read, so its effect would show
        // up in the next round. The texts of rounds two to four thus prove that T did nothing
        // under the three fitted types.
        press('T');   // with a sub CPU the keypad stays "No "
    }
    runFull();
    EXPECT_EQ(shots, (std::vector<std::string>{"2Tone   ", "SUBSIG  ", "ZR-Trunk", "No      "}));
    EXPECT_EQ(pagingReset, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(priorityKept, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(keypad, (std::vector<std::string>{"No ", "No ", "No ", "No "}));
    // The fourth press brings the sub CPU back to where it started, yet the change is still
    // reported: both the result and ws.cpuChange record that it was touched, not that it differs
    // in the end.
    EXPECT_NE(result, 0);
    EXPECT_EQ(ws.cpuChange, 1);
    EXPECT_EQ(ws.option.dtmf16Keypad, 0);   // the last press came with no sub CPU: toggled
}

TEST_F(OptionScreenTest, UnknownSubCpuFromAnImageShowsAndStepsToNone) {
    ws.privilege = 1;
    // 9 lies outside the known types. One press must go to none and not to 10.
    ws.option.subCpu = 9;
    std::string before;
    con.then([&] { before = item(10).substr(19); });
    press('C');
    shot(optionMenu, 10, 8);
    runFull();
    EXPECT_EQ(before, "Unknown ");
    EXPECT_EQ(shots.at(0), "No      ");
    EXPECT_EQ(ws.option.subCpu, cpuNone);
}

// Without the privilege only items 1 to 6 can be reached. Six Downs from item 1 pass 2 to 6 and
// wrap back to 1, and the letters of items 7 to 10 do nothing.
TEST_F(OptionScreenTest, DealerReachesOnlyThePanelItems) {
    ws.privilege = 0;
    std::vector<std::string> highlighted;
    uint8_t accessoryAttr = 0;
    con.then([&] { accessoryAttr = con.attr(optionMenu.itemRow(7), optionMenu.col + 3); });
    for (int i = 0; i < 6; ++i) {
        con.key(keys::Down);
        con.then([&] {
            // Looks through the ten lines for the highlight colour. Two highlighted lines, or
            // none, would change the length of the list and fail the comparison.
            for (int n = 1; n <= 10; ++n)
                if (con.attr(optionMenu.itemRow(n), optionMenu.col + 3) == (uint8_t)menu1_atr[2])
                    highlighted.push_back(std::to_string(n));
        });
    }
    for (char c : {'E', 'T', 'R', 'C'}) press(c);
    runFull();
    EXPECT_EQ(highlighted, (std::vector<std::string>{"2", "3", "4", "5", "6", "1"}));
    EXPECT_EQ(accessoryAttr, (uint8_t)menu1_atr[3]);
    EXPECT_TRUE(ws.option == OptionParams());
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_EQ(result, 0);
}

TEST_F(OptionScreenTest, DealerFormHasNoKeypadItem) {
    ws.option.subCpu = cpuTwoTone;
    std::vector<std::string> items;
    uint8_t subCpuAttr = 0;
    con.then([&] {
        for (int n = 7; n <= 9; ++n) items.push_back(item(n));
        subCpuAttr = con.attr(optionMenu.itemRow(9), optionMenu.col + 3);
    });
    // E, R and C belong to closed items and T to none in this form. The D after them shows that
    // the screen is still taking keys.
    for (char c : {'E', 'R', 'C', 'T'}) press(c);
    press('D');
    runDealer();
    EXPECT_EQ(items, (std::vector<std::string>{"Encryption Device  No      ", "DTMF Receiver      Yes     ",
                                               "Sub CPU            2Tone   "}));
    EXPECT_FALSE(con.contains("DTMF 16 Keypad"));
    EXPECT_EQ(subCpuAttr, (uint8_t)menu1_atr[3]);
    EXPECT_EQ(ws.option.subCpu, cpuTwoTone);
    EXPECT_EQ(ws.option.lcdDisplay, 1);   // the panel items still work
    EXPECT_EQ(result, 0);
}

// In both option fields 0 means fitted, so E from 1 fits the device and E from 0 takes it out. The
// type, the ACC keys and the ANI type each follow their own rule, so each has its own column in
// the table.
TEST_F(OptionScreenTest, FittedEncryptionAndReceiverBringTheirDependants) {
    ws.privilege = 1;
    struct Case {
        uint8_t device, receiver;
        char hot;
        bool typeCleared, accRemoved, aniDtmf;
    } cases[] = {
        // Device to "Yes" with a receiver: type cleared, ACC keys gone, ANI to DTMF.
        {1, 0, 'E', true, true, true},
        // Device to "Yes" without a receiver: the type stays, so do the keys.
        {1, 1, 'E', false, false, true},
        // Device to "No ": the type goes, the keys stay.
        {0, 1, 'E', true, false, false},
        // A receiver fitted beside the device: type cleared, ACC keys gone.
        {0, 1, 'R', true, true, false},
    };
    for (const auto& c : cases) {
        ws.option = OptionParams();
        ws.option.encryptionDevice = c.device;
        ws.option.dtmfReceiver = c.receiver;
        // Gives each dependant a value it can lose: type 1, two ACC keys marked as used, and ANI
        // type 1. With zeros here the checks would pass even if the screen changed nothing.
        ws.misc.encType = 1;
        ws.front = FrontParams();
        ws.front.keyCode[0] = fnAcc1;
        ws.front.keyCode[5] = fnAcc2;
        ws.front.markUsed();
        ws.signalling.aniType = 1;
        press(c.hot);
        runFull();
        // Names the case by its letter and the two starting values: "E from 10" is the device not
        // fitted and the receiver fitted.
        std::string what = std::string(1, c.hot) + " from " + std::to_string(c.device) + std::to_string(c.receiver);
        EXPECT_EQ(ws.misc.encType, c.typeCleared ? 0 : 1) << what;
        EXPECT_EQ(ws.front.keyCode[0], c.accRemoved ? fnNone : fnAcc1) << what;
        EXPECT_EQ(ws.front.keyCode[5], c.accRemoved ? fnNone : fnAcc2) << what;
        EXPECT_EQ(ws.front.fnUsed[fnAcc1 - 1], c.accRemoved ? 0 : 1) << what;
        EXPECT_EQ(ws.signalling.aniType, c.aniDtmf ? 0 : 1) << what;
    }
}

TEST_F(OptionScreenTest, HelpTopicPerItem) {
    ws.privilege = 1;
    std::vector<bool> shown;
    int at = 1;
    for (int n : {1, 6, 10}) {
        // at carries on from one item to the next because the whole walk is one run of the screen:
        // five Downs lead from 1 to 6 and four more from 6 to 10.
        for (; at < n; ++at) con.key(keys::Down);
        con.key(keys::F1);
        // The topic number is 69 plus the item, so items 1, 6 and 10 ask for 70, 75 and 79. n is
        // copied because the lambda runs after the loop has moved on.
        con.then([&, n] { shown.push_back(con.contains(helpText(69 + n))); });
        con.key(keys::Esc);
    }
    runFull();
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ws.dataEdited, 0);
}

// A new sub CPU on the screen makes the main screen build its menus anew:
// with SUBSIG the Signalling menu has no paging or two-tone items and the
// ChAnnel menu offers the option clock shift.
TEST_F(OptionScreenTest, NewSubCpuRebuildsTheMenus) {
    TempDir dir;
    firstRun = 0;
    ws.privilege = 1;
    for (int i = 0; i < 7296; ++i) ws.image[i] = 0;
    channelsScreen.init();
    con.key(platform::altKeyFor('C'));
    press('O');
    // Two presses step from none over 2Tone to SUBSIG.
    press('C');
    press('C');
    con.key(keys::Esc);
    // qm57() returns 0 when it stops for the new sub CPU and 1 when the user quits. The menus are
    // built anew by the second call, so the keys that inspect them are queued only after this one.
    EXPECT_EQ(qm57(screens), 0);
    EXPECT_EQ(ws.option.subCpu, cpuSubsig);
    EXPECT_EQ(ws.cpuChange, 0);   // the shell took it

    uint8_t paging = 0, ani = 0, optClk = 0;
    // Finds the text on the screen and gives the colour of its first cell, or 0 if it is not
    // there. That is why the clock shift is also checked against 0.
    auto attrOf = [this](const char* text) {
        int r, c;
        return con.find(text, r, c) ? con.attr(r, c) : uint8_t(0);
    };
    con.key(platform::altKeyFor('S'));
    con.then([&] {
        paging = attrOf("Paging Code");
        ani = attrOf("ANI ");
    });
    con.key(keys::Esc);
    con.key(platform::altKeyFor('A'));
    con.then([&] { optClk = attrOf("Option Clock Shift"); });
    con.key(keys::Esc);
    con.key(keys::CtrlF1);
    con.key(keys::Enter);   // quit without saving
    EXPECT_EQ(qm57(screens), 1);
    // menu_atr[3] is the colour of an unavailable item, so paging is closed under SUBSIG while ANI
    // and the clock shift stay open.
    EXPECT_EQ(paging, (uint8_t)menu_atr[3]);
    EXPECT_NE(ani, (uint8_t)menu_atr[3]);
    EXPECT_NE(optClk, 0);
    EXPECT_NE(optClk, (uint8_t)menu_atr[3]);
}

} // namespace
