/*
 * Draws a framed label once, in the constructor, and turns events into results for the caller's
 * loop. It keeps only the count of presses.
 */
#include "tui/button.h"

#include "tui/eq.h"

#include "platform/keytable.h"

#include <cstring>

zButton::zButton(int row, int col, const char* label, const char* attrs, int highlighted, int save,
                 int shadow)
    : zRectangle(row, col, 3, int(std::strlen(label)) + 4), zScreenArea(row, col, 3, int(std::strlen(label)) + 4, attrs, save, shadow) {
    presses = 0;
    if (error) return;
    zEQ.hidemouse();
    // Without saving, the area is cleared here before the frame is drawn.
    if (!save) {
        rowcol(0, 0);
        cleareop();
    }
    box(attrs[0], 0, 0, 3, maxCol + 1);
    if (highlighted) hilite();
    rowcol(1, 2);
    for (int i = 0; label[i] && 2 + i < maxCol - 1; ++i) putch((unsigned char)label[i], 0);
    normal();
    zEQ.showmouse();
}

int zButton::process_event(zEvent& ev, int&) {
    switch (ev.type) {
    case TIMER_EVENT:
    case BREAK_EVENT:
        return INTERRUPTED;
    case MOUSE_EVENT:
        if (ev.code == RIGHT_DOWN) return CANCELLED;
        // Counting before returning makes the first press give 1, so a press differs from a zero
        // result.
        if (ev.code == LEFT_DOWN && contains(ev.row, ev.col)) return ++presses;
        return IGNORED;
    // Of the remaining events only Esc has an effect.
    default:
        return uint16_t(ev.code) == platform::keys::Esc ? CANCELLED : IGNORED;
    }
}
