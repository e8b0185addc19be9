/*
 * Shows a long list through a window of lines and returns the item the user picks. topItem counts
 * the items above the window and line is the cursor's line from 1, so their sum is the current
 * item. select() runs the loop: an event goes to the scroll bar first and, if not used there, to
 * process_event(). Moves may land on an item that cannot be chosen; findChoosable() then corrects
 * both values and redraws.
 */
#include "tui/bmenu.h"

#include "tui/eq.h"

#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>
#include <new>
#include <string>

namespace keys = platform::keys;

static int itemsOf(const zMenuData* data, int items) {
    // Without a description there are no items. A limit of zero or below, or one above the count,
    // means all of them: with 8 texts, 5 gives 5 and 0 gives 8.
    int n = data ? data->count : 0;
    // Never more items than the description has texts for.
    return items > 0 && items < n ? items : n;
}

BigMenu::BigMenu(int row, int col, int visible_, const char* attrs, zBitVec* allowed_,
                 const zMenuData* data_, zScreenArea* comments_, platform::Cell* userSave_, int items)
    : zRectangle(row, col, std::max(visible_, 1) + 2, menuWidest(data_) + 4) {
    data = data_;
    comments = comments_;
    allowed = allowed_;
    disabledAttr = uint8_t(attrs[3]);
    hotAttr = uint8_t(attrs[4]);
    userSave = userSave_;
    textWidth = int16_t(maxCol - 1);
    // With a caller's buffer the area does not save the cells beneath itself; menuKeepUnder() uses
    // that buffer instead.
    init(attrs, userSave ? 0 : 1, 0);
    if (error) return;
    if (userSave) menuKeepUnder(this, userSave);
    count = int16_t(itemsOf(data, items));
    visible = int16_t(maxRow - 1);
    topItem = 0;
    line = 1;
    selectable = 1;
    normal();
    box(uint8_t(attrs[0]), 0, 0, maxRow + 1, maxCol + 1);
    scrollSpec.reset(new (std::nothrow) zScrollSpec{int16_t(row + 1), int16_t(col + textWidth + 1),
                                                     visible, attrs});
    if (scrollSpec) {
        scrollBar.reset(new (std::nothrow) zScrollbar(*scrollSpec, 1, 1));
        if (scrollBar && scrollBar->error) scrollBar.reset();
    }
    if (!scrollBar) error = 8;
    disp_options();
    active = 1;
}

BigMenu::~BigMenu() {
    // Left to themselves, the members would be destroyed only after this body, and so after
    // menuClose(). The bar goes before the spec it was built from.
    scrollBar.reset();
    scrollSpec.reset();
    menuClose(this, comments, userSave);
}

bool BigMenu::choosable(int i) const { return menuAllows(allowed, count, i); }

void BigMenu::setBar() {
    // The position is a percentage of the possible scroll: 30 items in 10 lines with topItem 5
    // give 5 * 100 / 20 = 25. The test also keeps the divisor from being zero.
    if (scrollBar) scrollBar->set(count > visible ? topItem * 100 / (count - visible) : 0);
}

void BigMenu::display(int l) {
    int i = topItem + l;
    // Items count from 1 and options from 0. Lines past the last item are drawn blank.
    const char* text = i <= count ? data->options[i - 1] : "";
    menuDrawLine(this, l, text, textWidth, choosable(i) ? normalAttr : disabledAttr);
    spot(l);
}

void BigMenu::disp_options() {
    for (int l = 1; l <= visible; ++l) display(l);
    // An item that cannot be chosen gets no highlight here; select() then has findChoosable() move
    // the cursor and draw again.
    if (choosable(item())) modify(line, 1);
    setBar();
}

void BigMenu::refresh(int i) {
    // An item outside the window needs no drawing, and the cursor stays where it is. For a visible
    // item the cursor moves to its line.
    if (i <= topItem || i > topItem + visible) return;
    int l = i - topItem;
    display(l);
    if (l != line) modify(line, 0);
    line = int16_t(l);
    modify(line, 1);
}

void BigMenu::title(const char* text) {
    std::string t(text ? text : "");
    // A title that is too wide is dropped, not cut. Otherwise it is centred: 6 characters in a
    // textWidth of 20 start at column 1 + 7 = 8.
    if (int(t.size()) > textWidth) return;
    rowcol(0, 1 + (textWidth - int(t.size())) / 2);
    puts(t.c_str());
    rowcol(1, 1);
}

void BigMenu::modify(int l, int on) {
    if (l < 1 || l > visible) return;
    rowcol(l, 1);
    chat(textWidth, on ? highAttr : choosable(topItem + l) ? normalAttr : disabledAttr);
    // chat() has just recoloured the whole line, so the hot letter must be marked again.
    spot(l);
    // The comment belongs to the cursor's item, not to line l, so callers set line before they
    // switch the new highlight on.
    if (comments) showComment(comments, menuComment(data, item() - 1));
}

void BigMenu::spot(int l) {
    int i = topItem + l;
    if (data->hot && choosable(i)) menuSpot(this, l, data->hot[i - 1], textWidth, hotAttr);
}

int BigMenu::hot(char c) {
    int i = menuHot(data, topItem, visible, c);
    return i < 0 ? -1 : i - topItem;
}

void BigMenu::scroll(int down) {
    zEQ.hidemouse();
    // Only the text cells inside the frame move. The line that opens up, the first for down and
    // the last otherwise, is for the caller to draw.
    platform::video().scroll(top + 1, left + 1, top + visible, left + textWidth, down != 0, normalAttr);
    zEQ.showmouse();
}

// Up (dir -1) or Down (+1): line by line, scrolling at the window's edge,
// until the cursor's item can be chosen. When none can in that direction the
// cursor goes back where it was.
void BigMenu::stepCursor(int dir) {
    int oldLine = line, oldTop = topItem;
    // The highlight comes off before any scrolling, which would carry it along to another line.
    modify(line, 0);
    bool found = false;
    for (;;) {
        if (dir < 0) {
            if (line > 1) --line;
            else if (topItem > 0) {
                --topItem;
                scroll(1);
                display(1);
            } else break;
        } else {
            if (line < visible && topItem + line < count) ++line;
            else if (topItem + line < count) {
                ++topItem;
                scroll(0);
                display(visible);
            } else break;
        }
        if (choosable(item())) {
            found = true;
            break;
        }
    }
    if (!found) {
        line = int16_t(oldLine);
        // The search may have scrolled the window on its way, and then all lines must be drawn
        // again for the old position.
        if (topItem != oldTop) {
            topItem = int16_t(oldTop);
            for (int l = 1; l <= visible; ++l) display(l);
        }
    }
    setBar();
    modify(line, 1);
}

int BigMenu::process_event(zEvent& ev, int& buttons) {
    if (ev.type == TIMER_EVENT || ev.type == BREAK_EVENT) return INTERRUPTED;
    if (ev.type == KEY_EVENT) {
        uint16_t key = uint16_t(ev.code);
        bool canChoose = selectable && choosable(item());
        switch (key) {
        case keys::F1: return canChoose ? item() | 0x80 : int(HANDLED);
        case keys::Enter: return canChoose ? item() : int(HANDLED);
        case keys::Esc: return CANCELLED;
        case keys::Up: stepCursor(-1); return HANDLED;
        case keys::Down: stepCursor(1); return HANDLED;
        case keys::PgUp:
            if (topItem > 0) topItem = int16_t(std::max(0, topItem - visible));
            else line = 1;
            disp_options();
            return IGNORED;
        case keys::PgDn:
            if (topItem < lastTop()) topItem = int16_t(std::min(lastTop(), topItem + visible));
            else {
                topItem = int16_t(lastTop());
                line = int16_t(lines());
            }
            disp_options();
            return IGNORED;
        default: return IGNORED;
        }
    }
    if (ev.type == MOUSE_EVENT) {
        int r, result;
        if (!menuMouseLine(*this, ev, visible, textWidth, r, result)) return result;
        // Moving with only the left button held drags the cursor as a press does; lines that
        // cannot be chosen are passed over.
        if (ev.code == LEFT_DOWN || (ev.code == MOUSE_MOVE && buttons == 1)) {
            if (choosable(topItem + r) && r != line) {
                modify(line, 0);
                line = int16_t(r);
                modify(line, 1);
            }
            return HANDLED;
        }
        // The release returns the cursor's item, and only if the line under the pointer can be
        // chosen too.
        if (ev.code == LEFT_UP) return choosable(topItem + r) && choosable(item()) ? item() : int(HANDLED);
        return IGNORED;
    }
    return IGNORED;
}

// After an event left the cursor on an item that cannot be chosen: look
// the way the cursor went first, then the other way; with nothing choosable
// at all the cursor stays.
void BigMenu::findChoosable(bool forward) {
    int target = 0;
    // Both passes start at the cursor. With 10 items, the cursor on 7 and only 2 and 5 choosable,
    // the forward pass finds nothing and the backward one stops at 5.
    for (int pass = 0; pass < 2 && !target; ++pass, forward = !forward)
        for (int i = item(); i >= 1 && i <= count; i += forward ? 1 : -1)
            if (choosable(i)) {
                target = i;
                break;
            }
    if (!target) return;
    // Keep the cursor line where the window allows, as a scroll would.
    int t = std::clamp(target - line, 0, lastTop());
    topItem = int16_t(t);
    line = int16_t(target - t);
    disp_options();
}

int BigMenu::select(int initial) {
    if (initial >= 1 && initial <= count && initial != item()) {
        topItem = int16_t(std::clamp(initial - 1 - visible / 2, 0, lastTop()));
        line = int16_t(initial - topItem);
        disp_options();
    }
    for (;;) {
        int oldLine = line, oldItem = item();
        // Read before get(), which may update zEQ.buttons while it fetches the event.
        int buttons = zEQ.buttons;
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        // Without a scroll bar each event goes straight to process_event().
        int r = scrollBar ? scrollBar->process_event(ev, buttons) : IGNORED;
        if (r == CANCELLED || r == IGNORED || r == INTERRUPTED) {
            r = process_event(ev, buttons);
            if (r > 0 || r == CANCELLED || r == INTERRUPTED) return r;
            if (line != oldLine) setBar();
        } else if (r == SCROLL_UP) {
            if (topItem > 0) {
                // The line number stays while the window moves, so the cursor ends up on the
                // neighbouring item.
                modify(line, 0);
                --topItem;
                scroll(1);
                display(1);
                if (choosable(item())) modify(line, 1);
                setBar();
            }
        } else if (r == SCROLL_DOWN) {
            if (topItem + visible < count) {
                modify(line, 0);
                ++topItem;
                scroll(0);
                display(visible);
                if (choosable(item())) modify(line, 1);
                setBar();
            }
        } else if (r >= SCROLL_VPERCENT && r <= SCROLL_VPERCENT + 100) {
            // Turns the bar's percentage back into a window position: 50 with a lastTop() of 20
            // gives topItem 10.
            topItem = int16_t((r - SCROLL_VPERCENT) * lastTop() / 100);
            disp_options();
        }
        // The direction in which the item number changed decides where the search looks first.
        if (!choosable(item())) findChoosable(item() > oldItem);
    }
}
