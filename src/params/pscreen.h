// The pattern every parameter screen follows: a pop-up menu of fixed-width
// item texts (the caption padded to a column, then the value text that the
// block rewrites after every change), a help line per item in the status
// line (its text at the left, the range or key right-aligned at its end),
// hot letters marked by position, the items that can be chosen, and a help
// topic per item (topic base + item).
//
// Each block keeps one ParamScreen per screen for the whole run, so the
// item texts keep their last values between runs of the screen.
#pragma once
#include "tui/bitvec.h"
#include "tui/menu.h"

#include <cstdint>
#include <functional>
#include <memory>

struct ParamItem {
    const char* caption;
    char hotKey;        // upper case
    uint8_t hotPos;     // position of the highlighted letter in the caption
    const char* help;   // left part of the help line
    const char* range;  // right-aligned at its end, or null
};

class ParamScreen {
public:
    // textLen: the room of an item text; valueCol: where its value text
    // starts; helpLen: the width of a help line.
    ParamScreen(const ParamItem* items, int count, int textLen, int valueCol, int helpLen);
    ParamScreen(const ParamScreen&) = delete;
    ParamScreen& operator=(const ParamScreen&) = delete;

    // Writes the value text of item (1..count) like printf from the value
    // column; the item text ends after it (cut to the room of the text).
    void setValue(int item, const char* format, ...) __attribute__((format(printf, 3, 4)));
    const zMenuData* data() const { return &menuData; }
    int count() const { return menuData.count; }

    // Where a menu opened at (row, col) shows item's value text.
    int valueRow(int row, int item) const { return row + item; }
    int valueColumn(int col) const { return col + 2 + valueCol; }

    struct Run {
        int row, col;
        const char* title;
        zBitVec* allowed;     // null: every item can be chosen
        int helpBase;         // F1 on item i shows topic helpBase + i
        bool leaveOnInterrupt; // a timer or break event closes the screen too
    };
    // Runs the menu in menu1_atr with the status line as its help line area
    // until it is closed. act(item) carries out a chosen item and gen(item)
    // rewrites its value text afterwards; then the menu is redrawn. After
    // act has called dropClick(), the rest of the mouse click that answered
    // a question the action asked is not taken as a choice.
    void run(const Run& how, const std::function<void(int)>& act, const std::function<void(int)>& gen);
    void dropClick() { dropMouse = true; }

private:
    int textLen, valueCol;
    std::unique_ptr<char[]> texts;  // count x (textLen + 1)
    std::unique_ptr<char[]> helps;  // count x (helpLen + 1)
    int helpLen;
    std::unique_ptr<const char*[]> textPtrs, helpPtrs;
    std::unique_ptr<uint16_t[]> hot;
    zMenuData menuData{};
    bool dropMouse = false;
};

// The next value of a stepped item: one more, but a value already at
// `last` or beyond (one read from an image, say) starts again at `first`.
inline uint8_t stepValue(unsigned v, unsigned last, unsigned first = 0) {
    return uint8_t(v >= last ? first : v + 1);
}
// A switched item: 0 becomes 1, any other value 0.
inline uint8_t toggleValue(unsigned v) { return v == 0 ? 1 : 0; }
// Limits a number entry to lo..hi.
inline int clampEntry(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
