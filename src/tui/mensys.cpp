/*
 * Lays titles side by side on the top screen row and runs a dialogue over them until it yields a
 * choice, a cancel or an event it has no use for. process_event offers an event to handler first,
 * which works the bar; what handler ignores goes on to the pull-down held in popup. open and close
 * keep popup, activeMenu and the highlighted title in step, while active records that the dialogue
 * has begun. The tables of the spec are kept by pointer, so they must outlive this object.
 */
#include "tui/mensys.h"

#include "tui/eq.h"

#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace keys = platform::keys;
using platform::Video;

zMenuSystem::zMenuSystem(const zMenSysSpec& spec, zScreenArea* comments_)
    : zRectangle(0, 0, 1, Video::Cols) {
    init(spec.attrs, 0, 0);
    // After a failed init titleCount stays 0 and menus stays null, so the loops over titles do
    // nothing and open returns at once.
    if (error) {
        status = 8;
        return;
    }
    menus = spec.menus;
    attrs = spec.attrs;
    accept = spec.accept;
    comments = comments_;
    disabledAttr = uint8_t(attrs[3]);
    titles = spec.bar->options;
    hot = spec.bar->hot;
    initkeys = spec.initkeys;
    titleCount = int16_t(std::min<int>(spec.bar->count, MaxTitles));
    for (int i = 0; i < titleCount; ++i) {
        // The width includes the blank that repaint writes after each title, so neighbouring spans
        // touch: " Files" has 6 characters and takes columns 0 to 6, and the next title starts at
        // 7.
        titleWidth[i] = int16_t(std::strlen(titles[i] ? titles[i] : "") + 1);
        titleCol[i] = int16_t(i ? titleCol[i - 1] + titleWidth[i - 1] : 0);
    }
    repaint();
    status = 0;
}

zMenuSystem::~zMenuSystem() { popup.reset(); }

void zMenuSystem::repaint() {
    normal();
    rowcol(0, 0);
    for (int i = 0; i < titleCount; ++i)
        putCells(this, 0, titleCol[i], std::string(titles[i] ? titles[i] : "") + " ");
    int end = titleCount ? titleCol[titleCount - 1] + titleWidth[titleCount - 1] : 0;
    if (end < Video::Cols) {
        rowcol(0, end);
        cleareol();
    }
    if (hot)
        for (int i = 0; i < titleCount; ++i) modify(i, i == activeMenu && popup);
}

void zMenuSystem::modify(int index, int on) {
    if (index < 0 || index >= titleCount || titleCol[index] >= Video::Cols) return;
    rowcol(0, titleCol[index]);
    chat(std::min<int>(titleWidth[index], Video::Cols - titleCol[index]), on ? highAttr : normalAttr);
    if (!on && hot) {
        // Position 0 in " Files" is the F, one cell past the start of the title. A highlighted
        // title skips this step and keeps one colour throughout.
        int c = titleCol[index] + (hot[index] >> 8) + 1;
        if ((hot[index] & 0xFF) && c < titleCol[index] + titleWidth[index] && c < Video::Cols) {
            rowcol(0, c);
            chat(1, uint8_t(attrs[4]));
        }
    }
    rowcol(0, 0);
}

// Writes into the caller's own accept array. A pull-down that is already open keeps the vector
// pointer it was built with, so the change shows at the next open.
void zMenuSystem::set_allowed(int index, zBitVec* v) {
    if (index >= 0 && index < titleCount) accept[index] = v;
}

int zMenuSystem::open(int index) {
    if (!menus || !menus[index]) return HANDLED;
    // This has to come before activeMenu changes, because close takes the highlight off the title
    // that activeMenu names.
    close();
    activeMenu = int16_t(index);
    modify(index, 1);
    // A pull-down that would run off the right edge is moved left to fit.
    const zMenuData* items = menus[index];
    int width = menuWidest(items) + 4 + 1;   // and its shadow
    // With 80 columns and a longest item of 20 characters the width is 25, so a title at column 60
    // gets its box at column 55.
    int col = std::max(0, std::min<int>(titleCol[index], Video::Cols - width));
    popup.reset(new (std::nothrow) zMenu(1, col, attrs, accept[index], items, comments, userSave, 1));
    if (!popup || popup->error) {
        status = 8;
        close();
    }
    return HANDLED;
}

void zMenuSystem::close() {
    if (popup) popup.reset();
    modify(activeMenu, 0);
    active = 0;
}

int zMenuSystem::titleAt(int c) const {
    for (int i = 0; i < titleCount; ++i)
        if (c >= titleCol[i] && c < titleCol[i] + titleWidth[i]) return i;
    return -1;
}

int zMenuSystem::handler(zEvent& ev, int buttons) {
    if (ev.type == TIMER_EVENT || ev.type == BREAK_EVENT) {
        if (popup) close();
        return INTERRUPTED;
    }
    if (ev.type == KEY_EVENT) {
        uint16_t key = uint16_t(ev.code);
        for (int i = 0; i < titleCount; ++i)
            if ((i == 0 && key == keys::F10) || (initkeys && key == initkeys[i])) return open(i);
        if ((key == keys::Left || key == keys::Right) && popup && titleCount) {
            int next = activeMenu + (key == keys::Left ? -1 : 1);
            // Adding titleCount keeps the remainder from going negative: Left from title 0 of 5
            // gives (-1 + 5) % 5 = 4.
            return open((next + titleCount) % titleCount);
        }
        return IGNORED;
    }
    if (ev.type == MOUSE_EVENT) {
        if (ev.code == RIGHT_DOWN) {
            if (!popup) return IGNORED;
            close();
            return CANCELLED;
        }
        if (ev.row != 0) return IGNORED;
        if (ev.code == LEFT_DOWN || (ev.code == MOUSE_MOVE && buttons == 1)) {
            int i = titleAt(ev.col);
            // Without the test for the title already open, each move of a drag along it would
            // rebuild the pull-down and reset its highlight.
            if (i >= 0 && !(popup && i == activeMenu)) open(i);
        }
        return HANDLED;
    }
    return IGNORED;
}

int zMenuSystem::process_event(zEvent& ev, int& buttons) {
    zEvent copy = ev;
    int b = buttons;
    normal();
    for (;;) {
        // The bar sees the event before the pull-down does. A press on row 0 is therefore a change
        // of title, although the pull-down would take it as a click outside its box and cancel.
        int r = handler(copy, b);
        if (r == CANCELLED || r == INTERRUPTED) return r;
        if (r == IGNORED) {
            if (!popup) {
                if (active) {
                    // The event that ended the menu dialogue is the main loop's.
                    active = 0;
                    ev = copy;
                    buttons = b;
                }
                return IGNORED;
            }
            int p = popup->process_event(copy, b);
            if (p > 0) {
                int menu = activeMenu;
                close();
                // Item 3 of the second pull-down gives 2 * 256 + 3 = 515.
                return (menu + 1) * 256 + p;
            }
            if (p == CANCELLED || p == INTERRUPTED) {
                close();
                ev = copy;
                buttons = b;
                return p;
            }
        } else {
            active = 1;
        }
        b = zEQ.buttons;
        copy = zEQ.get(ALL_EVENTS, 1);
    }
}
