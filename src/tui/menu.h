// Pop-up menus: a framed list of items with hot letters, a comment line for
// the highlighted item, and items that cannot be chosen (drawn in their own
// colour and skipped by the cursor). zMenuData describes the items; the
// allowed vector says which can be chosen (bit i for item i + 1).
//
// Results of select (and positive results of process_event): the item
// number from 1; item | 0x80 for F1 (help) on it; item + 20 for Space;
// CANCELLED for Esc, the right button or a click outside; INTERRUPTED for a
// timer or break event.
//
// A class derived from zMenu constructs the shared rectangle itself:
// `Derived(...) : zRectangle(zMenu::rectFor(row, col, data)), zMenu(...)`.
#pragma once
#include "tui/bitvec.h"
#include "tui/screen.h"

#include <cstdint>
#include <string>

struct zMenuData {
    uint16_t count;                // number of items
    const char* const* options;    // item texts, hot letter written in upper case
    const char* const* comments;   // one help line per item, or null
    const uint16_t* hot;           // low byte hot letter (0 none), high byte its position; or null
};

// Length of the longest item text.
int menuWidest(const zMenuData* data);
// The item's comment, "" when there is none.
const char* menuComment(const zMenuData* data, int index);
// Writes text from (row, col) of the area in its attribute, cut at the
// area's right edge (never wrapping or scrolling it).
void putCells(zScreenArea* area, int row, int col, const std::string& text);
// Writes text on the one-line comment area from its first cell, cut to the
// area and cleared to its end.
void showComment(zScreenArea* area, const char* text);
// One item line of a menu box at `row`: a blank, the text, blanks up to
// `width` cells from column 1, in `attr`.
void menuDrawLine(zScreenArea* area, int row, const char* text, int width, int attr);
// Paints the hot letter of an item line (position from the hot entry).
void menuSpot(zScreenArea* area, int row, uint16_t hot, int width, int attr);
// Index of the first item of first..first+count-1 whose hot letter is c, or -1.
int menuHot(const zMenuData* data, int first, int count, char c);
// Clears a comment area from its first cell to its end.
void clearComment(zScreenArea* area);
// The first steps of a menu's mouse handling: a right press, or a left
// press outside the box, cancels (active = 0); anything else outside or on
// the frame is ignored. True with the item line (from 1) when the event is
// on one of `lines` lines of `width` cells; otherwise false with the result.
bool menuMouseLine(zEventHandler& menu, const zEvent& ev, int lines, int width, int& line, int& result);
// Item i (from 1) of count can be chosen by the allowed vector (all can
// when there is none).
bool menuAllows(const zBitVec* allowed, int count, int item);
// A caller's buffer takes the cells under the menu's box, or gives them back.
void menuKeepUnder(zScreenArea* menu, platform::Cell* userSave);
void menuPutBack(zScreenArea* menu, const platform::Cell* userSave);
// What a closing menu does before its area goes: clears the comment area
// and, with a caller's buffer, puts the screen back from it.
void menuClose(zScreenArea* menu, zScreenArea* comments, const platform::Cell* userSave);

class zMenu : public zScreenArea, public zEventHandler {
public:
    zMenu(int row, int col, const char* attrs, zBitVec* allowed, const zMenuData* data,
          zScreenArea* comments, platform::Cell* userSave, int shadow);
    ~zMenu() override;

    // The box of a menu of these items at (row, col).
    static zRectangle rectFor(int row, int col, const zMenuData* data);

    void refresh();
    void title(const char* text);
    int widest(const zMenuData* d) const { return menuWidest(d); }
    void modify(int item, int on);
    void spot(int item);
    int hot(char c);
    int process_event(zEvent& ev, int& buttons) override;
    int select(int initial);

    // Item i (from 1) can be chosen.
    bool choosable(int item) const;

    int16_t current = 0;
    int16_t count = 0;
    const zMenuData* data = nullptr;
    zScreenArea* comments = nullptr;
    int16_t allowedCount = 0;
    int16_t textWidth = 0;
    zBitVec* allowed = nullptr;
    int16_t disabledAttr = 0;
    int16_t hotAttr = 0;
    platform::Cell* userSave = nullptr;

private:
    void moveTo(int item);
    void step(int dir);
};
