#include "support/tui_fixture.h"
#include "tui/scroll.h"

#include <string>
#include <vector>

using platform::video;

namespace {
const char bar[6] = {0, 0x17, 0x71, 0, 0, 0};
}

// A vertical bar of 14 cells at (2, 70): up arrow on row 2, 12 track cells
// on rows 3..14 (slider position p on row 3 + p), down arrow on row 15.
class ScrollBar : public TuiTest {
protected:
    zScrollSpec spec{2, 70, 14, bar};
    // Takes events as a caller would and gives the bar's results until it
    // answers with anything but a slider move; the last event is left in last.
    int next(zScrollbar& sb) {
        int buttons = zEQ.buttons;
        last = zEQ.get(ALL_EVENTS);
        return sb.process_event(last, buttons);
    }
    int sliderRow() {
        for (int r = 3; r <= 14; ++r)
            if (con.ch(r, 70) == 0xB2) return r;
        return -1;
    }
    zEvent last{NO_EVENT, 0, 0, 0, 0};
};

TEST_F(ScrollBar, DrawsArrowsTrackAndSlider) {
    zScrollbar v(spec, 1, 0);
    EXPECT_EQ(v.trackLen, 12);
    EXPECT_EQ(con.ch(2, 70), 0x18);
    EXPECT_EQ(con.ch(3, 70), 0xB2);
    EXPECT_EQ(con.attr(3, 70), 0x71);
    EXPECT_EQ(con.ch(4, 70), 0xB0);
    EXPECT_EQ(con.attr(4, 70), 0x17);
    EXPECT_EQ(con.ch(14, 70), 0xB0);
    EXPECT_EQ(con.ch(15, 70), 0x19);
    zScrollbar h(zScrollSpec{24, 0, 80, bar}, 0, 0);
    EXPECT_EQ(con.ch(24, 0), 0x1B);
    EXPECT_EQ(con.ch(24, 1), 0xB2);
    EXPECT_EQ(con.ch(24, 2), 0xB0);
    EXPECT_EQ(con.ch(24, 79), 0x1A);
}

TEST_F(ScrollBar, SetAndPercent) {
    zScrollbar v(spec, 1, 0);
    v.set(50);
    EXPECT_EQ(v.pos, 5);
    EXPECT_EQ(v.percent(), 45);
    EXPECT_EQ(sliderRow(), 8);
    EXPECT_EQ(con.ch(3, 70), 0xB0);
    v.set(100);
    EXPECT_EQ(v.pos, 11);
    v.set_abs(40);   // kept on the track
    EXPECT_EQ(v.pos, 11);
    EXPECT_EQ(sliderRow(), 14);
    v.set(101);
    EXPECT_EQ(v.pos, 11);
    EXPECT_EQ(con.ch(13, 70), 'g');   // the message runs through the bar itself
    EXPECT_EQ(con.ch(14, 70), 'e');
    zScrollbar tiny(zScrollSpec{0, 0, 3, bar}, 1, 0);
    EXPECT_EQ(tiny.percent(), 0);
    tiny.set(100);
    EXPECT_EQ(tiny.pos, 0);
}

TEST_F(ScrollBar, SavedBarPutsBackTheScreen) {
    pattern();
    uint8_t under = con.ch(5, 70);
    {
        zScrollbar v(spec, 1, 1);
        EXPECT_EQ(con.ch(5, 70), 0xB0);
    }
    EXPECT_EQ(con.ch(5, 70), under);
}

TEST_F(ScrollBar, HeldArrowRepeatsAfterEachPauseUntilReleased) {
    zScrollbar v(spec, 1, 0);
    con.mouseSetPos(70 * 8, 15 * 8);
    zEQ.get(MOUSE_EVENT);
    con.mouseButtons(1);
    std::vector<uint64_t> at;
    int r;
    while ((r = next(v)) == SCROLL_DOWN) {
        at.push_back(con.monoMs());
        if (at.size() == 4) con.mouseButtons(0);
    }
    EXPECT_EQ(r, IGNORED);
    EXPECT_EQ(last.code, LEFT_UP);   // the release goes back to the caller
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 250u);
        EXPECT_LE(at[i] - at[i - 1], 400u);
    }
    EXPECT_EQ(zEQ.get(ALL_EVENTS, 0).type, NO_EVENT);   // nothing left put back
}

TEST_F(ScrollBar, ArrowCodes) {
    zScrollbar v(spec, 1, 0);
    zScrollbar h(zScrollSpec{20, 10, 10, bar}, 0, 0);
    struct { zScrollbar& sb; int col, row, code; } cases[] = {
        {v, 70, 2, SCROLL_UP}, {v, 70, 15, SCROLL_DOWN},
        {h, 10, 20, SCROLL_LEFT}, {h, 19, 20, SCROLL_RIGHT},
    };
    for (auto& c : cases) {
        zEvent e(MOUSE_EVENT, c.col, c.row, LEFT_DOWN, 0);
        int b = 0;
        EXPECT_EQ(c.sb.process_event(e, b), c.code);
        zEQ.flush(ALL_EVENTS);
        c.sb.repeating = 0;
    }
}

TEST_F(ScrollBar, DraggingTheSliderReportsWhereItWasReleased) {
    struct { int toCol, toRow, code, pos; } cases[] = {
        {70, 10, SCROLL_VPERCENT + 63, 7},   // released on the track at position 7
        {60, 10, SCROLL_VPERCENT + 27, 3},   // dragged off the bar: the last position
        {70, 2, SCROLL_VPERCENT + 0, 0},     // onto the arrow: the end of the track
    };
    for (auto& c : cases) {
        zScrollbar v(spec, 1, 0);
        con.mouseTo(70, 6);
        con.mouseButtons(1);
        con.mouseTo(c.toCol, c.toRow);
        con.mouseButtons(0);
        EXPECT_EQ(next(v), IGNORED);   // the move onto the bar
        EXPECT_EQ(next(v), c.code) << c.toCol << "," << c.toRow;
        EXPECT_EQ(v.pos, c.pos);
        EXPECT_EQ(v.active, 0);
        quiet();
        con.mouseTo(0, 0);
        quiet();
    }
}

TEST_F(ScrollBar, RightPressTimerAndBreakEndADragWhereItBegan) {
    for (int how = 0; how < 3; ++how) {
        zScrollbar v(spec, 1, 0);
        v.set_abs(2);
        con.mouseTo(70, 9);
        con.mouseButtons(1);
        con.keys("k");   // a key during the drag is dropped
        con.mouseTo(70, 11);
        if (how == 0) con.mouseButtons(3);
        if (how == 1) zEQ.set_timer(1);
        if (how == 2) con.pressBreak();
        EXPECT_EQ(next(v), IGNORED);
        EXPECT_EQ(next(v), how == 0 ? CANCELLED : INTERRUPTED) << how;
        EXPECT_EQ(v.pos, 2);
        EXPECT_EQ(sliderRow(), 5);
        EXPECT_EQ(v.active, 0);
        if (how == 1) {
            EXPECT_EQ(last.type, TIMER_EVENT);
        }
        con.mouseButtons(0);
        quiet();
        con.mouseTo(0, 0);
        quiet();
    }
}

TEST_F(ScrollBar, KeysAndOtherMouseEventsAreNotTheBars) {
    zScrollbar v(spec, 1, 0);
    int b = 0;
    zEvent key(KEY_EVENT, 0, 0, platform::keys::Down, 0);
    EXPECT_EQ(v.process_event(key, b), IGNORED);
    zEvent elsewhere(MOUSE_EVENT, 10, 10, LEFT_DOWN, 0);
    EXPECT_EQ(v.process_event(elsewhere, b), IGNORED);
    zEvent right(MOUSE_EVENT, 10, 10, RIGHT_DOWN, 0);
    EXPECT_EQ(v.process_event(right, b), CANCELLED);
    // What a peek with nothing waiting gives is not the bar's either (and
    // must not keep it looking at the same event).
    zEvent none = zEQ.get(ALL_EVENTS, 0);
    EXPECT_EQ(v.process_event(none, b), IGNORED);
}
