/*
 * Scripts input on the fixture's console and checks which events the shared queue zEQ hands back,
 * in what order and with what fields. The tests set up keys, pointer positions, buttons, a break
 * or elapsed time through con, then read with get, whose mask picks the kinds of event wanted.
 * Called with a second argument of 0, get looks without waiting or taking, and gives NO_EVENT when
 * nothing matches. Called without it, get waits for an event and removes it. Many tests end on a
 * peek, to show that no extra event was left behind.
 */
#include "support/tui_fixture.h"
#include "tui/eq.h"

using platform::keys::Enter;
using platform::keys::Esc;

class EventQueue : public TuiTest {};

TEST_F(EventQueue, PeekWithNothingWaitingGivesTheNullEvent) {
    zEvent& e = zEQ.get(ALL_EVENTS, 0);
    EXPECT_EQ(e.type, NO_EVENT);
    EXPECT_EQ(&e, &zEventQueue::null_event);
    EXPECT_EQ(zEQ.pending(ALL_EVENTS), 0);
}

TEST_F(EventQueue, PeekedKeyIsTakenOnceWithItsShiftAndPointerCell) {
    // Pointer positions are in pixels and cells are 8 by 8, so 96,32 is column 12, row 4. The move
    // is taken first, leaving the key as the next event.
    con.mouseSetPos(8 * 12, 8 * 4);
    ASSERT_EQ(zEQ.get(MOUSE_EVENT).code, MOUSE_MOVE);
    con.key(0x1E41, platform::SHIFT_LEFT);
    con.idle(1);   // the key reaches the keyboard buffer
    zEvent peeked = zEQ.get(ALL_EVENTS, 0);
    EXPECT_EQ(peeked.type, KEY_EVENT);
    zEvent taken = zEQ.get(ALL_EVENTS);
    EXPECT_EQ(taken.type, KEY_EVENT);
    EXPECT_EQ(uint16_t(taken.code), 0x1E41);
    EXPECT_EQ(taken.shift, platform::SHIFT_LEFT);
    EXPECT_EQ(taken.col, 12);
    EXPECT_EQ(taken.row, 4);
    EXPECT_EQ(zEQ.get(ALL_EVENTS, 0).type, NO_EVENT);
}

TEST_F(EventQueue, GetWaitsWithoutSpinningUntilInputArrives) {
    con.pause(1000);
    con.key(Enter);
    uint64_t t0 = con.monoMs();
    zEvent e = zEQ.get(KEY_EVENT);
    EXPECT_EQ(uint16_t(e.code), Enter);
    // The scripted pause holds the key back for 1000 ms of console time, so a smaller difference
    // would mean get returned before there was input.
    EXPECT_GE(con.monoMs() - t0, 1000u);
}

TEST_F(EventQueue, OnlyOneEventCanBePutBackAndItComesFirst) {
    con.key(Esc);
    con.idle(1);
    zEvent first(TIMER_EVENT, 1, 2, 0, 0);
    zEvent second(MOUSE_EVENT, 3, 4, LEFT_DOWN, 0);
    EXPECT_TRUE(zEQ.putback(first));
    // The single slot is still occupied, so the second event is refused and the first stays
    // intact.
    EXPECT_FALSE(zEQ.putback(second));
    EXPECT_EQ(zEQ.get(KEY_EVENT).type, KEY_EVENT);   // not the mask of the put-back kind
    zEvent e = zEQ.get(ALL_EVENTS);
    EXPECT_EQ(e.type, TIMER_EVENT);
    EXPECT_EQ(e.col, 1);
    EXPECT_EQ(e.row, 2);
    EXPECT_TRUE(zEQ.putback(second));
    EXPECT_EQ(zEQ.get(ALL_EVENTS).code, LEFT_DOWN);
    EXPECT_EQ(zEQ.get(ALL_EVENTS, 0).type, NO_EVENT);
}

TEST_F(EventQueue, PointerMovesWithinACellMakeNoEvent) {
    con.mouseSetPos(7, 7);
    EXPECT_EQ(zEQ.get(MOUSE_EVENT, 0).type, NO_EVENT);
    // 7 / 8 is cell 0 and 8 / 8 is cell 1, so this one-pixel step crosses a boundary; going on to
    // 15 stays in cell 1.
    con.mouseSetPos(8, 7);
    zEvent e = zEQ.get(MOUSE_EVENT);
    EXPECT_EQ(e.code, MOUSE_MOVE);
    EXPECT_EQ(e.col, 1);
    EXPECT_EQ(e.row, 0);
    con.mouseSetPos(15, 0);
    EXPECT_EQ(zEQ.get(MOUSE_EVENT, 0).type, NO_EVENT);
}

TEST_F(EventQueue, ButtonCodes) {
    // Order matters: each step is a change from the button state the one before it left.
    struct { int buttons; int code; } steps[] = {
        {4, LEFT_DOWN}, {0, LEFT_UP},          // middle acts as left
        {1, LEFT_DOWN}, {0, LEFT_UP},
        {2, RIGHT_DOWN}, {0, RIGHT_UP},
        {3, LEFT_DOWN},                          // both at once: left reported
    };
    for (auto s : steps) {
        con.mouseButtons(s.buttons);
        zEvent e = zEQ.get(MOUSE_EVENT);
        EXPECT_EQ(e.code, s.code) << s.buttons;
        // The raw button mask is kept even where the code is simplified: 4 for the middle button,
        // 3 for both.
        EXPECT_EQ(zEQ.buttons, s.buttons);
    }
    EXPECT_EQ(zEQ.get(MOUSE_EVENT, 0).type, NO_EVENT);   // the second change is not reported
}

TEST_F(EventQueue, AMoveWithAPressReportsThePressAtTheNextPoll) {
    con.mouseSetPos(8 * 5, 8 * 6);
    int x, y, b;
    con.mouseRead(x, y, b);
    con.mouseButtons(1);
    con.idle(1);
    EXPECT_EQ(zEQ.get(MOUSE_EVENT).code, MOUSE_MOVE);
    // One poll yields one event, so the move comes first and the press stays pending, with the
    // same cell.
    zEvent e = zEQ.get(MOUSE_EVENT);
    EXPECT_EQ(e.code, LEFT_DOWN);
    EXPECT_EQ(e.col, 5);
    EXPECT_EQ(e.row, 6);
}

TEST_F(EventQueue, FortyColumnModeUsesSixteenPixelCells) {
    zEQ.videoMode = 1;
    // 168 / 16 gives column 10, where 8-pixel cells would give 21; rows stay 8 pixels high.
    con.mouseSetPos(16 * 10 + 8, 8 * 3);
    zEvent e = zEQ.get(MOUSE_EVENT);
    EXPECT_EQ(e.col, 10);
    EXPECT_EQ(e.row, 3);
}

TEST_F(EventQueue, TimerRunsOutOnceAboutTwoSecondsLater) {
    uint64_t t0 = con.monoMs();
    // 36 ticks at about 18.2 a second last some 1980 ms. The result is 0 because no earlier count
    // was running.
    EXPECT_EQ(zEQ.set_timer(36), 0u);
    EXPECT_EQ(zEQ.timerHooked, 1);
    zEvent e = zEQ.get(ALL_EVENTS);
    EXPECT_EQ(e.type, TIMER_EVENT);
    uint64_t waited = con.monoMs() - t0;
    EXPECT_GE(waited, 1900u);
    EXPECT_LE(waited, 2100u);
    EXPECT_EQ(zEQ.timerHooked, 0);
    con.advance(10000);
    EXPECT_EQ(zEQ.get(ALL_EVENTS, 0).type, NO_EVENT);
}

TEST_F(EventQueue, SetTimerGivesTheCountLeftAndFlushStopsIt) {
    zEQ.set_timer(100);
    con.advance(1000);   // 18 ticks
    unsigned long left = zEQ.set_timer(5);
    // 100 - 18 leaves 82; 81 allows for one more tick boundary having passed.
    EXPECT_GE(left, 81u);
    EXPECT_LE(left, 82u);
    zEQ.flush(TIMER_EVENT);
    con.advance(5000);
    EXPECT_EQ(zEQ.timed_out(), 0);
    EXPECT_EQ(zEQ.get(TIMER_EVENT, 0).type, NO_EVENT);
}

TEST_F(EventQueue, BreakMakesOneEventAndLeavesTypedKeys) {
    con.pressBreak();
    con.keys("a");
    EXPECT_EQ(zEQ.get(ALL_EVENTS).type, BREAK_EVENT);
    zEvent e = zEQ.get(ALL_EVENTS);
    EXPECT_EQ(e.type, KEY_EVENT);
    EXPECT_EQ(uint16_t(e.code), 0x1E61);
    EXPECT_EQ(zEQ.get(ALL_EVENTS, 0).type, NO_EVENT);
}

TEST_F(EventQueue, BreakTakesTheEmptyKeyItLeaves) {
    con.pressBreak();
    // Were this zero key left in the buffer, the last peek would find a KEY_EVENT.
    con.key(0);
    con.idle(1);
    con.idle(1);
    EXPECT_EQ(zEQ.get(BREAK_EVENT).type, BREAK_EVENT);
    EXPECT_EQ(zEQ.get(ALL_EVENTS, 0).type, NO_EVENT);
}

TEST_F(EventQueue, FlushDiscardsWaitingEventsOfTheMaskOnly) {
    con.keys("ab");
    con.idle(1);
    con.idle(1);
    con.mouseSetPos(80, 80);
    ASSERT_EQ(zEQ.pending(MOUSE_EVENT), MOUSE_EVENT);
    ASSERT_EQ(zEQ.pending(KEY_EVENT), KEY_EVENT);
    zEvent pb(KEY_EVENT, 0, 0, Esc, 0);
    zEQ.putback(pb);
    zEQ.flush(KEY_EVENT);
    // The put-back Esc matches the mask too, so flush empties the slot as well as the buffer.
    EXPECT_EQ(zEQ.putbackType, 0);
    EXPECT_EQ(zEQ.get(KEY_EVENT, 0).type, NO_EVENT);   // "b" went with the buffer
    EXPECT_EQ(zEQ.get(ALL_EVENTS).code, MOUSE_MOVE);
}

TEST_F(EventQueue, PollingTwiceDoesNotLoseAWaitingKey) {
    con.keys("ab");
    con.idle(1);
    con.idle(1);
    EXPECT_EQ(zEQ.pending(KEY_EVENT), KEY_EVENT);
    EXPECT_EQ(zEQ.pending(KEY_EVENT), KEY_EVENT);
    // Had the second poll fetched a new key over the one held, "a" would be gone and "b" would
    // come first.
    EXPECT_EQ(uint16_t(zEQ.get(KEY_EVENT).code), 0x1E61);
    EXPECT_EQ(uint16_t(zEQ.get(KEY_EVENT).code), 0x3062);
}

TEST_F(EventQueue, PointerShowsOnlyWhenShowsBalanceHides) {
    ASSERT_TRUE(zEQ.mouseShown());
    zEQ.hidemouse();
    zEQ.hidemouse();
    zEQ.showmouse();
    EXPECT_FALSE(zEQ.mouseShown());
    zEQ.showmouse();
    EXPECT_TRUE(zEQ.mouseShown());
    zEQ.showmouse();   // an extra show does not bank visibility
    zEQ.hidemouse();
    EXPECT_FALSE(zEQ.mouseShown());
    // Leaves the pointer visible, as the test found it.
    zEQ.showmouse();
}

TEST(EventQueueDeathTest, ProgrammingErrorsStopTheProgram) {
    // The type must be a single bit, though masks passed to get may combine several. EXPECT_DEATH
    // runs the statement in a child process, so the abort does not end the test run.
    EXPECT_DEATH(zEvent(event_t(MOUSE_EVENT | KEY_EVENT), 0, 0, 0, 0), "bitcount <= 1, file event");
    // zEQ already exists, so constructing another queue trips the sentinel check.
    EXPECT_DEATH(zEventQueue second, "sentinel == 0, file event");
}
