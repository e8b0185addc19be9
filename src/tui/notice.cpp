/*
 * Puts up framed message boxes: zNotice shows lines of text until a key or a mouse press, and
 * zDecision asks a question with two buttons. Both measure the text first, because the rectangle
 * must be known before init and any drawing. zNotice passes its measured width through the static
 * maxw, so howhigh has to run before howwide. Each process_event can be called with an event at
 * hand, while wait and choice fetch events themselves.
 */
#include "tui/notice.h"

#include "tui/eq.h"

#include "platform/keytable.h"

#include <algorithm>
#include <cstring>
#include <new>

int16_t zNotice::maxw = 0;

namespace {

// Length of the line that starts at s (up to "\n" or the end).
int lineLen(const char* s) { return int(std::strcspn(s, "\n")); }

// Writes one line at (row, col) of the area, cut so it stays off the frame.
void writeLine(zScreenArea& area, int row, int col, const char* s, int len) {
    if (row >= area.maxRow) return;
    // The last column inside the frame is maxCol - 1. For a widest line of 10 the box is 14 wide
    // and maxCol is 13, so text from column 2 gets 13 - 1 - 2 = 10 cells. A negative length writes
    // nothing.
    len = std::min(len, area.maxCol - 1 - col);
    area.rowcol(row, col);
    for (int i = 0; i < len; ++i) area.putch((unsigned char)s[i], 0);
}

zRectangle noticeRect(int row, int col, const char* text) {
    // Kept as a separate statement because C++ leaves the order of evaluation of arguments open,
    // and howwide needs the maxw that howhigh sets.
    int height = zNotice::howhigh(text);
    return zRectangle(row, col, height, zNotice::howwide());
}

int decisionWidth(const char* text) {
    const char* nl = std::strchr(text, '\n');
    int len1 = lineLen(text), len2 = nl ? lineLen(nl + 1) : 0;
    // Only the first two lines count. The minimum of 18 is the room the constructor reserves for
    // the row of buttons.
    return std::max({len1, len2, 18}) + 4;
}

} // namespace

int zNotice::howhigh(const char* text) {
    int lines = 0, widest = 0;
    for (const char* s = text;; ++lines) {
        widest = std::max(widest, lineLen(s));
        const char* nl = std::strchr(s, '\n');
        if (!nl) break;
        s = nl + 1;
    }
    maxw = int16_t(widest);
    // lines holds the number of line breaks, so one more gives the text lines and two more the
    // frame: "a\nb" needs 1 + 1 + 2 = 4 rows. A trailing line break adds an empty line.
    return lines + 1 + 2;
}

int zNotice::howwide() { return maxw + 4; }

zNotice::zNotice(int row, int col, const char* attrs, const char* text, int shadow)
    : zRectangle(noticeRect(row, col, text)) {
    init(attrs, 1, shadow);
    if (error) return;
    zEQ.hidemouse();
    box(attrs[0], 0, 0, maxRow + 1, maxCol + 1);
    const char* s = text;
    for (int row = 1;; ++row) {
        writeLine(*this, row, 2, s, lineLen(s));
        const char* nl = std::strchr(s, '\n');
        if (!nl) break;
        s = nl + 1;
    }
    active = 1;
    zEQ.showmouse();
}

int zNotice::process_event(zEvent& ev, int&) {
    if (ev.type == KEY_EVENT) return HANDLED;
    if (ev.type == MOUSE_EVENT && (ev.code == LEFT_DOWN || ev.code == RIGHT_DOWN)) return HANDLED;
    // Timer and break events end up here too, so wait goes on through them.
    return IGNORED;
}

void zNotice::wait() {
    zEQ.hidemouse();
    for (;;) {
        int buttons = zEQ.buttons;
        zEvent ev = zEQ.get(ALL_EVENTS);
        if (process_event(ev, buttons) == HANDLED) break;
    }
    zEQ.showmouse();
}

zDecision::zDecision(int row, int col, const char* text, const char* attrs, int shadow)
    : zRectangle(row, col, std::strchr(text, '\n') ? 7 : 6, decisionWidth(text)) {
    // Called for its side effect: it sets line1Len and line2Len, which the drawing below depends
    // on.
    width(text);
    init(attrs, 1, shadow);
    if (error) {
        status = 8;
        return;
    }
    zEQ.hidemouse();
    int w = maxCol + 1, h = maxRow + 1;
    writeLine(*this, 1, std::max((w - line1Len) / 2, 1), text, line1Len);
    if (line2Len) writeLine(*this, 2, std::max((w - line2Len) / 2, 1), std::strchr(text, '\n') + 1, line2Len);
    box(attrs[0], 0, 0, h, w);
    // Buttons are placed in screen coordinates, unlike the text. A short question gives w = 22, so
    // OK starts at left + 2 and Cancel at left + 10.
    int buttonRow = top + h - 4, start = left + std::max((w - 18) / 2, 0);
    okButton.reset(new (std::nothrow) zButton(buttonRow, start, "OK", attrs, 1, 0, 0));
    cancelButton.reset(new (std::nothrow) zButton(buttonRow, start + 8, "Cancel", attrs, 0, 0, 0));
    status = (okButton && cancelButton) ? 0 : 8;
    zEQ.showmouse();
}

zDecision::~zDecision() {
    zEQ.hidemouse();
    okButton.reset();
    cancelButton.reset();
    zEQ.showmouse();
}

int zDecision::width(const char* text) {
    const char* nl = std::strchr(text, '\n');
    line1Len = int16_t(lineLen(text));
    line2Len = int16_t(nl ? lineLen(nl + 1) : 0);
    return decisionWidth(text);
}

int zDecision::process_event(zEvent& ev, int& buttons) {
    for (;;) {
        switch (ev.type) {
        case TIMER_EVENT:
        case BREAK_EVENT:
            return INTERRUPTED;
        case KEY_EVENT: {
            int c = ev.code & 0x7F;
            // Enter and y in either case mean yes; any other key, Esc included, is a no.
            return c == '\r' || c == 'y' || c == 'Y';
        }
        case MOUSE_EVENT:
            if (ev.code == RIGHT_DOWN) return 0;
            // A decision built without its buttons takes no clicks.
            if (okButton && okButton->process_event(ev, buttons) > 0) return 1;
            // Any reaction of the Cancel button ends the dialogue with 0, whereas OK above needs a
            // positive result.
            if (cancelButton && cancelButton->process_event(ev, buttons) != IGNORED) return 0;
            break;
        default:
            break;
        }
        buttons = zEQ.buttons;
        ev = zEQ.get(ALL_EVENTS);
    }
}

int zDecision::choice() {
    int buttons = zEQ.buttons;
    zEvent ev = zEQ.get(ALL_EVENTS);
    // Only a positive result is a yes; everything else is reported as 0.
    return process_event(ev, buttons) > 0 ? 1 : 0;
}
