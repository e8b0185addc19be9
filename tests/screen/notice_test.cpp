/*
 * Checks the text boxes of the screen library: a notice that shows lines and waits, a decision
 * that asks for yes or no, and the button that the decision is built with. The console object con
 * plays scripted keys, mouse actions and pauses, and its cells are read back to check frames, text
 * and colours. The event queue zEQ carries that input to the boxes. Queue and console are shared,
 * so loops that play input through them release the mouse and call quiet() before the next round.
 */
#include "support/tui_fixture.h"
#include "tui/button.h"
#include "tui/notice.h"

#include <functional>
#include <string>

using platform::Cell;
using platform::video;
namespace keys = platform::keys;

namespace {
const char msg[6] = {1, 0x1F, 0x70, 0x17, 0x1E, 0};
constexpr int PageCells = platform::Video::Rows * platform::Video::Cols;
}

class Notice : public TuiTest {};

// The height is the number of lines plus 2 and the width is the longest line plus 4. "a\n\nlonger
// line" has three lines, the longest of 11 characters, which gives 5 by 15. An empty text still
// counts as one line.
TEST_F(Notice, SizesItselfToItsText) {
    struct { std::string text; int height, width; } cases[] = {
        {"0123456789\n" + std::string(30, 'x'), 4, 34},
        {"one line", 3, 12},
        {"a\n\nlonger line", 5, 15},
        {"", 3, 4},
    };
    for (auto& c : cases) {
        EXPECT_EQ(zNotice::howhigh(c.text.c_str()), c.height) << c.text;
        // howwide() takes no text and answers for the one last given to howhigh(), so the two
        // calls must stay in this order.
        EXPECT_EQ(zNotice::howwide(), c.width) << c.text;
        zNotice n(2, 3, msg, c.text.c_str(), 0);
        // maxRow and maxCol are the last indexes counted from 0, one less than the size.
        EXPECT_EQ(n.maxRow + 1, c.height);
        EXPECT_EQ(n.maxCol + 1, c.width);
        EXPECT_EQ(n.active, 1);
    }
}

TEST_F(Notice, DrawsFrameAndLinesAndRestoresTheScreen) {
    pattern();
    Cell before[PageCells];
    snapshot(before);
    {
        // Two lines, the longer of 11 characters, make a box of 4 by 15, so from (4, 10) its last
        // corner is (7, 24). The inner scope ends the notice before the page is compared, as its
        // destructor puts the screen back.
        zNotice n(4, 10, msg, "First\nSecond line", 1);
        EXPECT_EQ(con.ch(4, 10), 0xDA);
        EXPECT_EQ(con.ch(7, 24), 0xD9);
        EXPECT_EQ(con.text(5, 11, 14), " First       \xB3");
        EXPECT_EQ(con.text(6, 11, 14), " Second line \xB3");
        EXPECT_EQ(con.attr(5, 12), 0x1F);
        EXPECT_EQ(con.attr(8, 25), 0x03);   // shadow
    }
    EXPECT_TRUE(samePage(before));
}

TEST_F(Notice, ATextWiderThanThePageIsCutInsideTheFrame) {
    std::string wide(120, 'w');
    // The box is held to columns 0 .. 79. Frame and margin take two cells on either side, so 76 of
    // the 120 characters fit, in columns 2 .. 77.
    zNotice n(1, -5, msg, wide.c_str(), 0);
    EXPECT_EQ(n.left, 0);
    EXPECT_EQ(n.right, 79);
    EXPECT_EQ(con.ch(2, 79), 0xB3);
    EXPECT_EQ(con.ch(2, 78), ' ');
    EXPECT_EQ(con.ch(2, 77), 'w');
}

// Events that must not end the wait are queued first, then a marker, then the one that must. If
// wait() returned too early, the marker would not have run and reached would still be false.
TEST_F(Notice, WaitEndsOnlyOnAKeyOrAButtonPress) {
    std::function<void()> enders[] = {
        [&] { con.keys("x"); },
        [&] { con.mouseButtons(1); },
        [&] { con.mouseButtons(2); },
    };
    for (auto& end : enders) {
        SCOPED_TRACE(&end - enders);
        con.mouseButtons(1);
        // Takes the press out of the queue before the notice exists, so wait() sees only the
        // release that follows.
        zEQ.get(MOUSE_EVENT);   // a button already held when the notice comes up
        zNotice n(5, 5, msg, "Wait", 0);
        zEQ.set_timer(2);
        con.mouseButtons(0);   // release
        con.mouseTo(30, 12);   // move
        con.pause(500);        // timer runs out
        bool reached = false;
        con.then([&] { reached = true; });
        end();
        n.wait();
        EXPECT_TRUE(reached);
        EXPECT_TRUE(con.scriptDone());
        EXPECT_TRUE(zEQ.mouseShown());
        EXPECT_TRUE(con.contains("Wait"));
        con.mouseButtons(0);
        quiet();
    }
}

class Decision : public TuiTest {};

// The buttons are 6 and 10 wide and Cancel starts 8 after OK, so the pair spans 18 columns. (22 -
// 18) / 2 = 2 gives the column of OK.
TEST_F(Decision, ShortQuestionIs22WideWithCentredButtons) {
    zDecision d(5, 10, "Sure?", msg, 0);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.maxCol + 1, 22);
    EXPECT_EQ(d.maxRow + 1, 6);
    EXPECT_EQ(con.text(6, 18, 5), "Sure?");   // (22 - 5) / 2 = 8
    // Buttons on rows 2..4 of the box: OK at column 2, Cancel 8 further.
    EXPECT_EQ(con.ch(7, 12), 0xDA);
    EXPECT_EQ(con.text(8, 14, 2), "OK");
    EXPECT_EQ(con.attr(8, 14), 0x70);
    EXPECT_EQ(con.ch(9, 17), 0xD9);
    EXPECT_EQ(con.ch(7, 20), 0xDA);
    EXPECT_EQ(con.text(8, 22, 6), "Cancel");
    EXPECT_EQ(con.attr(8, 22), 0x1F);
    EXPECT_EQ(con.ch(9, 29), 0xD9);
    EXPECT_EQ(con.ch(10, 10), 0xC0);   // bottom frame just below the buttons
}

TEST_F(Decision, TwoLineQuestionIsSevenHighWithButtonsOnRowsThreeToFive) {
    pattern();
    Cell before[PageCells];
    snapshot(before);
    {
        zDecision d(2, 0, "Data not saved.\nQuit all the same anyway?", msg, 1);
        // The second line adds one row to the six of a short question and moves the buttons down
        // by one.
        EXPECT_EQ(d.maxRow + 1, 7);
        EXPECT_EQ(d.line1Len, 15);
        EXPECT_EQ(d.line2Len, 25);
        // 25 characters plus 4 exceed 22, so here the text sets the width. Each line is centred by
        // itself: (29 - 15) / 2 = 7 and (29 - 25) / 2 = 2.
        EXPECT_EQ(d.maxCol + 1, 29);
        EXPECT_EQ(con.text(3, 7, 15), "Data not saved.");
        EXPECT_EQ(con.text(4, 2, 25), "Quit all the same anyway?");
        EXPECT_EQ(con.ch(5, 5), 0xDA);   // (29 - 18) / 2 = 5
        EXPECT_EQ(con.text(6, 7, 2), "OK");
        EXPECT_EQ(con.ch(7, 5), 0xC0);
        EXPECT_EQ(con.ch(8, 0), 0xC0);
    }
    EXPECT_TRUE(samePage(before));
}

// Only Enter, y and a left click on OK give 1. A timer or a break counts as no. A click beside the
// buttons gives no answer, so the key after it decides, which is why that case comes with both y
// and n.
TEST_F(Decision, Answers) {
    // The box is at (5, 10): OK label at (8, 14), Cancel label at (8, 22).
    struct { const char* what; std::function<void()> input; int answer; } cases[] = {
        {"Enter", [&] { con.key(keys::Enter); }, 1},
        {"y", [&] { con.keys("y"); }, 1},
        {"Y", [&] { con.keys("Y"); }, 1},
        {"n", [&] { con.keys("n"); }, 0},
        {"Esc", [&] { con.key(keys::Esc); }, 0},
        {"F1", [&] { con.key(keys::F1); }, 0},
        {"click OK", [&] { con.click(14, 8); }, 1},
        {"click Cancel", [&] { con.click(25, 9); }, 0},
        {"right click", [&] { con.click(14, 8, true); }, 0},
        {"click outside, then y", [&] { con.click(40, 20); con.keys("y"); }, 1},
        {"click outside, then n", [&] { con.click(11, 6); con.keys("n"); }, 0},
        {"timer", [&] { zEQ.set_timer(3); }, 0},
        {"break", [&] { con.pressBreak(); }, 0},
    };
    for (auto& c : cases) {
        zDecision d(5, 10, "Sure?", msg, 0);
        c.input();
        EXPECT_EQ(d.choice(), c.answer) << c.what;
        con.mouseButtons(0);
        quiet();
    }
}

TEST_F(Decision, TimerLeavesTheInterruptingEventForTheCaller) {
    zDecision d(5, 10, "Sure?", msg, 0);
    con.mouseTo(40, 20);
    zEQ.set_timer(1);
    int buttons = zEQ.buttons;
    zEvent ev = zEQ.get(ALL_EVENTS);
    ASSERT_EQ(ev.code, MOUSE_MOVE);
    // The decision takes the mouse move, goes on reading and meets the timer. It overwrites ev, so
    // the caller finds the event that stopped it and not the one it passed in.
    EXPECT_EQ(d.process_event(ev, buttons), INTERRUPTED);
    EXPECT_EQ(ev.type, TIMER_EVENT);
}

TEST_F(Decision, WithoutButtonsItStillAnswersKeysAndIgnoresClicks) {
    zDecision d(5, 10, "Sure?", msg, 0);
    // Both buttons may be absent, so choice() must cope with a click where OK used to be and still
    // take the key.
    d.okButton.reset();
    d.cancelButton.reset();
    d.status = 8;
    con.click(14, 8);
    con.keys("Y");
    EXPECT_EQ(d.choice(), 1);
}

class Button : public TuiTest {};

TEST_F(Button, CountsPressesInsideAndCancelsOnEscOrRightPress) {
    // "Go" plus 4 makes the button 6 wide and 3 high: columns 4 .. 9, rows 3 .. 5. In the events
    // the column comes before the row, so {9, 5} is the last cell inside and {10, 5} is just
    // outside.
    zButton b(3, 4, "Go", msg, 0, 1, 0);
    EXPECT_EQ(con.text(4, 6, 2), "Go");
    EXPECT_EQ(con.ch(5, 9), 0xD9);
    int buttons = 0;
    struct { zEvent ev; int result; } cases[] = {
        {{MOUSE_EVENT, 4, 3, LEFT_DOWN, 0}, 1},
        {{MOUSE_EVENT, 9, 5, LEFT_DOWN, 0}, 2},
        {{MOUSE_EVENT, 10, 5, LEFT_DOWN, 0}, IGNORED},
        {{MOUSE_EVENT, 5, 4, LEFT_UP, 0}, IGNORED},
        {{MOUSE_EVENT, 50, 20, RIGHT_DOWN, 0}, CANCELLED},
        {{KEY_EVENT, 0, 0, keys::Esc, 0}, CANCELLED},
        {{KEY_EVENT, 0, 0, keys::Enter, 0}, IGNORED},
        {{TIMER_EVENT, 0, 0, 0, 0}, INTERRUPTED},
        {{BREAK_EVENT, 0, 0, 0, 0}, INTERRUPTED},
    };
    // One button takes the events in turn, and an accepted press returns the running count, hence
    // 1 and then 2. A right press cancels even far from the button.
    for (auto& c : cases) EXPECT_EQ(b.process_event(c.ev, buttons), c.result) << c.ev.type << " " << c.ev.code;
    EXPECT_EQ(b.presses, 2);
}
