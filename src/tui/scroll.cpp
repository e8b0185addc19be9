/*
 * Draws a scroll bar and turns mouse presses on it into scroll codes. process_event hands mouse
 * events to handler, which moves the slider or names the arrow pressed. A press on the track
 * starts a drag, and process_event then takes events from the queue itself until the button goes
 * up, the pointer leaves the bar or something interrupts. Arrow repeat spans calls: the press is
 * put back in the queue, and repeating makes the next call pause first.
 */
#include "tui/scroll.h"

#include "tui/eq.h"

#include "platform/backend.h"

#include <algorithm>

namespace {
constexpr unsigned char UpArrow = 0x18, DownArrow = 0x19, RightArrow = 0x1A, LeftArrow = 0x1B,
                        Track = 0xB0, Slider = 0xB2;

zRectangle barRect(const zScrollSpec& s, int vertical) {
    return vertical ? zRectangle(s.row, s.col, s.length, 1) : zRectangle(s.row, s.col, 1, s.length);
}
}

zScrollbar::zScrollbar(const zScrollSpec& spec, int vertical_, int save) : zRectangle(barRect(spec, vertical_)) {
    init(spec.attrs, save, 0);
    vertical = int16_t(vertical_ != 0);
    int length = vertical ? maxRow + 1 : maxCol + 1;
    // The length comes from the clamped rectangle. With 10 cells the arrows sit at offsets 0 and 9
    // and the slider has positions 0 to 7.
    trackLen = int16_t(std::max(length - 2, 0));
    firstRow = top;
    firstCol = left;
    lastRow = bottom;
    lastCol = right;
    pos = 0;
    repeating = 0;
    repeatPolls = 300;
    if (error) return;
    zEQ.hidemouse();
    cell(0, vertical ? UpArrow : LeftArrow, normalAttr);
    cell(1, ' ', normalAttr);
    for (int p = 2; p < length; ++p) cell(p, Track, normalAttr);
    cell(length - 1, vertical ? DownArrow : RightArrow, normalAttr);
    if (trackLen > 0) cell(1, Slider, highAttr);
    zEQ.showmouse();
}

void zScrollbar::cell(int p, unsigned char ch, uint8_t a) {
    update(vertical ? p : 0, vertical ? 0 : p, a << 8 | ch);
}

void zScrollbar::set(int percent) {
    if (percent < 0 || percent > 100) {
        rowcol(0, 0);
        puts("zScollbar::set value out of range");
        return;
    }
    // The division rounds down, so percent() may return less than was set: with trackLen 8, 50
    // gives position 3, which reads back as 42.
    set_abs(std::max(trackLen - 1, 0) * percent / 100);
}

void zScrollbar::set_abs(int p) {
    p = std::clamp(p, 0, std::max(trackLen - 1, 0));
    if (p == pos || trackLen == 0) return;
    // Positions start one cell past the arrow, hence pos + 1. The old slider cell must be
    // repainted before pos changes.
    cell(pos + 1, Track, normalAttr);
    pos = int16_t(p);
    cell(pos + 1, Slider, highAttr);
}

int zScrollbar::percent() { return trackLen < 2 ? 0 : pos * 100 / (trackLen - 1); }

int zScrollbar::slideTo(const zEvent& ev) {
    set_abs(vertical ? ev.row - firstRow - 1 : ev.col - firstCol - 1);
    return 0;
}

void zScrollbar::endDrag() {
    if (!active) return;
    active = 0;
    set_abs(dragStart);
}

int zScrollbar::handler(zEvent& ev, int& buttons) {
    if (repeating) {
        // The arrow press was put back: repeat it unless something else
        // happens during the pause.
        repeating = 0;
        // If nothing arrives during the pause, ev is still the arrow press and counts again below.
        // A new event, such as the button's release, takes its place.
        for (int i = 0; i < repeatPolls; ++i) {
            if (zEQ.get(ALL_EVENTS, 0).type != NO_EVENT) {
                buttons = zEQ.buttons;
                ev = zEQ.get(ALL_EVENTS);
                break;
            }
            platform::backend().idle(1);
        }
    }
    if (ev.type != MOUSE_EVENT) return -1;
    bool onBar = contains(ev.row, ev.col);
    if (ev.code == LEFT_DOWN && onBar) {
        int arrow = 0;
        if (ev.row == firstRow && ev.col == firstCol) arrow = 1;
        else if (ev.row == lastRow && ev.col == lastCol) arrow = 2;
        if (arrow) {
            // repeating is set only if the press went back, or the next call would pause over an
            // unrelated event.
            if (zEQ.putback(ev)) repeating = 1;
            return arrow;
        }
        // Noted before slideTo moves the slider, because endDrag returns it to this position.
        dragStart = pos;
        active = 1;
        return slideTo(ev);
    }
    if (ev.code == MOUSE_MOVE && active) return onBar ? slideTo(ev) : 3;
    return -1;
}

int zScrollbar::process_event(zEvent& ev, int& buttons) {
    zEvent e = ev;
    int b = buttons;
    int result;
    for (;;) {
        if (e.type == TIMER_EVENT || e.type == BREAK_EVENT) {
            endDrag();
            result = INTERRUPTED;
            break;
        }
        if (e.type == KEY_EVENT) {
            if (!active) {
                result = IGNORED;
                break;
            }
            // A key during a drag is dropped; the bar keeps the mouse.
            b = zEQ.buttons;
            e = zEQ.get(ALL_EVENTS);
            continue;
        }
        if (e.type == MOUSE_EVENT && e.code == RIGHT_DOWN) {
            endDrag();
            result = CANCELLED;
            break;
        }
        // handler clears repeating, so its value has to be read first.
        bool pause = repeating;
        int r = handler(e, b);
        // The pause of a repeating arrow may have brought another kind of
        // event: look at it again from the top.
        if (r < 0 && pause && (e.type != MOUSE_EVENT || e.code == RIGHT_DOWN)) continue;
        if (r == 1 || r == 2) {
            result = (vertical ? SCROLL_UP : SCROLL_LEFT) + (r - 1);
            break;
        }
        if (r == 0) {
            b = zEQ.buttons;
            e = zEQ.get(ALL_EVENTS);
            continue;
        }
        if (active && (r == 3 || (e.type == MOUSE_EVENT && e.code == LEFT_UP))) {
            active = 0;
            // The percentage is added to the code: 42 on a vertical bar gives 0x2200 + 42 =
            // 0x222A.
            result = (vertical ? SCROLL_VPERCENT : SCROLL_HPERCENT) + percent();
            break;
        }
        result = IGNORED;
        break;
    }
    ev = e;
    buttons = b;
    return result;
}
