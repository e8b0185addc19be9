/*
 * Edits one line of text directly in the caller's buffer and redraws just the cells that may have
 * changed. edit copies the text for Esc, then feeds keys from command_source to handleKey until
 * one ends the edit; a non-zero key skips that loop. Each key passes convertor first, and typed
 * characters must also pass filter. Until a key ends the edit, pos stays between 0 and len, and
 * the terminator stays at text[len].
 */
#include "tui/sedit.h"

#include "tui/eq.h"

#include "platform/backend.h"
#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace keys = platform::keys;

zStringEditor::zStringEditor(int maxLen_, int insertMode_)
    : maxLen(int16_t(std::max(maxLen_, 0))), insertMode(int16_t(insertMode_ != 0)) {
    savedText.reset(new (std::nothrow) char[maxLen + 1]);
    // Status 8 makes edit return 0 at once, leaving the caller's text untouched.
    status = savedText ? 0 : 8;
}

int zStringEditor::command_source() {
    platform::Backend& b = platform::backend();
    for (;;) {
        uint16_t key;
        if (b.keyPeek(key)) return b.keyRead();
        b.idle(55);
    }
}

int zStringEditor::filter(char c, char*, int) {
    return (unsigned char)c >= 0x20 && (unsigned char)c <= 0x7E;
}

int zStringEditor::convertor(int key, char*, int) { return key; }

void zStringEditor::refuse() { platform::backend().beep(1000, 60); }

void zStringEditor::draw(int from, int to) {
    platform::Video& v = platform::video();
    zEQ.hidemouse();
    for (int i = from; i < to; ++i) v.put(fieldRow, fieldCol + i, i < len ? text[i] : ' ', v.attr);
    zEQ.showmouse();
}

void zStringEditor::placeCursor() { platform::video().setCursor(fieldRow, fieldCol + pos); }

int zStringEditor::edit(int row, int col, char* text_, int show, int pos_, int key) {
    if (status) return 0;   // no room to keep the text for Esc
    fieldRow = row;
    fieldCol = col;
    text = text_;
    len = int16_t(strnlen(text, size_t(maxLen)));
    // Text longer than maxLen is cut here, before the copy is made, so Esc brings back the cut
    // text.
    text[len] = 0;
    std::memcpy(savedText.get(), text, size_t(len) + 1);
    pos = std::clamp(pos_, 0, int(len));
    if (show) draw(0, len ? len : maxLen);
    placeCursor();
    int result;
    if (key) {
        result = handleKey(key);
        if (result < 0) result = 4;
    } else {
        do result = handleKey(command_source());
        while (result < 0);
    }
    cursorPos = int16_t(pos);
    return result;
}

int zStringEditor::handleKey(int key) {
    key = convertor(key, text, pos) & 0xFFFF;
    // In overwrite mode Del types a blank and moves on instead of closing up the text.
    if (!insertMode && key == keys::Del) key = keys::Space;
    int oldLen = len;
    switch (key) {
    case keys::Backspace:
    case 0x0008:
        if (pos == 0) break;
        --pos;
        if (insertMode) {
            // pos is already lowered, so len - pos bytes include the terminator: in "hello" with
            // pos now 2, "lo" and the zero move, 3 bytes.
            std::memmove(text + pos, text + pos + 1, size_t(len - pos));
            --len;
            // Drawing up to the old length blanks the cell that the shorter text no longer fills.
            draw(pos, oldLen);
        } else {
            text[pos] = ' ';
            draw(pos, pos + 1);
        }
        break;
    case keys::Del:
        if (pos >= len) break;
        std::memmove(text + pos, text + pos + 1, size_t(len - pos));
        --len;
        draw(pos, oldLen);
        break;
    case keys::CtrlHome:
        std::memmove(text, text + pos, size_t(len - pos) + 1);
        len = int16_t(len - pos);
        pos = 0;
        draw(0, oldLen);
        break;
    case keys::CtrlEnd:
        text[pos] = 0;
        len = int16_t(pos);
        draw(pos, oldLen);
        break;
    case keys::Ins:
        insertMode = int16_t(!insertMode);
        break;
    case keys::Left:
        if (pos > 0) --pos;
        break;
    case keys::Right:
        if (pos < len) ++pos;
        break;
    case keys::CtrlLeft:
        // Stops at the first character of a word: in "ab cd" from offset 5 it passes 4 and stops
        // at 3, where a blank comes before.
        if (pos > 0)
            do --pos;
            while (pos > 0 && !(text[pos] != ' ' && text[pos - 1] == ' '));
        break;
    case keys::CtrlRight:
        if (pos < len)
            do ++pos;
            while (pos < len && !(text[pos] != ' ' && text[pos - 1] == ' '));
        break;
    case keys::Home:
        pos = 0;
        break;
    case keys::End:
        pos = len;
        break;
    case keys::Enter:
    case keys::Up:
    case keys::Down:
        while (len > 0 && text[len - 1] == ' ') text[--len] = 0;
        // The trimmed blanks need no redraw, since cells past the text are blank anyway. pos is
        // not pulled back, so cursorPos can lie beyond the new length; edit clamps the position it
        // is given.
        placeCursor();
        return key == keys::Enter ? 1 : key == keys::Up ? 2 : 3;
    case keys::Esc:
        len = int16_t(std::strlen(savedText.get()));
        std::memcpy(text, savedText.get(), size_t(len) + 1);
        // The longer of the two lengths is drawn, so nothing of a longer edited text remains.
        draw(0, std::max(oldLen, int(len)));
        placeCursor();
        return 0;
    default: {
        char c = char(key & 0xFF);
        // Overwriting inside a full line is possible but appending is not: with maxLen 3 and
        // "abc", offset 1 has room and offset 3 has none.
        bool room = insertMode ? len < maxLen : (pos < len || len < maxLen);
        if (!filter(c, text, pos) || !room) {
            refuse();
            break;
        }
        if (insertMode || pos == len) {
            std::memmove(text + pos + 1, text + pos, size_t(len - pos) + 1);
            ++len;
            text[pos] = c;
            draw(pos, len);
        } else {
            text[pos] = c;
            draw(pos, pos + 1);
        }
        ++pos;
        break;
    }
    }
    placeCursor();
    return -1;
}
