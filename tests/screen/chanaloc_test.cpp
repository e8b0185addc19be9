// The group allocation and group tag screens, and the per-channel clock
// shift and KARN lists, on the headless console.
#include "support/screens_fixture.h"
#include "app/config.h"
#include "app/globals.h"
#include "app/qm57.h"
#include "channels/chanaloc.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "params/option.h"
#include "platform/keytable.h"
#include "core/personality.h"
#include "support/help_topics.h"
#include "support/tui_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace keys = platform::keys;

namespace {

// Lists open at row 9, column 28: row n of a list is screen row 9 + n and
// its text starts at column 30.
constexpr int listRow = 9, textCol = 30;
// Character 0xFB stands in a flag list's row where the channel's bit is set; a clear bit shows
// "-".
const std::string tick = "\xFB";

// The screens here run their own input loop, so a test first queues keys and con.then() callbacks
// on con and only then calls the screen, which works through them in order. A callback sees the
// display as it stands between the keys queued before and after it, so the place of a then() in
// the script matters as much as what it reads.
class ChanScreenTest : public TuiTest, public FreshScreens {
protected:
    // The default is one group holding all 200 channels, each enabled. dataEdited is zeroed last,
    // so a test sees only the edits its own screens make.
    void SetUp() override {
        TuiTest::SetUp();
        setDefaultColours(0);
        useTestHelp();
        groups({200});
        enableUpTo(200);
        ws.dataEdited = 0;
    }

    // Writes the sizes, zeroes the remaining groups and derives both totals, so the table adds up:
    // {100, 100} gives totalChans 200 and chansLeft 0. The caller passes at most maxGroups sizes.
    // Status bits are not touched here; enableUpTo() is called afterwards when the enabled range
    // has to match.
    void groups(std::initializer_list<int> sizes) {
        int g = 0, total = 0;
        // The assignment yields the narrowed value, so total adds up what the table holds.
        for (int s : sizes) total += ws.channels.groupSize[g++] = (unsigned char)s;
        for (; g < maxGroups; ++g) ws.channels.groupSize[g] = 0;
        ws.channels.totalChans = (unsigned short)total;
        ws.channels.chansLeft = (short)(maxChans - total);
        channelsScreen.currGroup = 0;
        channelsScreen.initGroup();
    }
    // Walks all channels, so those above last are switched off too, and 0 leaves none enabled.
    // Only the statusEnabled bit changes; scan list bits survive.
    void enableUpTo(int last) {
        for (int n = 1; n <= maxChans; ++n)
            ch(n).status = uint8_t(n <= last ? (ch(n).status | statusEnabled) : (ch(n).status & ~statusEnabled));
    }

    // Channel numbers count from 1 as on the screen, the array from 0: ch(150) is channel[149].
    Channel& ch(int n) { return ws.channels.channel[n - 1]; }
    std::string row(int n, int len) const { return con.text(listRow + n, textCol, len); }
    // Queues the reading instead of taking it: read() runs when the script gets to this point, and
    // its text joins shots in script order. The closure holds its own copy of read, so the caller
    // may pass a temporary lambda.
    void shot(const std::function<std::string()>& read) {
        con.then([this, read] { shots.push_back(read()); });
    }
    void shotRow(int n, int len) {
        shot([this, n, len] { return row(n, len); });
    }
    // The list row (1..12) showing channel n, 0 when it is not in the window.
    int rowOf(int n) const {
        // " Ch", three digits and ":" make 7 characters, and the terminator fills the eighth.
        // Channel 5 gives " Ch  5:", which cannot match the row of 15 or 105.
        char want[8];
        std::snprintf(want, sizeof want, " Ch%3d:", n);
        for (int r = 1; r <= 12; ++r)
            if (row(r, 7) == want) return r;
        return 0;
    }
    // Rows of the open list's box: those with its left frame at column 28.
    int boxRows() const {
        // Counts downward from row 10 while column 28 repeats that row's frame character; the
        // bottom corner differs and ends the count. The first row is compared with itself, so the
        // result is at least 1.
        int n = 0;
        while (con.ch(listRow + 1 + n, 28) == con.ch(listRow + 1, 28)) ++n;
        return n;
    }
    // The title sits whole in the top frame line: nothing else but frame
    // pieces between the corners.
    // The allocation list's box: rows of 33 characters, 37 columns.
    bool titleIsClean(const std::string& title) const {
        // Cuts the title out of the 37 columns and demands one repeated character between the two
        // corners. "[Group 1  (40 left)]" has 20 characters, leaving 17: two corners and 15 frame
        // pieces. A digit or bracket left over from a longer title breaks the run.
        std::string top = con.text(listRow, 28, 37);
        size_t at = top.find(title);
        if (at == std::string::npos) return false;
        top.erase(at, title.size());
        for (size_t i = 1; i + 1 < top.size(); ++i)
            if (top[i] != top[1]) return false;
        return true;
    }
    void press(char c) { con.key(platform::keyWordFor((unsigned char)c)); }
    void down(int times) {
        for (int i = 0; i < times; ++i) con.key(keys::Down);
    }
    // Opens the highlighted row's field, types over it and ends with Enter.
    void enter(const std::string& text) {
        // Typing replaces characters from the left and keeps the rest of the old text: "abc" over
        // GROUP-04 gives ABCUP-04. Shorter numbers therefore carry trailing spaces, as in "60 ",
        // to wipe the old digits.
        con.key(keys::Enter);
        con.keys(text);
        con.key(keys::Enter);
    }
    // Closes the screen and runs it over the queued script.
    void run(const std::function<void()>& screen) {
        // The closing Esc goes behind the test's own script, so whatever is to be read from the
        // open screen must be queued before run() is called.
        con.key(keys::Esc);
        screen();
        quiet();
    }

    // Not cleared by run(); tests that collect shots in a loop clear it for each case.
    std::vector<std::string> shots;
};

// ---- Channel Allocations ------------------------------------------------

TEST_F(ChanScreenTest, AllocationShowsGroupsAndTitle) {
    // Two groups of 100 use up the table, hence "( 0 left)" in the title.
    groups({100, 100});
    ws.channels.groupFlags[0] = groupScan;
    ch(5).status |= 1 << statusScanShift;   // group 1 has a channel in a scan list
    std::string title, help;
    con.then([&] {
        title = con.text(listRow, 28, 40);
        help = con.text(24, 0, 80);
    });
    shotRow(1, 33);
    shotRow(2, 33);
    shotRow(3, 33);
    run([&] { channelsScreen.editGroup(); });
    EXPECT_NE(title.find("[Group 1  ( 0 left)]"), std::string::npos) << title;
    // Checked over all 80 columns, 51 of text and 29 blanks, so remains of an earlier line would
    // show.
    EXPECT_EQ(help, std::string("Press <SPACE> to Disable/Enable  VTS and Group Scan") + std::string(29, ' '));
    EXPECT_EQ(shots, (std::vector<std::string>{"Group  1   100 channels  Scan    ",
                                               "Group  2   100 channels          ",
                                               "Group  3     0 channels          "}));
    // Opening and closing the list without a change must not mark the data as edited.
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(ChanScreenTest, SizeEntriesAreClampedAndChecked) {
    // A new size fits when it is at most the group's old size plus the channels left. With {100,
    // 100} group 1 can have 100 + 0, so 101 is refused, while 60 is taken and leaves 40. A
    // negative entry counts as 0, and "+7" as 7, leaving 200 - 10 - 7 = 183.
    struct Case {
        std::initializer_list<int> before;
        int group;               // 1..10
        const char* entry;
        std::vector<int> after;  // sizes of groups 1.. afterwards
        int left;
        bool refused;
    } cases[] = {
        {{100, 100}, 1, "101", {100, 100}, 0, true},
        {{100, 100}, 1, "60 ", {60, 100}, 40, false},
        {{200}, 1, "0  ", {1}, 199, false},           // the table keeps one channel
        {{10}, 2, "250", {10, 0}, 190, true},          // 250 is 200, which does not fit...
        {{}, 1, "250", {200}, 0, false},              // ...and fits in an empty table
        {{10, 20}, 2, "-5 ", {10, 0}, 190, false},
        {{10, 20}, 2, "+7 ", {10, 7}, 183, false},
    };
    for (const Case& c : cases) {
        groups(c.before);
        if (c.before.size() == 0) ws.channels.chansLeft = maxChans;
        ws.dataEdited = 0;
        // The beep count runs on from case to case, so each compares with its own starting value.
        int beeps = con.beeps();
        bool noticed = false;
        down(c.group - 1);
        enter(c.entry);
        con.then([&] { noticed = con.contains("Too many channels"); });
        // An accepted entry opens no notice, and an Enter sent then would open the size field
        // again.
        if (c.refused) con.key(keys::Enter);   // dismisses the notice
        run([&] { channelsScreen.editGroup(); });
        for (size_t g = 0; g < c.after.size(); ++g)
            EXPECT_EQ(ws.channels.groupSize[g], c.after[g]) << c.entry << " group " << g + 1;
        EXPECT_EQ(ws.channels.chansLeft, c.left) << c.entry;
        EXPECT_EQ(noticed, c.refused) << c.entry;
        EXPECT_EQ(con.beeps() > beeps, c.refused) << c.entry;   // the refusal chirps
        // A refused entry counts as an edit too, although the sizes are as before.
        EXPECT_EQ(ws.dataEdited, 1) << c.entry;
        // Summed over the whole table and not just the groups in after, so a stray size in a later
        // group is caught.
        int sum = 0;
        for (int g = 0; g < maxGroups; ++g) sum += ws.channels.groupSize[g];
        EXPECT_EQ(ws.channels.totalChans, sum) << c.entry;
    }
}

TEST_F(ChanScreenTest, TitleFollowsTheChannelsLeft) {
    // The sizes go from 100/100 to 60/100, 60/9 and 60/100, which leaves 0, 40, 131 and 40
    // channels. The count in the title grows to three digits and shrinks again, the case where an
    // old title could show through.
    groups({100, 100});
    enter("60 ");
    bool first = false, second = false;
    con.then([&] { first = titleIsClean("[Group 1  (40 left)]"); });
    down(1);
    enter("9  ");
    con.then([&] { second = titleIsClean("[Group 2  (131 left)]"); });
    // The highlight is still on group 2, so this opens the same row again.
    enter("100");
    con.then([&] { shots.push_back(con.text(listRow, 28, 37)); });
    run([&] { channelsScreen.editGroup(); });
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // Back to two digits: no piece of the longer title is left behind.
    EXPECT_TRUE(shots.size() == 1 && shots[0].find("[Group 2  (40 left)]") != std::string::npos &&
                shots[0].find("]]") == std::string::npos && shots[0].find(")]") == shots[0].rfind(")]"))
        << shots.at(0);
    // The list shows the last group edited.
    EXPECT_EQ(channelsScreen.currGroup, 1);
}

TEST_F(ChanScreenTest, EmptiedGroupLosesPriorityAndFlags) {
    ws.option.subCpu = cpuTrunk;
    groups({50, 50, 50});
    // Channel 120 lies in group 3, which holds 101 to 150.
    ws.channels.groupPriority[2] = 120;
    ws.channels.groupFlags[2] = groupVts | groupScan;
    for (int n = 101; n <= 150; ++n) ch(n).status |= 2 << statusScanShift;
    down(2);
    // Groups 1 and 2 still hold channels, so this one may go to 0; the only filled group of a
    // table would stop at 1.
    enter("0  ");
    shotRow(3, 33);
    run([&] { channelsScreen.editGroup(); });
    EXPECT_EQ(shots.at(0), "Group  3     0 channels          ");
    EXPECT_EQ(ws.channels.groupPriority[2], 0);
    EXPECT_EQ(ws.channels.groupFlags[2], 0);
    EXPECT_EQ(ws.channels.totalChans, 100);
}

TEST_F(ChanScreenTest, SpaceStepsTheGroupFlags) {
    // Space steps through the combinations open to the group. VTS needs cpuTrunk, and Scan needs a
    // channel of the group in a scan list. With both, the cycle is VTS, Scan, both, none; with one
    // of them it goes on and off; with neither the text stays blank.
    struct Case {
        uint8_t cpu;
        bool scanned;   // a channel of the group is in a scan list
        std::vector<std::string> after;   // flag text after each Space
    } cases[] = {
        {cpuTrunk, true, {"     VTS", "Scan    ", "Scan VTS", "        "}},
        {cpuTrunk, false, {"     VTS", "        ", "     VTS", "        "}},
        {cpuNone, true, {"Scan    ", "        ", "Scan    "}},
        {cpuNone, false, {"        ", "        "}},
        {cpuTwoTone, true, {"Scan    ", "        "}},
    };
    for (const Case& c : cases) {
        ws.option.subCpu = c.cpu;
        groups({20, 20});
        // With {20, 20} group 2 holds channels 21 to 40, so channel 25 decides whether it can
        // scan. The whole status is assigned, which drops the scan bit of the case before.
        ch(25).status = uint8_t(statusEnabled | (c.scanned ? 1 << statusScanShift : 0));
        shots.clear();
        ws.dataEdited = 0;
        down(1);
        for (size_t i = 0; i < c.after.size(); ++i) {
            con.key(keys::Space);
            shotRow(2, 33);
        }
        run([&] { channelsScreen.editGroup(); });
        // An ASSERT, because the loop below indexes c.after by the number of shots.
        ASSERT_EQ(shots.size(), c.after.size());
        for (size_t i = 0; i < shots.size(); ++i)
            EXPECT_EQ(shots[i].substr(25), c.after[i]) << "cpu " << int(c.cpu) << " press " << i + 1;
        // Expected even where no flag can be chosen and the text never changes.
        EXPECT_EQ(ws.dataEdited, 1);
    }
}

TEST_F(ChanScreenTest, SpaceOnAnEmptyGroupChangesNothing) {
    ws.option.subCpu = cpuTrunk;
    groups({200});
    ws.channels.groupFlags[4] = groupScan;   // as a damaged image might hold
    // Group 5 has no channels. Its stray flag is gone afterwards, yet neither that nor the key
    // counts as an edit.
    down(4);
    con.key(keys::Space);
    run([&] { channelsScreen.editGroup(); });
    EXPECT_EQ(ws.channels.groupFlags[4], 0);
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_EQ(ws.channels.groupSize[4], 0);
}

TEST_F(ChanScreenTest, AllocationHelpAndBreak) {
    bool shown = false;
    con.key(keys::F1);
    con.then([&] { shown = con.contains(helpText(40)); });
    con.key(keys::Esc);   // closes the help window
    con.pressBreak();     // closes the list like Esc
    // Called without run(): Break already closes the list, and the Esc from run() would find no
    // screen to take it.
    channelsScreen.editGroup();
    quiet();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_FALSE(con.contains("Group  1   200"));
}

// ---- Group Alpha Tag -------------------------------------------------------

TEST_F(ChanScreenTest, TagEditShowsInListAndChannelTitle) {
    groups({50, 50, 50, 50});
    std::string help, title;
    shotRow(1, 20);
    con.then([&] { help = con.text(24, 0, 80); });
    down(3);
    con.key(keys::Enter);
    con.keys("abc");
    // Taken with the field still open: the letters turn to upper case as they are typed, not on
    // Enter.
    shot([this] { return row(4, 20); });
    uint8_t fieldAttr = 0;
    // "Group  4   " is 11 characters wide, so column 30 + 11 = 41 is the tag's first character.
    con.then([&] { fieldAttr = con.attr(listRow + 4, 41); });
    con.key(keys::Enter);
    shotRow(4, 20);
    con.then([&] { title = con.text(listRow, 28, 40); });
    run([&] { channelsScreen.editGroupTag(); });
    EXPECT_EQ(shots, (std::vector<std::string>{"Group  1   GROUP-01 ", "Group  4   ABCUP-04 ",
                                               "Group  4   ABCUP-04 "}));
    EXPECT_EQ(help, std::string("Edit Group alpha tag") + std::string(45, ' ') + "<RETURN>" + std::string(7, ' '));
    EXPECT_NE(title.find("[Group Tag]"), std::string::npos);
    EXPECT_STREQ(ws.channels.groupTag[3], "ABCUP-04");
    EXPECT_EQ(fieldAttr, (uint8_t)menu3_atr[4]);   // the open field stands out
    EXPECT_EQ(ws.dataEdited, 1);
    // The channel list shows group 4 with its new tag.
    EXPECT_EQ(channelsScreen.currGroup, 3);
    EXPECT_NE(con.rowText(7).find("GROUP  4  TAG [ABCUP-04]"), std::string::npos) << con.rowText(7);
}

TEST_F(ChanScreenTest, TagEntryLeftWithEscKeepsTheTag) {
    con.key(keys::Enter);
    con.keys("xy");
    // This Esc leaves only the field. The list stays open, so F1 still brings up its help; the
    // next Esc closes the help and the one from run() the list.
    con.key(keys::Esc);
    con.key(keys::F1);
    bool shown = false;
    con.then([&] { shown = con.contains(helpText(41)); });
    con.key(keys::Esc);
    run([&] { channelsScreen.editGroupTag(); });
    EXPECT_STREQ(ws.channels.groupTag[0], "GROUP-01");
    EXPECT_EQ(ws.dataEdited, 1);   // counted as an edit all the same
    EXPECT_TRUE(shown);
}

// "@", "$", "?" and "<" have no tag code: each is refused with the chirp,
// and the group tag shown is the one the image keeps.
TEST_F(ChanScreenTest, GroupTagRefusesWhatTheRadioCannotHold) {
    std::string shown;
    size_t before = con.beepTones().size();
    // The four refused keys do not move the field's cursor, so A, B, C and D land on the first
    // four places of GROUP-01 and give ABCDP-01. Each refusal sounds 1000, then 1250.
    enter("A@B$C?D<");
    shotRow(1, 20);
    run([&] { channelsScreen.editGroupTag(); });
    std::vector<int> tones(con.beepTones().begin() + long(before), con.beepTones().end());
    EXPECT_EQ(tones, (std::vector<int>{1000, 1250, 1000, 1250, 1000, 1250, 1000, 1250}));
    EXPECT_EQ(shots.at(0), "Group  1   ABCDP-01 ");
    EXPECT_STREQ(ws.channels.groupTag[0], "ABCDP-01");
    // Writes to a copy of the image, then reads it into a fresh Channels, so the comparison uses
    // only what the image can carry.
    std::vector<unsigned char> img(ws.image, ws.image + imageSize);
    ws.channels.format(img.data(), ws.hardware);
    Channels back;
    back.extract(img.data(), ws.hardware, ws.option.subCpu);
    EXPECT_STREQ(back.groupTag[0], ws.channels.groupTag[0]);
}

// ---- Clock shift and KARN lists ----------------------------------------

struct FlagScreenCase {
    const char* title;
    // The one bit of Channel::optionBits that this screen toggles.
    uint8_t mask;
    int topic;
    // The long form scrolls a window of 12 rows; the short form has one row per channel, up to the
    // last enabled one.
    void (ChannelsScreen::*longForm)();
    void (ChannelsScreen::*shortForm)();
};
const FlagScreenCase flagScreens[] = {
    {"TX CLK Shift", 0x40, 42, &ChannelsScreen::editTxClk, &ChannelsScreen::editSTxClk},
    {"RX CLK Shift", 0x20, 43, &ChannelsScreen::editRxClk, &ChannelsScreen::editSRxClk},
    {"OPT CLK Shift", 0x80, 44, &ChannelsScreen::editOptClk, &ChannelsScreen::editSOptClk},
    {"KARN", 0x08, 45, &ChannelsScreen::editKarn, &ChannelsScreen::editSKarn},
};

TEST_F(ChanScreenTest, LongListTogglesChannel150) {
    for (const FlagScreenCase& s : flagScreens) {
        // For TX CLK Shift this is 0xBF. The Enters below switch the bit on, off and on again, so
        // the byte must end as 0xFF.
        ch(150).optionBits = uint8_t(~s.mask & 0xFF);   // every other flag set
        channelsScreen.cursorChan = 149;                      // the channel list's cursor on 150
        ws.dataEdited = 0;
        shots.clear();
        std::string title, comment;
        con.then([&] {
            title = con.text(listRow, 28, 17);
            comment = con.text(24, 0, 80);
        });
        int cursorRow = 0;
        con.then([&] { cursorRow = rowOf(150); });
        // The first and last rows give the window's range: 144 to 155 puts 150 on row 7.
        shot([this] { return row(1, 11) + "|" + row(12, 11); });
        con.key(keys::Enter);
        // cursorRow is captured by reference, as it has its value only once the queued rowOf(150)
        // has run.
        shot([&] { return row(cursorRow, 11); });
        con.key(keys::Enter);
        shot([&] { return row(cursorRow, 11); });
        con.key(keys::Enter);
        run([&] { (channelsScreen.*s.longForm)(); });
        EXPECT_NE(title.find(s.title), std::string::npos) << title;
        EXPECT_EQ(comment, std::string("F1 for Help    <ENTER> to Toggle") + std::string(48, ' '));
        // The window around 150, the cursor in its middle.
        EXPECT_EQ(cursorRow, 7) << s.title;
        EXPECT_EQ(shots, (std::vector<std::string>{" Ch144:  - | Ch155:  - ", " Ch150:  " + tick + " ",
                                                   " Ch150:  - "}))
            << s.title;
        EXPECT_EQ(ch(150).optionBits, 0xFF) << s.title;   // only the screen's own bit changed
        EXPECT_EQ(ws.dataEdited, 1);
        ch(150).optionBits = 0;
    }
}

TEST_F(ChanScreenTest, ListsEndAtTheLastEnabledChannel) {
    // The group has 30 channels but only 20 are enabled, so the last window must be 9 to 20.
    groups({30});
    enableUpTo(20);
    channelsScreen.cursorChan = 0;
    int rows = 0;
    con.key(keys::PgDn);
    con.key(keys::PgDn);
    con.then([&] { rows = 0; for (int r = 1; r <= 12; ++r) rows += row(r, 6) == " Ch 20"; });
    shot([this] { return row(12, 11); });
    con.key(keys::Down);
    shot([this] { return row(12, 11); });
    run([&] { channelsScreen.editTxClk(); });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(shots, (std::vector<std::string>{" Ch 20:  - ", " Ch 20:  - "}));   // nothing below 20

    // Ten and fewer: the short list, one row per channel.
    enableUpTo(10);
    std::string last;
    int height = 0;
    con.then([&] {
        last = row(10, 11);
        height = boxRows();
    });
    run([&] { channelsScreen.editSTxClk(); });
    EXPECT_EQ(last, " Ch 10:  - ");
    EXPECT_EQ(height, 10);
}

TEST_F(ChanScreenTest, ShortListSkipsDisabledChannels) {
    groups({12});
    enableUpTo(9);
    // Channels 3 and 7 are gaps inside the enabled range: they keep their rows, in the colour
    // menu3_atr[3], but the highlight steps over them.
    ch(3).status = 0;
    ch(7).status = 0;
    std::vector<uint8_t> attrs;
    int height = 0;
    con.then([&] {
        for (int n = 1; n <= 9; ++n) attrs.push_back(con.attr(listRow + n, textCol + 1));
        height = boxRows();
    });
    down(1);   // channel 2
    down(1);   // channel 4, not 3
    con.key(keys::Enter);
    down(1);   // 5
    down(1);   // 6
    down(1);   // 8, not 7
    con.key(keys::Enter);
    con.key(keys::Space);   // changes nothing
    run([&] { channelsScreen.editSKarn(); });
    EXPECT_EQ(height, 9);
    for (int n : {3, 7}) EXPECT_EQ(attrs.at(n - 1), (uint8_t)menu3_atr[3]) << n;
    for (int n : {4, 8}) EXPECT_NE(attrs.at(n - 1), (uint8_t)menu3_atr[3]) << n;
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(ch(n).optionBits, (n == 4 || n == 8) ? 0x08 : 0) << n;
}

TEST_F(ChanScreenTest, HelpLeavesTheHighlightOnItsChannel) {
    struct Case {
        int enabled;      // channels 1.. enabled
        int cursor;       // channel under the channel list's cursor
        bool longForm;
    } cases[] = {{9, 5, false}, {200, 5, true}, {200, 150, true}};
    for (const Case& c : cases) {
        enableUpTo(c.enabled);
        channelsScreen.cursorChan = short(c.cursor - 1);
        ws.dataEdited = 0;
        bool shown = false;
        // The starting values differ, so the comparison below fails if the callback never runs.
        int highlighted = 0, cursorRow = -1;
        // The short list opens on its first channel and is walked down, 4 rows to reach channel 5;
        // the long one opens on cursorChan.
        if (!c.longForm) down(c.cursor - 1);
        con.key(keys::F1);
        con.then([&] { shown = con.contains(helpText(43)); });
        con.key(keys::Esc);
        con.then([&] {
            for (int r = 1; r <= 12; ++r)
                if (con.attr(listRow + r, textCol) == (uint8_t)menu3_atr[2]) highlighted = r;
            cursorRow = rowOf(c.cursor);
        });
        con.key(keys::Enter);   // toggles the highlighted channel
        run([&] { c.longForm ? channelsScreen.editRxClk() : channelsScreen.editSRxClk(); });
        EXPECT_TRUE(shown) << c.cursor;
        EXPECT_EQ(highlighted, cursorRow) << c.cursor;
        // Looks at all 200 channels, so a toggle on a wrong row is caught; ASSERT stops at the
        // first mismatch.
        for (int n = 1; n <= 200; ++n) ASSERT_EQ(ch(n).optionBits, n == c.cursor ? 0x20 : 0) << c.cursor << " " << n;
        // The next case expects the other channels to be zero.
        ch(c.cursor).optionBits = 0;
    }
}

TEST_F(ChanScreenTest, LongListStartsOnTheLastEnabledWhenCursorChannelIsOff) {
    // Leaves 1, 2 and 4 to 40 enabled, so the list opens on 40 and the Enter toggles that channel.
    enableUpTo(40);
    ch(3).status = 0;
    channelsScreen.cursorChan = 2;   // channel 3, disabled
    con.key(keys::Enter);
    run([&] { channelsScreen.editOptClk(); });
    EXPECT_EQ(ch(40).optionBits, 0x80);
    EXPECT_EQ(channelsScreen.cursorChan, 2);   // the channel list's cursor stays in its group
}

TEST_F(ChanScreenTest, ShortListOfOneChannelShowsItsWholeTitle) {
    // A row has 11 characters of text while "[OPT CLK Shift]" needs 15, so the box has to be wide
    // enough for its title.
    enableUpTo(1);
    for (const FlagScreenCase& s : flagScreens) {
        bool whole = false;
        con.then([&] { whole = con.contains(std::string("[") + s.title + "]"); });
        run([&] { (channelsScreen.*s.shortForm)(); });
        EXPECT_TRUE(whole) << s.title;
    }
}

TEST_F(ChanScreenTest, NoEnabledChannelIsToldAndChangesNothing) {
    enableUpTo(0);
    for (const FlagScreenCase& s : flagScreens) {
        bool told = false;
        con.then([&] { told = con.contains("No channel is enabled"); });
        // This Enter closes the notice. No list opens, so there is nothing for the Esc of run() to
        // close.
        con.key(keys::Enter);
        (channelsScreen.*s.shortForm)();
        quiet();
        EXPECT_TRUE(told) << s.title;
        EXPECT_EQ(ws.dataEdited, 0);
    }
}

TEST_F(ChanScreenTest, BreakClosesAFlagList) {
    con.pressBreak();
    channelsScreen.editTxClk();
    quiet();
    con.pressBreak();
    groups({5});
    enableUpTo(5);
    channelsScreen.editSTxClk();
    quiet();
    for (int n = 1; n <= 200; ++n) EXPECT_EQ(ch(n).optionBits, 0);
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(ChanScreenTest, ShellTakesTheLongFormAboveTwelve) {
    // The enabled channels decide, not the allocation: 12 enabled out of 200 still take the short
    // list, 13 out of 13 the long one.
    struct Case {
        int total, enabled;
        bool longForm;
    } cases[] = {{200, 200, true}, {200, 12, false}, {12, 12, false}, {13, 13, true}, {30, 10, false}};
    for (const Case& c : cases) {
        groups({c.total});
        enableUpTo(c.enabled);
        EXPECT_EQ(longFlagList(ws.channels), c.longForm) << c.total << " " << c.enabled;
    }
}

// ---- In the saved image --------------------------------------------------

TEST_F(ChanScreenTest, KarnOfChannel12ChangesOneBitOfTheImage) {
    ch(12).optionBits = 0x40 | 0x20;   // clock shifts set, KARN clear
    std::vector<unsigned char> before(ws.image, ws.image + imageSize);
    ws.format(before.data());
    down(11);
    con.key(keys::Enter);
    run([&] { channelsScreen.editSKarn(); });
    // Sets sizes and enable bits as they were at the first format(), leaving the toggled bit as
    // the only difference.
    groups({200});
    enableUpTo(200);
    // Starts as a copy, so bytes that format() does not write compare equal.
    std::vector<unsigned char> after(before);
    ws.format(after.data());
    int changed = 0;
    for (size_t i = 0; i < imageSize; ++i)
        if (before[i] != after[i]) {
            ++changed;
            EXPECT_EQ(before[i] ^ after[i], 0x08) << "byte " << i;
        }
    EXPECT_EQ(changed, 1);
    Channels back;
    back.extract(after.data(), ws.hardware, ws.option.subCpu);
    // 0x68 is 0x40 | 0x20 | 0x08: both clock shifts kept and KARN added.
    EXPECT_EQ(back.channel[11].optionBits & 0x68, 0x68);
}

// Each flag list, short form: one toggle moves one bit of channel 12's
// record, and the image reads back with the flag set and the others kept.
TEST_F(ChanScreenTest, EachFlagListChangesOneBitOfTheImage) {
    for (const FlagScreenCase& s : flagScreens) {
        SCOPED_TRACE(s.title);
        groups({12});
        enableUpTo(12);
        ch(12).optionBits = 0;
        const uint8_t neighbour = ch(11).optionBits;
        std::vector<unsigned char> before(imageSize);
        ws.format(before.data());
        down(11);
        con.key(keys::Enter);
        run([&] { (channelsScreen.*s.shortForm)(); });
        std::vector<unsigned char> after(before);
        ws.format(after.data());
        int bits = 0;
        // Counts changed bits and not bytes, as two flags moving within one byte would otherwise
        // pass for one.
        for (size_t i = 0; i < imageSize; ++i) bits += std::popcount(unsigned(before[i] ^ after[i]));
        EXPECT_EQ(bits, 1);
        Channels back;
        back.extract(after.data(), ws.hardware, ws.option.subCpu);
        EXPECT_EQ(back.channel[11].optionBits, s.mask);
        EXPECT_EQ(back.channel[10].optionBits, neighbour);
    }
}

TEST_F(ChanScreenTest, GroupScreensSurviveTheImage) {
    ws.option.subCpu = cpuTrunk;
    groups({100, 100});
    // Makes Scan available to group 2. Once group 1 shrinks to 60, group 2 covers 61 to 160 and
    // still contains scanned channels.
    for (int n = 101; n <= 200; ++n) ch(n).status |= 1 << statusScanShift;
    std::vector<unsigned char> img(ws.image, ws.image + imageSize);
    ws.format(img.data());
    enter("60 ");
    down(1);
    con.key(keys::Space);
    con.key(keys::Space);
    con.key(keys::Space);   // VTS and scan
    run([&] { channelsScreen.editGroup(); });
    enter("north");
    run([&] { channelsScreen.editGroupTag(); });
    std::vector<unsigned char> before(img);
    ws.format(img.data());
    // Sizes, the group bit pairs and group 1's tag: nothing else moves.
    for (size_t i = 0; i < imageSize; ++i) {
        // The three ranges, ends included, are ten, five and eight bytes long.
        bool owned = (i >= 30 && i <= 39) || (i >= 63 && i <= 67) || (i >= 520 && i <= 527);
        if (!owned) {
            EXPECT_EQ(before[i], img[i]) << "byte " << i;
        }
    }
    Channels back;
    back.extract(img.data(), ws.hardware, ws.option.subCpu);
    EXPECT_EQ(back.groupSize[0], 60);
    EXPECT_EQ(back.groupSize[1], 100);
    EXPECT_EQ(back.groupFlags[1], groupVts | groupScan);
    EXPECT_STREQ(back.groupTag[0], "NORTH-01");   // typed over the old tag
    EXPECT_EQ(back.chansLeft, 40);
}

} // namespace
