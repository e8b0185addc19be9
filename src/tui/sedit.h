// The line editor: edits one line of text in place on the screen, in insert
// or overwrite mode, with word-wise movement. Derived field editors replace
// where keys come from, which characters are accepted and how keys are
// translated.
#pragma once
#include <cstdint>
#include <memory>

class zStringEditor {
public:
    zStringEditor(int maxLen, int insertMode);
    virtual ~zStringEditor() = default;
    zStringEditor(const zStringEditor&) = delete;
    zStringEditor& operator=(const zStringEditor&) = delete;

    // Edits text (room for maxLen characters and the terminator) on screen
    // row, from column col, cursor at offset pos, in the display's current
    // attribute. show writes the text (or maxLen blanks) first. With key
    // non-zero only that key is handled. Results: 0 Esc (text restored),
    // 1 Enter, 2 Up, 3 Down (trailing blanks removed), 4 one key handled.
    int edit(int row, int col, char* text, int show, int pos, int key = 0);

    // The next key word; waits on the keyboard itself.
    virtual int command_source();
    // Non-zero when c may be typed at offset pos; printable ASCII by default.
    virtual int filter(char c, char* text, int pos);
    // The key word to use in place of key.
    virtual int convertor(int key, char* text, int pos);
    // The sound of a refused character; a 1000 Hz beep by default.
    virtual void refuse();

    int16_t maxLen;
    int16_t len = 0;
    int16_t cursorPos = 0;
    std::unique_ptr<char[]> savedText;
    int16_t insertMode;
    int16_t status = 0;

private:
    // One key; returns an edit result, or -1 to go on.
    int handleKey(int key);
    void draw(int from, int to);   // text offsets [from, to), blanks past the text
    void placeCursor();

    int fieldRow = 0, fieldCol = 0;
    char* text = nullptr;
    int pos = 0;
};
