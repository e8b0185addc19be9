/*
 * Draws text and frames into rectangles of one shared text page and puts back what they covered. A
 * rectangle is first clamped to the page; init then sets the colours and, when saving, copies the
 * cells beneath and clears them, and the destructor restores them. Text runs from puts or printf
 * through putch to lineFeed, with positions kept relative to the area. The page's current
 * attribute is shared, so the last area to set it also decides the colour hdrPrintf uses.
 * Overlapping saved areas must go in reverse order of creation, or old cells land over newer ones.
 */
#include "tui/screen.h"

#include "tui/colours.h"
#include "tui/eq.h"

#include "platform/backend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

using platform::Cell;
using platform::video;

// A rectangle always lies on the page and covers at least one cell, so that
// an area sized from a long text or placed from a negative centring never
// writes or saves cells that are not there.
zRectangle::zRectangle(int row, int col, int height, int width) {
    using platform::Video;
    row = std::clamp(row, 0, Video::Rows - 1);
    col = std::clamp(col, 0, Video::Cols - 1);
    // The size is cut against the already clamped position: on a 25-row page, row 20 with height
    // 10 becomes height 5, so bottom is 24.
    height = std::clamp(height, 1, Video::Rows - row);
    width = std::clamp(width, 1, Video::Cols - col);
    top = uint8_t(row);
    left = uint8_t(col);
    bottom = uint8_t(row + height - 1);
    right = uint8_t(col + width - 1);
    maxRow = uint8_t(height - 1);
    maxCol = uint8_t(width - 1);
}

int zRectangle::contains(int row, int col) {
    return row >= top && row <= bottom && col >= left && col <= right;
}

void zRectangle::relative(int row, int col, int& r, int& c) {
    r = row - top;
    c = col - left;
}

int zEventHandler::process_event(zEvent&, int&) { return IGNORED; }

const unsigned char* frameChars(int style) {
    static const unsigned char frames[5][6] = {
        {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
        {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
        {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
        {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
        {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
    };
    return frames[style >= 0 && style < 5 ? style : 0];
}

zScreenArea::zScreenArea(int row, int col, int height, int width, const char* attrs, int save, int shadow)
    : zRectangle(row, col, height, width) {
    init(attrs, save, shadow);
}

zScreenArea::zScreenArea(const zScreenSpec& spec, int save, int shadow)
    : zRectangle(spec.row, spec.col, spec.height, spec.width) {
    init(spec.attrs, save, shadow);
}

void zScreenArea::init(const char* attrs, int save_, int shadow_) {
    attr = normalAttr = uint8_t(attrs[1]);
    highAttr = uint8_t(attrs[2]);
    save = uint8_t(save_ != 0);
    shadow = uint8_t(shadow_ != 0);
    curRow = curCol = 0;
    saveBuffer.reset();
    if (!video().isOpen()) video().open();
    zEQ.hidemouse();
    video().attr = attr;
    if (save) {
        savedCursorRow = int16_t(video().cursorRow());
        savedCursorCol = int16_t(video().cursorCol());
        // The shadow's extra row and column are saved too, which needs shadow to be set by now: a
        // 3 by 10 area with a shadow takes 4 * 11 = 44 cells.
        size_t cells = size_t(saveBottom() - top + 1) * size_t(saveRight() - left + 1);
        saveBuffer.reset(new (std::nothrow) Cell[cells]);
        if (!saveBuffer) {
            error = 8;
            // Clearing save makes restore do nothing, and error 8 tells the creator that the area
            // was neither cleared nor shadowed.
            save = 0;
            zEQ.showmouse();
            return;
        }
        video().readRect(top, left, saveBottom(), saveRight(), saveBuffer.get());
        rowcol(0, 0);
        cleareop();
    }
    if (shadow) {
        // Only attributes change, so covered text shows through the shadow. It starts one cell in
        // from the left and top; this loop takes the corner, and the next one stops at bottom.
        for (int c = left + 1; c <= right + 1; ++c) video().putAttr(bottom + 1, c, 0x03);
        for (int r = top + 1; r <= bottom; ++r) video().putAttr(r, right + 1, 0x03);
    }
    zEQ.showmouse();
    error = 0;
}

void zScreenArea::restore() {
    if (!save || !saveBuffer) return;
    zEQ.hidemouse();
    video().writeRect(top, left, saveBottom(), saveRight(), saveBuffer.get());
    video().setCursor(savedCursorRow, savedCursorCol);
    saveBuffer.reset();
    zEQ.showmouse();
}

zScreenArea::~zScreenArea() { restore(); }

void zScreenArea::setDisplayPos() {
    video().writeRow = top + curRow;
    video().writeCol = left + curCol;
}

void zScreenArea::rowcol(int row, int col) {
    curRow = int16_t(row);
    curCol = int16_t(col);
    setDisplayPos();
}

void zScreenArea::cursor(int row, int col) {
    rowcol(row, col);
    cursor();
}

void zScreenArea::cursor() {
    video().setCursor(top + curRow, left + curCol);
    cursorHidden = 0;
}

void zScreenArea::cursoff() {
    // A position one row below the page hides the cursor. cursorHidden makes lineFeed and scroll
    // park it again after scrolling.
    video().setCursor(platform::Video::Rows, 0);
    cursorHidden = 1;
}

void zScreenArea::sync_mouse() {
    platform::backend().mouseSetPos(8 * (left + curCol), 8 * (top + curRow));
}

// tmpattr leaves normalAttr alone, so normal() undoes it; setattr and sethigh also replace the
// colour that normal() and hilite() go back to.
void zScreenArea::tmpattr(int a) { video().attr = attr = uint8_t(a); }
void zScreenArea::setattr(int a) { video().attr = attr = normalAttr = uint8_t(a); }
void zScreenArea::sethigh(int a) { video().attr = attr = highAttr = uint8_t(a); }
void zScreenArea::hilite() { video().attr = attr = highAttr; }
void zScreenArea::normal() { video().attr = attr = normalAttr; }

void zScreenArea::lineFeed() {
    if (curRow >= maxRow) {
        video().scroll(top, left, bottom, right, false, attr);
        if (cursorHidden) cursoff();
    } else {
        ++curRow;
    }
}

void zScreenArea::putch(unsigned char c, int hide) {
    if (hide) zEQ.hidemouse();
    if (c >= 0x20) {
        video().put(top + curRow, left + curCol, c, attr);
        // The wrap happens as soon as the last column is filled, so a character in the bottom
        // right cell scrolls the area at once.
        if (curCol >= maxCol) {
            curCol = 0;
            lineFeed();
        } else {
            ++curCol;
        }
    } else if (c == '\n') {
        curCol = 0;
        lineFeed();
    } else if (c == '\b') {
        if (curCol > 0) --curCol;
    } else if (c == '\t') {
        // A tab goes to the next multiple of 8 without blanking the cells between: column 3 gives
        // 8, column 8 gives 16.
        curCol = int16_t((curCol / 8 + 1) * 8);
        if (curCol > maxCol) {
            curCol = 0;
            lineFeed();
        }
    }
    setDisplayPos();
    if (hide) zEQ.showmouse();
}

void zScreenArea::puts(const char* s) {
    zEQ.hidemouse();
    while (*s) putch((unsigned char)*s++, 0);
    zEQ.showmouse();
}

int zScreenArea::printf(const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return 0;
    puts(buf);
    return std::min(n, int(sizeof buf) - 1);
}

void zScreenArea::cleareol() {
    zEQ.hidemouse();
    video().fill(top + curRow, left + curCol, top + curRow, right, ' ', attr);
    zEQ.showmouse();
}

void zScreenArea::cleareop() {
    zEQ.hidemouse();
    video().fill(top + curRow, left + curCol, top + curRow, right, ' ', attr);
    video().fill(top + curRow + 1, left, bottom, right, ' ', attr);
    zEQ.showmouse();
}

void zScreenArea::chat(int count, int a) {
    int width = maxCol + 1;
    // Cells from the position to the end of the area: 3 rows of 10 at row 1, column 4 leave 2 * 10
    // - 4 = 16. A larger count is cut to this.
    int remaining = (maxRow - curRow + 1) * width - curCol;
    count = std::clamp(count, 0, std::max(remaining, 0));
    zEQ.hidemouse();
    for (int i = 0; i < count; ++i) {
        // Counting from column 0 of the current row lets the division wrap the run: column 4 plus
        // 6 is cell 10, the start of the next row.
        int cell = curCol + i;
        video().putAttr(top + curRow + cell / width, left + cell % width, uint8_t(a));
    }
    zEQ.showmouse();
}

void zScreenArea::box(int style, int row, int col, int height, int width) {
    const unsigned char* f = frameChars(style);
    int t = top + row, l = left + col, b = t + height - 1, r = l + width - 1;
    zEQ.hidemouse();
    video().put(t, l, f[0], attr);
    video().put(t, r, f[1], attr);
    video().put(b, l, f[2], attr);
    video().put(b, r, f[3], attr);
    for (int c = l + 1; c < r; ++c) {
        video().put(t, c, f[5], attr);
        video().put(b, c, f[5], attr);
    }
    for (int rr = t + 1; rr < b; ++rr) {
        video().put(rr, l, f[4], attr);
        video().put(rr, r, f[4], attr);
    }
    zEQ.showmouse();
}

void zScreenArea::scroll(int down) {
    zEQ.hidemouse();
    video().scroll(top, left, bottom, right, down != 0, attr);
    if (cursorHidden) cursoff();
    zEQ.showmouse();
}

void zScreenArea::update(int row, int col, int cell) {
    zEQ.hidemouse();
    // The low byte is the character and the next one the attribute: 0x1F41 writes 'A' in attribute
    // 0x1F.
    video().put(top + row, left + col, uint8_t(cell & 0xFF), uint8_t((cell >> 8) & 0xFF));
    zEQ.showmouse();
}

int hdrPrintf(int row, int col, const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return 0;
    if (n > 255) n = 255;
    platform::Video& v = platform::video();
    for (int i = 0; i < n; ++i) v.put(row, col + i, (unsigned char)buf[i], v.attr);
    return n;
}

// Width 79 ends the work area at column 78, so the last column of an 80-column page stays outside
// it.
const zScreenSpec scr_spec = {1, 0, 23, 79, main_atr};
const zScreenSpec msg_spec = {24, 0, 1, 80, msg_atr};
