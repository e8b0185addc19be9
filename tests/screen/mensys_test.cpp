/*
 * Drives the text frame (menu bar, pull-downs, work area and status line) and the on-screen clock
 * with scripted keys, mouse moves and pauses on a headless console. A test queues its script and
 * then calls source(), which handles events until a command, a cancel, an interrupt or an unused
 * event comes out; callbacks in the script look at the screen on the way. A command code has the
 * pull-down number in its high byte and the item in its low byte. The event queue zEQ is global
 * and outlives each test, so the frame fixture resets it before building a frame. The clock tests
 * build no frame and read zEQ directly.
 */
#include "tui/eq.h"
#include "tui/rtc.h"
#include "tui/ztui.h"

#include "testkit/headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace keys = platform::keys;
using platform::HeadlessConsole;

namespace {

// Slots 1 to 4 are the colours for normal text, the highlight, items that cannot be chosen and hot
// letters. The BAR constants below repeat three of them and must change with them.
const char menuAttrs[6] = {0, 0x70, 0x0F, 0x78, 0x74, 0};
const char workAttrs[6] = {0, 0x1F, 0x70, 0, 0, 0};
const char msgAttrs[6] = {0, 0x30, 0x3F, 0, 0, 0};
constexpr uint8_t BAR = 0x70, BAR_HIGH = 0x0F, BAR_HOT = 0x74;

// Titles start at columns 0, 7 and 15; hot letters F, C and H.
const char* titles[3] = {" Files", " Common", " Help"};
const uint16_t titleHot[3] = {'F', 'C', 'H'};
const zMenuData bar = {3, titles, nullptr, titleHot};

const char* fileOpts[3] = {"Open", "Save", "EXit"};
const char* fileCmts[3] = {"Open a file", "Save a file", "Leave"};
// The high byte gives the letter's position in the text, here 1 for the "X" of "EXit"; without it
// the first letter is marked.
const uint16_t fileHot[3] = {'O', 'S', 0x0100 | 'X'};
const zMenuData fileMenu = {3, fileOpts, fileCmts, fileHot};
const char* commonOpts[2] = {"Hardware", "Scanning"};
const uint16_t commonHot[2] = {'H', 'S'};
const zMenuData commonMenu = {2, commonOpts, nullptr, commonHot};
const char* helpOpts[2] = {"Get Started", "About"};
const uint16_t helpHot[2] = {'G', 'A'};
const zMenuData helpMenu = {2, helpOpts, nullptr, helpHot};
const zMenuData* const pulldowns[3] = {&fileMenu, &commonMenu, &helpMenu};
// These are the key words of Alt-F, Alt-C and Alt-H: the scan code in the high byte and 0 in the
// low byte, since Alt keys have no character.
const uint16_t openKeys[3] = {0x2100, 0x2E00, 0x2300};

// Row 0 belongs to the bar and row 24 to the messages, so the work area takes the 23 rows between
// them.
const zScreenSpec workSpec = {1, 0, 23, 79, workAttrs};
const zScreenSpec msgSpec = {24, 0, 1, 80, msgAttrs};

// Members are destroyed in reverse order, so the frame goes before the console it draws on and
// before the menu tables it was given by address. Keep tui declared after them.
class FrameTest : public ::testing::Test {
protected:
    HeadlessConsole con;
    zBitVec16 fileAct{0x7}, commonAct{0x3}, helpAct{0x3};
    zBitVec* accept[3] = {&fileAct, &commonAct, &helpAct};
    zMenSysSpec spec{&bar, menuAttrs, accept, pulldowns, openKeys};
    std::unique_ptr<zTUI> tui;
    zEvent ev{NO_EVENT, 0, 0, 0, 0};
    int buttons = -1;

    void SetUp() override {
        // The queue outlives each test: start from a still mouse.
        con.mouseSetPos(zEQ.mouseCol * 8, zEQ.mouseRow * 8);
        // A button left down by an earlier test would make the first mouse move look like a drag.
        // The flush then drops events still waiting, including any from placing the mouse.
        zEQ.buttons = 0;
        zEQ.flush(ALL_EVENTS);
        tui = std::make_unique<zTUI>(workSpec, msgSpec, spec, "F10 Menu  Alt-X Exit", nullptr, nullptr);
        ASSERT_EQ(tui->status, 0);
    }
    int source() { return tui->source(ev, buttons, 1); }
    // 0xC9 is the upper left corner of a double frame. A pull-down hangs from row 1 with its left
    // edge in its title's first column.
    bool pulldownAt(int col) const { return con.ch(1, col) == 0xC9; }
};

TEST_F(FrameTest, DrawsTheBarAndTheStatusLine) {
    EXPECT_EQ(con.text(0, 0, 22), " Files  Common  Help  ");
    EXPECT_EQ(con.attr(0, 0), BAR);
    EXPECT_EQ(con.attr(0, 1), BAR_HOT);
    EXPECT_EQ(con.attr(0, 2), BAR);
    EXPECT_EQ(con.attr(0, 8), BAR_HOT);
    EXPECT_EQ(con.attr(0, 16), BAR_HOT);
    EXPECT_EQ(con.attr(0, 60), BAR);
    EXPECT_EQ(con.text(24, 0, 21), "F10 Menu  Alt-X Exit ");
    EXPECT_EQ(con.attr(24, 79), 0x30);
    EXPECT_EQ(con.attr(10, 10), 0x1F);
}

struct BarCase {
    const char* what;
    std::vector<uint16_t> keys;
    int result;
};

TEST_F(FrameTest, KeysGiveCommandCodes) {
    // The same frame serves all cases, so each must leave it closed with the bar in its normal
    // colour. F1 adds 0x80 to the item and Space adds 20: Down then Space in the second pull-down
    // gives 0x0200 + 2 + 20.
    const BarCase cases[] = {
        {"Alt-F, Enter", {0x2100, keys::Enter}, 0x0101},
        {"Alt-F, F1 asks for help", {0x2100, keys::F1}, 0x0181},
        {"Alt-F, hot letter", {0x2100, platform::keyWordFor('x')}, 0x0103},
        {"Alt-C, Down, Space", {0x2E00, keys::Down, keys::Space}, 0x0200 + 2 + 20},
        {"F10 opens the first wherever the highlight was", {0x2300, keys::F10, keys::Enter}, 0x0101},
        {"Right moves to the next pull-down", {0x2100, keys::Right, keys::Enter}, 0x0201},
        {"Right on the last wraps to the first", {0x2300, keys::Right, keys::Enter}, 0x0101},
        {"Left on the first wraps to the last", {0x2100, keys::Left, keys::Enter}, 0x0301},
        {"Alt key of another title switches", {0x2100, 0x2300, keys::Down, keys::Enter}, 0x0302},
        {"Esc closes the pull-down", {0x2100, keys::Esc}, CANCELLED},
    };
    for (const auto& c : cases) {
        for (uint16_t k : c.keys) con.key(k);
        EXPECT_EQ(source(), c.result) << c.what;
        EXPECT_FALSE(tui->menuSystem->isOpen()) << c.what;
        EXPECT_EQ(con.attr(0, 3), BAR) << c.what;
    }
}

TEST_F(FrameTest, OpenPulldownHighlightsItsTitleAndShowsComments) {
    con.key(0x2100);
    con.then([&] {
        EXPECT_TRUE(pulldownAt(0));
        EXPECT_EQ(con.text(2, 1, 6), " Open ");
        EXPECT_EQ(con.attr(0, 1), BAR_HIGH);
        // The highlight reaches one column past the six-character title and also covers the hot
        // letter, which gets its own colour back when the pull-down closes.
        EXPECT_EQ(con.attr(0, 6), BAR_HIGH);
        EXPECT_EQ(con.text(24, 0, 12), "Open a file ");
    });
    con.key(keys::Right);
    con.then([&] {
        EXPECT_FALSE(pulldownAt(0));
        EXPECT_TRUE(pulldownAt(7));
        EXPECT_EQ(con.attr(0, 1), BAR_HOT);
        EXPECT_EQ(con.attr(0, 8), BAR_HIGH);
        // The pull-down's box came off and the work area is back.
        EXPECT_EQ(con.attr(3, 0), 0x1F);
        EXPECT_EQ(con.ch(3, 0), ' ');
    });
    con.key(keys::Esc);
    EXPECT_EQ(source(), CANCELLED);
    EXPECT_EQ(con.ch(2, 8), ' ');
    EXPECT_EQ(con.attr(2, 8), 0x1F);
}

TEST_F(FrameTest, UnusedKeyReachesTheMainLoopWithItsButtonState) {
    con.keys("a");
    EXPECT_EQ(source(), IGNORED);
    EXPECT_EQ(ev.type, KEY_EVENT);
    EXPECT_EQ(uint16_t(ev.code), platform::keyWordFor('a'));
    // The variable starts at -1, so 0 shows that source() filled it in.
    EXPECT_EQ(buttons, 0);

    // Left and Right with no pull-down open are the main loop's too.
    con.key(keys::Left);
    EXPECT_EQ(source(), IGNORED);
    EXPECT_EQ(uint16_t(ev.code), keys::Left);
}

TEST_F(FrameTest, MouseOnTheBarAndTheItems) {
    // Click on "Common", then on its second item.
    con.click(9, 0);
    con.then([&] { EXPECT_TRUE(pulldownAt(7)); });
    // Items start in row 2, below the frame, so row 3 is item 2 and the code is 0x0202.
    con.click(10, 3);
    EXPECT_EQ(source(), 0x0202);

    // A click outside an open pull-down cancels it; a right click too.
    con.click(3, 0);
    con.click(50, 15);
    // The press alone cancels. The release is still queued and has to be fetched by a second call,
    // or it would be taken for the next step of the test.
    EXPECT_EQ(source(), CANCELLED);
    EXPECT_EQ(source(), IGNORED);   // the release is the main loop's
    EXPECT_EQ(ev.code, LEFT_UP);
    con.click(16, 0);
    con.click(30, 10, true);
    EXPECT_EQ(source(), CANCELLED);
    EXPECT_FALSE(tui->menuSystem->isOpen());
}

TEST_F(FrameTest, DraggingAlongTheBarOpensEachPulldown) {
    con.mouseTo(2, 0);
    con.mouseButtons(1);
    con.then([&] { EXPECT_TRUE(pulldownAt(0)); });
    con.mouseTo(9, 0);
    con.then([&] {
        EXPECT_TRUE(pulldownAt(7));
        EXPECT_FALSE(pulldownAt(0));
    });
    con.mouseTo(17, 0);
    con.then([&] { EXPECT_TRUE(pulldownAt(15)); });
    // Down into the pull-down and release over "About".
    con.mouseTo(17, 2);
    // Row 2 is "Get Started" and row 3 "About"; the release picks the item under the mouse, giving
    // 0x0302.
    con.mouseTo(17, 3);
    con.mouseButtons(0);
    EXPECT_EQ(source(), 0x0302);
}

TEST_F(FrameTest, ClickOnTheBarBeyondTheTitlesDoesNothing) {
    con.click(40, 0);
    con.keys("z");
    // The first event to come out is the key, so the click was used up without ending the call.
    EXPECT_EQ(source(), IGNORED);
    EXPECT_EQ(uint16_t(ev.code), platform::keyWordFor('z'));
    EXPECT_FALSE(tui->menuSystem->isOpen());
}

TEST_F(FrameTest, TimerAndBreakInterrupt) {
    zEQ.set_timer(2);
    EXPECT_EQ(source(), INTERRUPTED);
    EXPECT_EQ(ev.type, TIMER_EVENT);

    con.key(0x2100);
    con.pressBreak();
    EXPECT_EQ(source(), INTERRUPTED);
    EXPECT_FALSE(tui->menuSystem->isOpen());
}

// The mask 0x4 allows item 3 only. The caller's pointer itself goes into the accept table, so the
// mask must live while the menu may open. "o" is refused, the highlight already starts on "EXit",
// and Enter returns 0x0103.
TEST_F(FrameTest, SetAllowedTakesEffectAtTheNextOpening) {
    zBitVec16 only(0x4);
    tui->set_allowed(0, &only);
    EXPECT_EQ(accept[0], &only);
    con.key(0x2100);
    con.keys("o");   // "Open" can no longer be chosen
    con.key(keys::Enter);
    EXPECT_EQ(source(), 0x0103);
}

TEST_F(FrameTest, DestructionLeavesABlankScreen) {
    tui.reset();
    EXPECT_EQ(con.rowText(0), std::string(80, ' '));
    EXPECT_EQ(con.attr(0, 0), 0x07);
    EXPECT_EQ(con.attr(24, 79), 0x07);
}

TEST(ClockFormat, TicksSinceMidnight) {
    // The counts are timer ticks, about 18.2 a second. 65542 and 65543 lie on the two sides of a
    // full hour.
    struct { uint32_t ticks; const char* text; } cases[] = {
        {0, "00:00:00"},      {19, "00:00:01"},     {1092, "00:01:00"},
        {65543, "01:00:00"},  {65542, "00:59:59"},  {1572999, "23:59:59"},
    };
    for (auto& c : cases) {
        char out[9];
        zRTClock::format(c.ticks, out);
        EXPECT_STREQ(out, c.text) << c.ticks;
    }
}

TEST(Clock, ChangesEverySecondWhileTheProgramWaits) {
    HeadlessConsole con;   // virtual clock from 10:00:00.00
    platform::video().clear();
    zRTClock clock(0, 70, 0x70);
    EXPECT_EQ(con.text(0, 70, 8), "10:00:00");
    EXPECT_EQ(con.attr(0, 77), 0x70);
    // Half a second of offset puts each later check in the middle of a second, away from the tick
    // where the text changes.
    con.pause(500);
    for (int s = 1; s <= 3; ++s) {
        con.pause(1000);
        con.then([&con, s] { EXPECT_EQ(con.text(0, 70, 8), "10:00:0" + std::to_string(s)); });
    }
    // Something drawn over the clock is put right at the next tick.
    con.then([] { platform::video().put(0, 72, 'X', 0x07); });
    // The 60 ms pause is longer than one tick of about 55 ms, so the clock is redrawn while its
    // time still reads 10:00:03.
    con.pause(60);
    con.then([&con] { EXPECT_EQ(con.text(0, 70, 8), "10:00:03"); });
    con.key(keys::Esc);
    // The script, its pauses and its checks advance only while events are fetched, so the loop
    // runs until the final key arrives.
    while (zEQ.get(ALL_EVENTS, 1).type != KEY_EVENT) {}
}

TEST(Clock, TheNewestClockIsDrawnAndTheOlderOneResumes) {
    HeadlessConsole con;
    platform::video().clear();
    zRTClock first(0, 70, 0x70);
    {
        zRTClock second(5, 10, 0x1F);
        EXPECT_EQ(zRTClock::current_clock, &second);
        con.pause(2100);
        con.keys("a");
        zEQ.get(ALL_EVENTS, 1);
        EXPECT_EQ(con.text(5, 10, 8), "10:00:02");
        // The covered clock is not updated while a newer one exists. Once it is current again it
        // shows the real time, 10:00:03, and not its old reading plus one second.
        EXPECT_EQ(con.text(0, 70, 8), "10:00:00");
    }
    EXPECT_EQ(zRTClock::current_clock, &first);
    con.pause(1000);
    con.keys("b");
    zEQ.get(ALL_EVENTS, 1);
    EXPECT_EQ(con.text(0, 70, 8), "10:00:03");
}

} // namespace
