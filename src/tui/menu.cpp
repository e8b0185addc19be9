/*
 * Draws a framed list of items, keeps one of them highlighted and turns keys and mouse events into
 * a result. The free functions do the drawing, hit testing and permission checks on whatever area
 * or menu they are given; zMenu adds the state. Once the menu is built, the highlight travels
 * through moveTo, which sets current before modify recolours the lines. select is a loop around
 * process_event that ends on a choice, a cancel or an interruption. Items count from 1 in zMenu,
 * which is also their row in the box, but from 0 in the tables of zMenuData.
 */
#include "tui/menu.h"

#include "tui/eq.h"

#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace keys = platform::keys;

int menuWidest(const zMenuData* data) {
    int w = 0;
    for (int i = 0; data && data->options && i < data->count; ++i)
        if (data->options[i]) w = std::max(w, int(std::strlen(data->options[i])));
    return w;
}

const char* menuComment(const zMenuData* data, int index) {
    if (!data || !data->comments || index < 0 || index >= data->count) return "";
    const char* c = data->comments[index];
    return c ? c : "";
}

void putCells(zScreenArea* area, int row, int col, const std::string& text) {
    zEQ.hidemouse();
    // maxCol is the last column of the area, so the cell at maxCol is still written.
    for (size_t i = 0; i < text.size() && col + int(i) <= area->maxCol; ++i)
        area->update(row, col + int(i), area->attr << 8 | (unsigned char)text[i]);
    zEQ.showmouse();
}

void showComment(zScreenArea* area, const char* text) {
    if (!area) return;
    area->normal();
    putCells(area, 0, 0, text ? text : "");
    int end = text ? int(std::strlen(text)) : 0;
    if (end <= area->maxCol) {
        area->rowcol(0, end);
        area->cleareol();
    }
    area->rowcol(0, 0);
}

void menuDrawLine(zScreenArea* area, int row, const char* text, int width, int attr) {
    area->tmpattr(attr);
    area->rowcol(row, 1);
    // The field width pads and the precision cuts, so with width 12 the line is one blank and
    // exactly 11 cells, whatever the length of the text.
    area->printf(" %-*.*s", width - 1, width - 1, text ? text : "");
    area->normal();
}

void menuSpot(zScreenArea* area, int row, uint16_t hot, int width, int attr) {
    int pos = hot >> 8;
    // Column 1 holds the blank, so position 0 lies in column 2. With width 12 the last position
    // painted is 10; a later one would land on the frame.
    if ((hot & 0xFF) == 0 || pos + 2 > width) return;
    area->rowcol(row, pos + 2);
    area->chat(1, attr);
}

int menuHot(const zMenuData* data, int first, int count, char c) {
    // 0 marks an item without a hot letter; no key chooses it.
    if (!data->hot || c == 0) return -1;
    // The comparison is exact, so a caller has to pass the letter in the case the table uses. With
    // duplicate letters the lowest index wins.
    for (int i = first; i < first + count && i < data->count; ++i)
        if ((data->hot[i] & 0xFF) == (unsigned char)c) return i;
    return -1;
}

void clearComment(zScreenArea* area) {
    if (!area) return;
    area->normal();
    area->rowcol(0, 0);
    area->cleareop();
}

bool menuMouseLine(zEventHandler& m, const zEvent& ev, int lines, int width, int& line, int& result) {
    result = IGNORED;
    if (ev.code == RIGHT_DOWN || (ev.code == LEFT_DOWN && !m.contains(ev.row, ev.col))) {
        m.active = 0;
        result = CANCELLED;
        return false;
    }
    if (!m.contains(ev.row, ev.col)) return false;
    int c;
    m.relative(ev.row, ev.col, line, c);
    // The frame is row 0 and column 0 of the box, so lines and cells inside it start at 1. A hit
    // on the frame returns false with the IGNORED set at the top.
    return line >= 1 && line <= lines && c >= 1 && c <= width;
}

bool menuAllows(const zBitVec* allowed, int count, int item) {
    if (item < 1 || item > count) return false;
    return !allowed || allowed->test(unsigned(item - 1));
}

void menuKeepUnder(zScreenArea* m, platform::Cell* userSave) {
    zEQ.hidemouse();
    platform::video().readRect(m->top, m->left, m->bottom, m->right, userSave);
    zEQ.showmouse();
}

void menuPutBack(zScreenArea* m, const platform::Cell* userSave) {
    zEQ.hidemouse();
    platform::video().writeRect(m->top, m->left, m->bottom, m->right, userSave);
    zEQ.showmouse();
}

void menuClose(zScreenArea* m, zScreenArea* comments, const platform::Cell* userSave) {
    if (!comments) return;
    clearComment(comments);
    if (userSave) menuPutBack(m, userSave);
}

zRectangle zMenu::rectFor(int row, int col, const zMenuData* data) {
    // Two rows go to the frame, and four columns to the frame and a blank on either side of the
    // longest text. Items of at most 10 characters give a box 14 wide. Null data gives an empty
    // box of 2 by 4.
    return zRectangle(row, col, (data ? data->count : 0) + 2, menuWidest(data) + 4);
}

zMenu::zMenu(int row, int col, const char* attrs, zBitVec* allowed_, const zMenuData* data_,
             zScreenArea* comments_, platform::Cell* userSave_, int shadow)
    : zRectangle(rectFor(row, col, data_)) {
    count = int16_t(data_ ? data_->count : 0);
    data = data_;
    comments = comments_;
    textWidth = int16_t(maxCol - 1);
    allowed = allowed_;
    disabledAttr = uint8_t(attrs[3]);
    hotAttr = uint8_t(attrs[4]);
    userSave = userSave_;
    init(attrs, userSave ? 0 : 1, shadow);
    if (error) return;
    // The buffer has to be filled before refresh and box draw over the cells it is meant to hold.
    // It needs room for the whole box, frame included.
    if (userSave) menuKeepUnder(this, userSave);
    // count + 1 stands for no item at all: choosable refuses it and modify ignores it, so a menu
    // with nothing to choose shows no highlight and Enter, Space and F1 return HANDLED.
    current = int16_t(count + 1);
    for (int i = 1; i <= count; ++i)
        if (choosable(i)) {
            current = int16_t(i);
            break;
        }
    refresh();
    normal();
    box(uint8_t(attrs[0]), 0, 0, maxRow + 1, maxCol + 1);
    active = 1;
}

zMenu::~zMenu() { menuClose(this, comments, userSave); }

bool zMenu::choosable(int item) const { return menuAllows(allowed, count, item); }

void zMenu::refresh() {
    for (int i = 1; i <= count; ++i) {
        bool can = choosable(i);
        if (can) ++allowedCount;
        menuDrawLine(this, i, data->options[i - 1], textWidth, can ? normalAttr : disabledAttr);
        spot(i);
    }
    if (current >= 1 && current <= count) modify(current, 1);
}

void zMenu::title(const char* text) {
    std::string t(text ? text : "");
    int room = std::max(0, textWidth - 2);
    if (int(t.size()) > room) t.resize(size_t(room));
    // Centres the bracketed text over the cells between the corners. With textWidth 12 and a title
    // of 4 letters the column is 1 + (12 - 4 - 2) / 2 = 4, which leaves 3 cells of frame on each
    // side.
    rowcol(0, 1 + (textWidth - int(t.size()) - 2) / 2);
    puts(("[" + t + "]").c_str());
    rowcol(0, 0);
}

void zMenu::modify(int item, int on) {
    if (item < 1 || item > count) return;
    rowcol(item, 1);
    chat(textWidth, on ? highAttr : choosable(item) ? normalAttr : disabledAttr);
    // The recolouring above covers the whole line, hot letter included, so the letter has to be
    // painted again afterwards.
    spot(item);
    // The comment belongs to current, not to item. When moveTo switches the old line off, the
    // comment area therefore already shows the text of the new one.
    if (comments) showComment(comments, menuComment(data, current - 1));
}

void zMenu::spot(int item) {
    if (data->hot && choosable(item)) menuSpot(this, item, data->hot[item - 1], textWidth, hotAttr);
}

int zMenu::hot(char c) { return menuHot(data, 0, count, c); }

void zMenu::moveTo(int item) {
    int old = current;
    current = int16_t(item);
    if (old != item) modify(old, 0);
    modify(item, 1);
}

// Moves the highlight one choosable item up (dir -1) or down (+1),
// wrapping round; does nothing when no item can be chosen.
void zMenu::step(int dir) {
    int item = current;
    // At most count steps are taken, so the search ends even when nothing can be chosen, and a
    // single choosable item finds itself again.
    for (int n = 0; n < count; ++n) {
        item += dir;
        if (item < 1) item = count;
        if (item > count) item = 1;
        if (choosable(item)) {
            moveTo(item);
            return;
        }
    }
}

int zMenu::process_event(zEvent& ev, int& buttons) {
    if (ev.type == TIMER_EVENT || ev.type == BREAK_EVENT) return INTERRUPTED;
    if (ev.type == KEY_EVENT) {
        uint16_t key = uint16_t(ev.code);
        bool canChoose = allowedCount != 0 && choosable(current);
        switch (key) {
        case keys::F1: return canChoose ? current | 0x80 : int(HANDLED);
        // For item 3, Enter returns 3, Space 23 and F1 131. Space results stay apart from plain
        // item numbers as long as a menu has at most 20 items.
        case keys::Space: return canChoose ? current + 20 : int(HANDLED);
        case keys::Enter: return canChoose ? int(current) : int(HANDLED);
        case keys::Esc: return CANCELLED;
        case keys::Up:
        case keys::Down:
            if (allowedCount) step(key == keys::Up ? -1 : 1);
            return HANDLED;
        default: {
            // Upper-casing the key lets either case match the capital letters of the table. hot
            // returns an index from 0, hence the + 1 for the item number.
            int i = hot(char(std::toupper(key & 0x7F)));
            if (i < 0 || !choosable(i + 1)) return IGNORED;
            moveTo(i + 1);
            return i + 1;
        }
        }
    }
    if (ev.type == MOUSE_EVENT) {
        int r, result;
        if (!menuMouseLine(*this, ev, count, textWidth, r, result)) return result;
        if (ev.code == LEFT_DOWN || (ev.code == MOUSE_MOVE && buttons == 1)) {
            // A press or drag only moves the highlight; the choice is made on release. Over an
            // item that cannot be chosen the highlight stays where it was.
            if (choosable(r)) moveTo(r);
            return HANDLED;
        }
        if (ev.code == LEFT_UP) return choosable(r) && choosable(current) ? int(current) : int(HANDLED);
        return IGNORED;
    }
    return IGNORED;
}

int zMenu::select(int initial) {
    // An initial item that cannot be chosen is passed over, and the highlight stays on the first
    // choosable one set by the constructor.
    if (initial != 0 && choosable(initial)) moveTo(initial);
    for (;;) {
        int buttons = zEQ.buttons;
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        int r = process_event(ev, buttons);
        if (r > 0 || r == CANCELLED || r == INTERRUPTED) return r;
    }
}
