/*
 * Lets the user edit a number, tag, message or code in place on the screen. A typed edit prints
 * its value into a text buffer, passes that to editText and converts the result back. editText
 * goes through eStringEditor::edit, which wraps the base line editor; the overrides of
 * command_source, filter and convertor give each class its key source and its character set. The
 * exit code travels back unchanged, and 0 means the user cancelled.
 */
#include "channels/editor.h"

#include "channels/channel.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "tui/feedback.h"
#include "tui/eq.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The mouse pointer stays hidden until the line editor returns, so a new early return must still
// reach showmouse.
int eStringEditor::edit(int row, int col, char* text, int show, int startPos, int key) {
    zEQ.hidemouse();
    int r = zStringEditor::edit(row, col, text, show, startPos, key);
    platform::video().setCursor(25, 0);
    zEQ.showmouse();
    return r;
}

int eStringEditor::command_source() {
    for (;;) {
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        switch (ev.type) {
        case KEY_EVENT: return (uint16_t)ev.code;
        case TIMER_EVENT:
        case BREAK_EVENT: return platform::keys::Esc;
        case MOUSE_EVENT:
            if (ev.code == RIGHT_UP) return platform::keys::Esc;
            // This leaves only the switch; the loop then waits for the next event.
            break;
        default: break;
        }
    }
}

// With a start key the line editor runs twice: once to apply that key, then interactively from
// where the key left the cursor. The copy is taken before the first run, since that run may
// already change the text, and it includes the terminator so that restoring it also restores the
// length.
int eStringEditor::editText(int row, int col, char* text, int key) {
    int pos = 0;
    std::vector<char> start(text, text + std::strlen(text) + 1);
    if (key) {
        edit(row, col, text, 1, 0, key);
        pos = cursorPos;
    }
    int r = edit(row, col, text, 1, pos, 0);
    // Esc gives back the field as it was before the key that opened it.
    if (r == 0 && key) std::memcpy(text, start.data(), start.size());
    return r;
}

namespace {
// A text buffer of the editor's width holding the value as printed, cut to
// the width if the value prints longer.
std::vector<char> printed(int width, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The buffer has width + 1 bytes, so text of exactly width characters still ends in NUL. With
// width 8, "150.00000" is cut to "150.0000".
std::vector<char> printed(int width, const char* fmt, ...) {
    std::vector<char> buf(size_t(width) + 1, '\0');
    char tmp[128];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(tmp, sizeof tmp, fmt, ap);
    va_end(ap);
    std::strncpy(buf.data(), tmp, size_t(width));
    buf[size_t(width)] = '\0';
    return buf;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies an edited text back into an n-character field padded with pad.
void padInto(char* dst, const char* src, int n, char pad) {
    // Needs n + 1 bytes at dst, because the terminator goes to dst[n]. With n = 8 and a blank pad,
    // "AB" becomes "AB" and six blanks.
    int len = (int)std::strlen(src);
    if (len > n) len = n;
    std::memcpy(dst, src, size_t(len));
    for (int i = len; i < n; ++i) dst[i] = pad;
    dst[n] = '\0';
}
} // namespace

int Freq_editor::filter(char ch, char*, int) { return (isDigit(ch) || ch == '.' || ch == ' ') ? ch : 0; }

unsigned char Freq_editor::edit(int row, int col, double* mhz, int key) {
    // Short values get trailing blanks, 46.0 giving "46.00000 "; strtod stops at the blank when
    // the text is read back.
    std::vector<char> text = printed(maxLen, "%-9.5f", *mhz);
    int r = editText(row, col, text.data(), key);
    *mhz = std::strtod(text.data(), nullptr);
    return (unsigned char)r;
}

int Number_editor::filter(char ch, char*, int) {
    return (isDigit(ch) || ch == ' ' || ch == '-' || ch == '+') ? ch : 0;
}

unsigned char Number_editor::edit(int row, int col, int* value, int key) {
    // Padding to maxLen lets the field fill its whole width: 42 with maxLen 5 is edited as "42
    // ".
    std::vector<char> text = printed(maxLen, "%-*d", maxLen, *value);
    int r = editText(row, col, text.data(), key);
    *value = (short)std::strtol(text.data(), nullptr, 10);
    return (unsigned char)r;
}

int Unsigned_editor::filter(char ch, char*, int) { return (isDigit(ch) || ch == ' ') ? ch : 0; }

unsigned char Unsigned_editor::edit(int row, int col, unsigned* value, int key) {
    std::vector<char> text = printed(maxLen, "%-*u", maxLen, *value);
    int r = editText(row, col, text.data(), key);
    *value = (unsigned short)std::strtoul(text.data(), nullptr, 10);
    return (unsigned char)r;
}

int Double_editor::filter(char ch, char*, int) {
    return (isDigit(ch) || ch == '.' || ch == ' ' || ch == '-' || ch == '+') ? ch : 0;
}

// Shared by both double editors; the virtual filter decides whether a sign may be typed. Digits
// beyond decimals are lost even on Esc: 1.2345 with 2 decimals comes back as 1.23.
unsigned char eStringEditor::editDouble(int row, int col, double* value, int decimals, int key) {
    std::vector<char> text = printed(maxLen, "%-*.*f", maxLen, decimals, *value);
    int r = editText(row, col, text.data(), key);
    *value = std::strtod(text.data(), nullptr);
    return (unsigned char)r;
}

unsigned char Double_editor::edit(int row, int col, double* value, int decimals, int key) {
    return editDouble(row, col, value, decimals, key);
}

int Pos_Double_editor::filter(char ch, char*, int) {
    return (isDigit(ch) || ch == '.' || ch == ' ') ? ch : 0;
}

unsigned char Pos_Double_editor::edit(int row, int col, double* value, int decimals, int key) {
    return editDouble(row, col, value, decimals, key);
}

// Lower case would fail here, as "a" converts to the code for a space and reads back as a space.
// The convertor's upper-casing is what makes such letters acceptable.
int TagEditor::filter(char ch, char*, int) { return tagCharAllowed(ch) ? ch : 0; }

void TagEditor::refuse() { chirp(); }

// Only the ASCII letters: a CP437 character above 0x7F is no letter of
// the tag set and goes to the filter as typed (0xE3 is not a "c").
int TagEditor::convertor(int key, char*, int) {
    int ch = key & 0xFF;
    // Changes only the low byte and keeps the high byte of the key code: 0x1E61 becomes 0x1E41.
    if (ch >= 'a' && ch <= 'z') return (key & 0xFF00) | (ch - 'a' + 'A');
    return key;
}

unsigned char TagEditor::edit(int row, int col, char* tag, int key) {
    // The precision reads at most eight characters of the tag, and the width fills a shorter one
    // with blanks.
    std::vector<char> text = printed(maxLen, "%-8.8s", tag);
    int r = editText(row, col, text.data(), key);
    // On Esc the tag isn't touched at all. Otherwise nine bytes are written, the last being the
    // terminator.
    if (r != 0) padInto(tag, text.data(), 8, ' ');
    return (unsigned char)r;
}

unsigned char MsgEditor::edit(int row, int col, char* msg, int key) {
    std::vector<char> text = printed(maxLen, "%-16.16s", msg);
    int r = editText(row, col, text.data(), key);
    // Writes seventeen bytes, so msg must have room for the terminator after its sixteen
    // characters.
    if (r != 0) padInto(msg, text.data(), 16, ' ');
    return (unsigned char)r;
}

int CodeEditor::filter(char ch, char*, int) {
    if (isDigit(ch) || ch == '-' || ch == '#' || ch == '*') return ch;
    if ((ch >= 'A' && ch <= 'D') || (ch >= 'a' && ch <= 'd')) return ch;
    return 0;
}

unsigned char CodeEditor::edit(int row, int col, char* code, int key) {
    std::vector<char> text = printed(maxLen, "%-*.*s", maxLen, maxLen, code);
    int r = editText(row, col, text.data(), key);
    if (r != 0) {
        // Cuts at the first blank or "-", dropping whatever follows: with maxLen 5, "12-4" is
        // stored as "12---".
        text[std::strcspn(text.data(), " -")] = '\0';
        padInto(code, text.data(), maxLen, '-');
    }
    return (unsigned char)r;
}
