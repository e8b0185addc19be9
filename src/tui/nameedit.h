// The name line editor: the line editor's keys over a file name held as
// UTF-8, one character to a cell (platform/cp437.h), in a field narrower
// than the name may be. The field's cells show a window of the name that
// follows the cursor, so a long name scrolls within them. Typed keys are
// printable ASCII or the CP437 characters of the key table, stored in
// their UTF-8 form; Backspace, Del and the cursor keys work on whole
// characters, never on a part of one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The UTF-8 form of the character a key word types, or empty when it
// types none (an extended key, a control character).
std::string typedChar(int key);

class zNameEditor {
public:
    // width cells on screen; a name of at most maxBytes bytes.
    zNameEditor(int width, std::size_t maxBytes, int insertMode);

    // One key on text, then the field drawn anew at (row, col) in attribute
    // a and the hardware cursor placed. True when the text changed. Keys:
    // Backspace, Del, Ctrl-Home, Ctrl-End, Ins, Left, Right, Ctrl-Left,
    // Ctrl-Right, Home, End and typed characters as in the line editor;
    // a refused character (no room, not typeable) beeps. Other keys only
    // redraw.
    bool edit(int row, int col, std::string& text, int key, uint8_t a);
    // Draws the window of text that holds the cursor (the cursor kept
    // within the text), blanks past its end.
    void show(int row, int col, const std::string& text, uint8_t a);
    // The cursor on the character under field cell `cell` (or the end).
    void place(const std::string& text, int cell);
    // Field cell of the cursor, as the last show left it.
    int cursorCell() const { return int(cursor - first); }

    int width;
    std::size_t maxBytes;
    int insertMode;
    std::size_t cursor = 0;   // characters before the cursor
    std::size_t first = 0;    // first character in the window

private:
    void keepInView(std::size_t count);
    void refuse();
};
