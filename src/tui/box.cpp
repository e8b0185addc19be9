/*
 * Draws a frame at the edge of a screen area, then shrinks the area by one cell on each side so
 * that later writing cannot reach the frame.
 */
#include "tui/box.h"

#include <algorithm>
#include <cstring>

zBox::zBox(int row, int col, int height, int width, const char* attrs, int save)
    : zRectangle(row, col, height, width), zScreenArea(row, col, height, width, attrs, save, 0) {
    frame(attrs);
}

zBox::zBox(const zScreenSpec& spec, int save)
    : zRectangle(spec.row, spec.col, spec.height, spec.width), zScreenArea(spec, save, 0) {
    frame(spec.attrs);
}

void zBox::frame(const char* attrs) {
    if (!error) box(attrs[0], 0, 0, maxRow + 1, maxCol + 1);
    ++top;
    ++left;
    --bottom;
    --right;
    maxRow = uint8_t(maxRow - 2);
    maxCol = uint8_t(maxCol - 2);
    rowcol(0, 0);
}

// Restores the full size before the base destructors run, so that they work on the area as it was
// constructed.
zBox::~zBox() {
    --top;
    --left;
    ++bottom;
    ++right;
    maxRow = uint8_t(maxRow + 2);
    maxCol = uint8_t(maxCol + 2);
}

void zBox::title(const char* text) {
    if (maxCol + 1 < 4) return;   // no room for the brackets inside the frame
    // Makes row 0 the frame line for the moment; the matching ++top must follow.
    --top;
    int room = std::max(right - left - 3, 0);
    int len = std::min(int(std::strlen(text)), room);
    // With a room of 16, a text of 6 starts its bracket at column 5.
    int start = len < room ? (room - len) / 2 : 0;
    rowcol(0, start);
    putch('[');
    for (int i = 0; i < len; ++i) putch((unsigned char)text[i]);
    putch(']');
    ++top;
    rowcol(0, 0);
}
