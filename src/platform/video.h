// The text page: 80x25 cells of a code page 437 character and a PC attribute,
// with the writing position, the current attribute and the hardware cursor.
// Every toolkit write lands here; a presenter shows the page on some output.
#pragma once
#include <cstdint>

namespace platform {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

class Video {
public:
    static constexpr int Cols = 80;
    static constexpr int Rows = 25;

    Video();

    // Opening marks the page as in use; the presenter opens its terminal the
    // first time it is asked to show an opened page.
    void open();
    void close();
    bool isOpen() const { return opened; }

    // Cells. Writes outside the page are ignored, reads outside give a blank.
    void put(int row, int col, uint8_t ch, uint8_t attr);
    void putAttr(int row, int col, uint8_t attr);
    Cell get(int row, int col) const;
    // Copy a rectangle (inclusive bounds) to or from buf, row by row.
    void readRect(int top, int left, int bottom, int right, Cell* buf) const;
    void writeRect(int top, int left, int bottom, int right, const Cell* buf);
    // Scroll a rectangle by one line; the freed line is blank in attr.
    void scroll(int top, int left, int bottom, int right, bool down, uint8_t attr);
    void fill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr);
    void clear(uint8_t attr = 0x07);

    // Writing position and current attribute (shared with the toolkit).
    int writeRow = 0, writeCol = 0;
    uint8_t attr = 0x07;

    // Hardware cursor. A row outside 0..24 hides it (the toolkit parks it on
    // row 25 to hide it).
    void setCursor(int row, int col);
    int cursorRow() const { return curRow; }
    int cursorCol() const { return curCol; }
    bool cursorVisible() const { return curRow >= 0 && curRow < Rows && curCol >= 0 && curCol < Cols; }

    // Display mode as BIOS reports it: 3 is 80x25 colour text.
    int mode() const { return 3; }

    // Bumped on every change; the presenter compares it to skip idle frames.
    uint32_t generation() const { return gen; }

    const Cell* row(int r) const { return cells[r]; }

private:
    Cell cells[Rows][Cols];
    int curRow = 0, curCol = 0;
    bool opened = false;
    uint32_t gen = 1;
};

// The one page of the process.
Video& video();

} // namespace platform
