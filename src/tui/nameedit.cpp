/*
 * Edits a UTF-8 string one key at a time and shows part of it in a fixed number of cells. cursor
 * and first count characters, while the string is changed at byte offsets, so edit converts
 * through at before it touches the text. Each path that moves the cursor ends in keepInView, which
 * brings cursor and first back into range; show then draws from first. The text belongs to the
 * caller and is passed in on every call, so it may have changed in between.
 */
#include "tui/nameedit.h"

#include "tui/eq.h"

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/keytable.h"
#include "platform/video.h"

#include <algorithm>

namespace keys = platform::keys;

std::string typedChar(int key) {
    unsigned code = unsigned(key) & 0xFF;
    // A character beyond ASCII comes from the key table without a scan
    // code; a key word with both is an extended key's.
    if (code >= 0x80 && (unsigned(key) & 0xFF00)) return {};
    return platform::cp437ToUtf8(uint8_t(code));
}

// A width of at least 1 gives the cursor a cell to stand in, which the window arithmetic in
// keepInView relies on.
zNameEditor::zNameEditor(int width_, std::size_t maxBytes_, int insertMode_)
    : width(std::max(width_, 1)), maxBytes(maxBytes_), insertMode(insertMode_ != 0) {}

void zNameEditor::refuse() { platform::backend().beep(1000, 60); }

void zNameEditor::keepInView(std::size_t count) {
    cursor = std::min(cursor, count);
    // The cursor's cell is inside the window, and the window shows as much
    // of the name as it can.
    std::size_t w = std::size_t(width);
    if (cursor < first) first = cursor;
    if (cursor >= first + w) first = cursor - w + 1;
    // The cursor may stand one past the last character, hence count + 1. With width 10 and 20
    // characters first is at most 11, which puts the end position in cell 9. After deletions this
    // limit pulls the window back so that no more than that one cell stays empty.
    std::size_t most = count + 1 > w ? count + 1 - w : 0;
    first = std::min(first, most);
}

void zNameEditor::show(int row, int col, const std::string& text, uint8_t a) {
    std::string cells = platform::utf8Cells(text);
    keepInView(cells.size());
    platform::Video& v = platform::video();
    zEQ.hidemouse();
    for (int i = 0; i < width; ++i) {
        std::size_t c = first + std::size_t(i);
        v.put(row, col + i, c < cells.size() ? uint8_t(cells[c]) : ' ', a);
    }
    v.attr = a;
    zEQ.showmouse();
}

void zNameEditor::place(const std::string& text, int cell) {
    // A negative cell counts as the first one, and keepInView pulls a cell beyond the text back to
    // its end.
    cursor = first + std::size_t(std::max(cell, 0));
    keepInView(platform::utf8Count(text));
}

bool zNameEditor::edit(int row, int col, std::string& text, int key, uint8_t a) {
    // cells and count describe the text as it was before the key. The cases below rely on that,
    // and show works them out afresh afterwards.
    std::string cells = platform::utf8Cells(text);
    std::size_t count = cells.size();
    keepInView(count);
    std::string before = text;
    auto at = [&](std::size_t i) { return platform::utf8Offset(text, i); };
    auto eraseChar = [&](std::size_t i) {
        std::size_t from = at(i);
        text.erase(from, platform::utf8CharLen(text, from));
    };
    // Looks at the character before i, so i must be at least 1 and below count; the loops test
    // their bounds first.
    auto isWordStart = [&](std::size_t i) { return cells[i] != ' ' && cells[i - 1] == ' '; };

    key &= 0xFFFF;
    // In overwrite mode Del types a blank over the character and moves on, instead of closing the
    // gap.
    if (!insertMode && key == keys::Del) key = keys::Space;
    switch (key) {
    case keys::Backspace:
    case 0x0008:
        if (cursor == 0) break;
        --cursor;
        if (insertMode) eraseChar(cursor);
        else text.replace(at(cursor), platform::utf8CharLen(text, at(cursor)), " ");
        break;
    case keys::Del:
        if (cursor < count) eraseChar(cursor);
        break;
    case keys::CtrlHome:
        text.erase(0, at(cursor));
        cursor = 0;
        break;
    case keys::CtrlEnd: text.erase(at(cursor)); break;
    case keys::Ins: insertMode = !insertMode; break;
    case keys::Left:
        if (cursor > 0) --cursor;
        break;
    case keys::Right:
        if (cursor < count) ++cursor;
        break;
    case keys::CtrlLeft:
        if (cursor > 0)
            do --cursor;
            while (cursor > 0 && !isWordStart(cursor));
        break;
    case keys::CtrlRight:
        if (cursor < count)
            do ++cursor;
            while (cursor < count && !isWordStart(cursor));
        break;
    case keys::Home: cursor = 0; break;
    case keys::End: cursor = count; break;
    case keys::Enter:
    case keys::Up:
    case keys::Down:
    case keys::Esc: break;
    default: {
        std::string ch = typedChar(key);
        if (ch.empty()) {
            refuse();
            break;
        }
        std::size_t from = at(cursor);
        std::size_t replaced = insertMode ? 0 : platform::utf8CharLen(text, from);
        // The limit is in bytes, not characters. With a limit of 12 and 12 bytes in use, writing a
        // two-byte character over a one-byte one would make 13 and is refused.
        if (text.size() - replaced + ch.size() > maxBytes) {
            refuse();
            break;
        }
        text.replace(from, replaced, ch);
        ++cursor;
        break;
    }
    }
    show(row, col, text, a);
    // Has to follow show, which may scroll the window and so change the cell of the cursor.
    platform::video().setCursor(row, col + cursorCell());
    // Compares contents, so typing a character over an identical one moves the cursor but returns
    // false.
    return text != before;
}
