/*
 * Holds the text page in memory and counts its changes. Cell writes are bounds-checked and raise
 * gen, which a presenter compares with the value it last showed. Rectangle copies and fills go
 * cell by cell through get and put, so parts off the page are clipped.
 */
#include "platform/video.h"

namespace platform {

Video::Video() { clear(); }

void Video::open() { opened = true; ++gen; }
void Video::close() { opened = false; ++gen; }

static bool inside(int row, int col) {
    return row >= 0 && row < Video::Rows && col >= 0 && col < Video::Cols;
}

void Video::put(int row, int col, uint8_t ch, uint8_t a) {
    if (!inside(row, col)) return;
    cells[row][col] = Cell{ch, a};
    ++gen;
}

void Video::putAttr(int row, int col, uint8_t a) {
    if (!inside(row, col)) return;
    cells[row][col].attr = a;
    ++gen;
}

Cell Video::get(int row, int col) const {
    if (!inside(row, col)) return Cell{};
    return cells[row][col];
}

// buf advances for cells off the page too: rows 24..25 by columns 78..81 need 8 entries, though
// only 2 are real cells.
void Video::readRect(int top, int left, int bottom, int right, Cell* buf) const {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) *buf++ = get(r, c);
}

void Video::writeRect(int top, int left, int bottom, int right, const Cell* buf) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const Cell& cell = *buf++;
            put(r, c, cell.ch, cell.attr);
        }
}

void Video::scroll(int top, int left, int bottom, int right, bool down, uint8_t a) {
    // Without this, top 5 and bottom 4 would still blank row 5 when scrolling down.
    if (top > bottom || left > right) return;
    if (down) {
        // Bottom row first, so each row is copied before it is overwritten; the other order would
        // repeat the top row all the way down.
        for (int r = bottom; r > top; --r)
            for (int c = left; c <= right; ++c)
                if (inside(r, c) && inside(r - 1, c)) cells[r][c] = cells[r - 1][c];
        fill(top, left, top, right, ' ', a);
    } else {
        for (int r = top; r < bottom; ++r)
            for (int c = left; c <= right; ++c)
                if (inside(r, c) && inside(r + 1, c)) cells[r][c] = cells[r + 1][c];
        fill(bottom, left, bottom, right, ' ', a);
    }
    ++gen;
}

void Video::fill(int top, int left, int bottom, int right, uint8_t ch, uint8_t a) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) put(r, c, ch, a);
}

void Video::clear(uint8_t a) { fill(0, 0, Rows - 1, Cols - 1, ' ', a); }

void Video::setCursor(int row, int col) {
    // Setting the same position again leaves gen alone, so it causes no redraw.
    if (row == curRow && col == curCol) return;
    curRow = row;
    curCol = col;
    ++gen;
}

Video& video() {
    static Video page;
    return page;
}

} // namespace platform
