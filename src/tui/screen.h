// Screen areas: rectangles of the text page with their own writing position,
// attribute and colour set, which may save the cells they cover and put
// them back when they go. Interactive classes are screen areas and event
// handlers at once, sharing one rectangle (a virtual base).
//
// A colour set is six bytes: frame style, normal, highlight, unavailable
// item, hot letter, and one byte the toolkit does not read.
#pragma once
#include "tui/event.h"

#include "platform/video.h"

#include <cstdint>
#include <memory>

struct zScreenSpec {
    int16_t row, col, height, width;
    const char* attrs;
};

class zRectangle {
public:
    zRectangle() = default;
    zRectangle(int row, int col, int height, int width);
    virtual ~zRectangle() = default;

    virtual int contains(int row, int col);
    virtual void relative(int row, int col, int& r, int& c);

    // Absolute screen rows and columns (inclusive), and size less one.
    uint8_t top, left, bottom, right, maxRow, maxCol;
};

class zScreenArea : public virtual zRectangle {
public:
    zScreenArea(int row, int col, int height, int width, const char* attrs, int save, int shadow);
    zScreenArea(const zScreenSpec& spec, int save, int shadow);
    ~zScreenArea() override;
    zScreenArea(const zScreenArea&) = delete;
    zScreenArea& operator=(const zScreenArea&) = delete;

    void init(const char* attrs, int save, int shadow);

    void rowcol(int row, int col);
    void cursor(int row, int col);
    void cursor();
    void cursoff();
    void sync_mouse();
    void tmpattr(int a);
    void setattr(int a);
    void sethigh(int a);
    void hilite();
    void normal();
    void putch(unsigned char c, int hide = 1);
    void puts(const char* s);
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void cleareol();
    void cleareop();
    void chat(int count, int attr);
    void box(int style, int row, int col, int height, int width);
    void scroll(int down);
    void update(int row, int col, int cell);

    int16_t curRow = 0, curCol = 0;
    uint8_t attr = 0x07, normalAttr = 0x07, highAttr = 0x07;
    std::unique_ptr<platform::Cell[]> saveBuffer;
    uint8_t error = 0;
    uint8_t cursorHidden = 0;
    uint8_t save = 0;
    uint8_t shadow = 0;
    int16_t savedCursorRow = 0, savedCursorCol = 0;

protected:
    // For classes that build the shared rectangle themselves and call init.
    zScreenArea() = default;

private:
    void setDisplayPos();
    void lineFeed();
    void restore();
    int saveBottom() const { return bottom + (shadow ? 1 : 0); }
    int saveRight() const { return right + (shadow ? 1 : 0); }
};

class zEventHandler : public virtual zRectangle {
public:
    zEventHandler() = default;
    ~zEventHandler() override = default;
    virtual int process_event(zEvent& ev, int& buttons);

    int16_t active = 0;
};

// The six frame characters of a style (0..4): corners top-left, top-right,
// bottom-left, bottom-right, vertical line, horizontal line. A style out of
// range gives the double line.
const unsigned char* frameChars(int style);

// Formats like printf and writes the text at an absolute screen row and
// column in the display's current attribute; returns the characters written.
int hdrPrintf(int row, int col, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The page's two areas: the work area (rows 1..23) and the status line (row 24).
extern const zScreenSpec scr_spec;
extern const zScreenSpec msg_spec;
