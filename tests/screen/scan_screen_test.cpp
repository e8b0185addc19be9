// The "Scan Parameters" screen.
#include "support/param_screen.h"

#include "params/scan.h"

#include <gtest/gtest.h>

namespace {

// Place of the menu on the page. Its itemRow() counts items from 1, so loops that start at 0 pass
// i + 1.
const MenuPlace scanMenu{4, 20, 20};

class ScanScreenTest : public ParamScreenTest {
protected:
    // Plays the keys and screen captures queued so far. A test queues them first and checks the
    // results after this returns.
    void runScan() { run([&] { scanScreen.edit(); }); }
};

TEST_F(ScanScreenTest, ShowsTitleItemsAndHelpLines) {
    std::string title, items[10], help1, help5;
    // The texts are copied while the screen is open and compared only after runScan(), when the
    // page no longer shows them.
    con.then([&] {
        title = con.text(4, 22, 36);
        for (int i = 0; i < 10; ++i) items[i] = con.text(scanMenu.itemRow(i + 1), 22, 37);
        help1 = con.text(24, 0, 80);
    });
    // Four steps down from item 1 reach item 5, the home channel, whose help line is read next.
    for (int i = 0; i < 4; ++i) con.key(keys::Down);
    con.then([&] { help5 = con.text(24, 0, 80); });
    runScan();
    EXPECT_NE(title.find("[Scan Parameters]"), std::string::npos) << title;
    // An item takes 37 cells, 20 for the label and 17 for the value; the longest value, Last Busy
    // Channel, just fits.
    const char* expect[10] = {
        "Dual Watch Timer    1500 msecs       ", "Scan Resume Time 1  2 Secs           ",
        "Scan Resume Time 2  5 Secs           ", "Home Channel Scan   Disabled         ",
        "HOme Channel        1   (Group 1 )   ", "Talk Back           Disabled         ",
        "Revert Channel      Start Channel    ", "Scan Edit           Enabled          ",
        "SCan Beep           Enabled          ", "PRI Beep            Enabled          ",
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(items[i], expect[i]) << "item " << i + 1;
    // Help lines are 75 cells: text at the left, range right-aligned.
    EXPECT_EQ(help1, std::string("Time interval to check carrier at PRI channel") + std::string(16, ' ') +
                         "0.5 ... 3 Secs" + std::string(5, ' '));
    EXPECT_EQ(help5.substr(0, 20), "Specify Home Channel");
    EXPECT_EQ(help5.substr(67, 13), "1 .. 200     ");
    // The status line is cleared when the screen closes.
    EXPECT_EQ(con.rowText(24), std::string(80, ' '));
}

struct StepCase {
    char hot;
    int item;
    // Cells to read for the value. 0 means the length of the expected text plus one, for values of
    // varying length.
    int len;
    std::vector<std::string> after;   // the value text after each press, from the defaults
};

TEST_F(ScanScreenTest, SteppedItemsFollowTheirListsAndWrap) {
    std::vector<std::string> dw, r1, r2;
    // The default is position 4 of 11. The first press gives 5, the sixth 10, the seventh wraps to
    // 0 and the eleventh is back at 4.
    for (int i = 1; i <= 11; ++i) dw.push_back(std::string(dwTab[(4 + i) % 11]) + " msecs");
    // Here the default is position 3 of 16, so the twelfth press reaches 15, the thirteenth wraps
    // to 0 and the sixteenth returns to 3.
    for (int i = 1; i <= 16; ++i) r1.push_back(std::string(scan1Tab[(3 + i) % 16]) + " Secs");
    for (int i = 1; i <= 16; ++i) r2.push_back(std::string(scan2Tab[(3 + i) % 16]) + " Secs");
    const StepCase cases[] = {
        {'D', 1, 0, dw},
        {'S', 2, 0, r1},
        {'T', 3, 0, r2},
        {'H', 4, 8, {"Enabled ", "Disabled"}},
        {'B', 6, 8, {"Enabled ", "Disabled"}},
        {'R', 7, 17, {"Home Channel     ", "PRI Channel      ", "Last Busy Channel", "Start Channel    "}},
        {'E', 8, 8, {"Disabled", "Enabled "}},
        {'C', 9, 8, {"Disabled", "Enabled "}},
        {'P', 10, 8, {"Disabled", "Enabled "}},
    };
    for (const StepCase& c : cases) {
        // Each item starts from the defaults again, which the expected lists assume.
        ws.scan = ScanParams();
        shots.clear();
        for (const std::string& s : c.after) {
            press(c.hot);
            // The extra cell must be blank: it catches a character left over from a longer value
            // shown before.
            shot(scanMenu, c.item, c.len ? c.len : int(s.size()) + 1);
        }
        runScan();
        ASSERT_EQ(shots.size(), c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i) {
            std::string want = c.after[i] + (c.len ? "" : " ");
            EXPECT_EQ(shots[i], want) << "item " << c.item << " press " << i + 1;
        }
    }
    // The last value of the dual watch timer is reached and left again.
    ws.scan.dwTimer = 10;
    press('D');
    runScan();
    EXPECT_EQ(ws.scan.dwTimer, 0);
}

// Groups of 10, 20 and 5 channels: 35 in use.
TEST_F(ScanScreenTest, HomeChannelTakesChannelsInUseAndRefusesOthers) {
    for (int g = 0; g < maxGroups; ++g) ws.channels.groupSize[g] = 0;
    // Group 1 holds channels 1 to 10, group 2 has 11 to 30 and group 3 has 31 to 35. The total on
    // the next line has to match their sum.
    ws.channels.groupSize[0] = 10, ws.channels.groupSize[1] = 20, ws.channels.groupSize[2] = 5;
    ws.channels.totalChans = 35;
    // The rows depend on their order, since the home channel is not reset between them: the
    // refused 36 is expected to leave the 25 of the row before. Entries below 1 become channel 1
    // without a beep.
    struct Case {
        const char* entry;
        int channel, group;
        bool refused;
        const char* shown;
    } cases[] = {
        {"25", 25, 2, false, "25  (Group 2 )"},
        {"36", 25, 2, true, "25  (Group 2 )"},
        {"0  ", 1, 1, false, "1   (Group 1 )"},
        {"-4 ", 1, 1, false, "1   (Group 1 )"},
        {"7  ", 7, 1, false, "7   (Group 1 )"},
        {"35", 35, 3, false, "35  (Group 3 )"},
    };
    for (const Case& c : cases) {
        ws.dataEdited = 0;
        shots.clear();
        // The console's count keeps growing, so only a rise during this row means a refusal.
        int beeps = con.beeps();
        press('O');
        enter(c.entry);
        shot(scanMenu, 5, 14);
        runScan();
        EXPECT_EQ(ws.scan.homeChannel, c.channel) << c.entry;
        EXPECT_EQ(ws.scan.homeGroup, c.group) << c.entry;
        EXPECT_EQ(con.beeps() > beeps, c.refused) << c.entry;
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], c.shown) << c.entry;
        EXPECT_EQ(ws.dataEdited, 1) << c.entry;
    }
    // Stored as the position within the group and the group.
    ws.format(ws.image);
    // The last row left channel 35, the fifth of group 3 (35 - 30 = 5). The image counts from 0,
    // so it holds position 4 and group 2.
    EXPECT_EQ(ws.image[60], 4);
    EXPECT_EQ(ws.image[61], 2);
}

// Home channel 25 was set in group 2 of 10/20/5; the allocation then made
// the groups 30 and 5. The screen shows, and the image gets, channel 25 in
// group 1; a home channel past the channels in use becomes the last one.
TEST_F(ScanScreenTest, HomeChannelFollowsNewGroupSizes) {
    // The screen counts groups from 1 and the image from 0. Channel 33 is the third of the second
    // group (33 - 30), stored as position 2 and group 1; 55 becomes 35, stored as 4 and 1.
    struct Case {
        int home;
        const char* shown;
        int pos, group;
    } cases[] = {
        {25, "25  (Group 1 )", 24, 0},
        {33, "33  (Group 2 )", 2, 1},
        {55, "35  (Group 2 )", 4, 1},
    };
    for (const Case& c : cases) {
        for (int g = 0; g < maxGroups; ++g) ws.channels.groupSize[g] = 0;
        ws.channels.groupSize[0] = 10, ws.channels.groupSize[1] = 20, ws.channels.groupSize[2] = 5;
        ws.channels.totalChans = 35;
        ws.scan.homeChannel = 25;
        ws.scan.homeGroup = 2;
        // Only the sizes change; homeGroup keeps the outdated 2. The screen and the image must
        // work the group out from the channel number instead of using it.
        ws.channels.groupSize[0] = 30, ws.channels.groupSize[1] = 5, ws.channels.groupSize[2] = 0;
        ws.scan.homeChannel = (uint8_t)c.home;
        shots.clear();
        // No item key is queued, so the right text has to be there as soon as the screen opens.
        shot(scanMenu, 5, 14);
        runScan();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], c.shown) << c.home;
        ws.format(ws.image);
        EXPECT_EQ(ws.image[60], c.pos) << c.home;
        EXPECT_EQ(ws.image[61], c.group) << c.home;
    }
}

TEST_F(ScanScreenTest, EscapeChangesNothing) {
    // Nothing is queued beforehand, so the screen is opened and closed without an edit, and the
    // whole block must still equal the defaults.
    runScan();
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_TRUE(ws.scan == ScanParams());
}

} // namespace
