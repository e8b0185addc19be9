// Field editors: the line editor fed from the event queue, and the typed
// editors that turn a value into text, edit it in place with their own
// character filter and turn the text back into the value.
//
// Every typed edit(row, col, value, ..., key) feeds `key` (the key that
// opened the field, 0 for none) as the first keystroke, then edits until
// Esc (0), Enter (1), Up (2) or Down (3) and returns that exit code.
// Numbers are stored back whatever the exit code; after Esc the value is
// the starting value as printed. Texts are stored back only when not
// cancelled.
#pragma once
#include "tui/sedit.h"

class eStringEditor : public zStringEditor {
public:
    eStringEditor(int maxLen, int insertMode) : zStringEditor(maxLen, insertMode) {}
    // The line editor's edit with the text cursor shown and the mouse
    // pointer hidden meanwhile; the result is the line editor's.
    int edit(int row, int col, char* text, int show, int startPos, int key);

protected:
    // Keys from the event queue; a right-button release, a timer or a
    // break cancel the field like Esc; other mouse events are dropped.
    int command_source() override;
    int filter(char ch, char* text, int pos) override {
        (void)text, (void)pos;
        return (ch >= 0x20 && ch <= 0x7E) ? ch : 0;
    }
    // Runs the one-key call for a start key, then the interactive edit.
    int editText(int row, int col, char* text, int key);
    // A double with a number of decimals, for the two double editors.
    unsigned char editDouble(int row, int col, double* value, int decimals, int key);
};

class Freq_editor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, double* mhz, int key);

protected:
    int filter(char ch, char* text, int pos) override;
};

class Number_editor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, int* value, int key);

protected:
    int filter(char ch, char* text, int pos) override;
};

class Unsigned_editor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, unsigned* value, int key);

protected:
    int filter(char ch, char* text, int pos) override;
};

class Double_editor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, double* value, int decimals, int key);

protected:
    int filter(char ch, char* text, int pos) override;
};

class Pos_Double_editor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, double* value, int decimals, int key);

protected:
    int filter(char ch, char* text, int pos) override;
};

// Eight-character alpha tags in the radio's tag character set; letters are
// taken in upper case. A character the tag code table cannot hold is
// refused with the chirp, so the tag on screen is the tag the image keeps.
class TagEditor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, char* tag, int key);

protected:
    int filter(char ch, char* text, int pos) override;
    int convertor(int key, char* text, int pos) override;
    void refuse() override;
};

// Sixteen-character messages.
class MsgEditor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, char* text, int key);
};

// Signalling codes: digits, A..D, "#" and "*"; "-" and space end the code,
// which is stored padded with "-" to the editor width.
class CodeEditor : public eStringEditor {
public:
    using eStringEditor::eStringEditor;
    unsigned char edit(int row, int col, char* code, int key);

protected:
    int filter(char ch, char* text, int pos) override;
};
