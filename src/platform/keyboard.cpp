#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/keytable.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <cctype>
#include <cstring>

namespace platform {

namespace {

constexpr size_t MaxSequence = 64;
constexpr char ESC = '\x1b';

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
uint16_t keyWithModifier(const ExtendedKey& k, int mod, uint8_t& shift) {
    int bits = mod - 1;
    shift = uint8_t(((bits & 1) ? SHIFT_LEFT : 0) | ((bits & 2) ? SHIFT_ALT : 0) |
                    ((bits & 4) ? SHIFT_CTRL : 0));
    if (bits & 4) return k.ctrl;
    if (bits & 2) return k.alt;
    if (bits & 1) return k.shifted;
    return k.plain;
}

bool shiftedChar(unsigned char c) {
    return std::isupper(c) || std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr;
}

// Alt with a key of the top row: Alt-1..Alt-0, Alt-minus, Alt-equals.
uint16_t altTopRow(unsigned char c) {
    if (c >= '1' && c <= '9') return uint16_t((0x78 + (c - '1')) << 8);
    if (c == '0') return 0x8100;
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    return 0;
}

} // namespace

KeyDecoder::KeyDecoder() {
    for (int i = 0; i < extendedKeyCount; ++i) {
        const ExtendedKey& k = extendedKeys[i];
        for (int mod = 1; mod <= 8; ++mod) {
            uint8_t shift;
            uint16_t key = keyWithModifier(k, mod, shift);
            std::string m = std::to_string(mod);
            if (k.csiFinal) add(mod == 1 ? std::string("\x1b[") + k.csiFinal
                                         : "\x1b[1;" + m + k.csiFinal, key, shift);
            if (k.tildeCode) {
                std::string code = std::to_string(k.tildeCode);
                add(mod == 1 ? "\x1b[" + code + "~" : "\x1b[" + code + ";" + m + "~", key, shift);
            }
        }
        if (k.ss3Final) add(std::string("\x1bO") + k.ss3Final, k.plain, 0);
    }
    // Home and End of rxvt, the VT220's and the Linux console's F1..F5.
    add("\x1b[7~", 0x4700, 0);
    add("\x1b[8~", 0x4F00, 0);
    for (int i = 0; i < 5; ++i) {
        add("\x1b[" + std::to_string(11 + i) + "~", uint16_t(0x3B00 + (i << 8)), 0);
        add(std::string("\x1b[[") + char('A' + i), uint16_t(0x3B00 + (i << 8)), 0);
    }
    add("\x1b[Z", keys::ShiftTab, SHIFT_LEFT);
    add("\x1bOM", keys::Enter, 0);
}

void KeyDecoder::add(const std::string& seq, uint16_t key, uint8_t shift) {
    if (seq.size() < 2 || seq[0] != ESC) return;
    TermInput in;
    in.key = key;
    in.shift = shift;
    table[seq] = in;
}

void KeyDecoder::loadTerminfo() {
    auto cap = [](const char* name) -> const char* {
        if (!*name) return nullptr;
        char* s = tigetstr(const_cast<char*>(name));
        return (s == nullptr || s == (char*)-1) ? nullptr : s;
    };
    for (int i = 0; i < extendedKeyCount; ++i) {
        const ExtendedKey& k = extendedKeys[i];
        const uint16_t words[4] = {k.plain, k.shifted, k.ctrl, k.alt};
        const uint8_t shifts[4] = {0, SHIFT_LEFT, SHIFT_CTRL, SHIFT_ALT};
        for (int form = 0; form < 4; ++form)
            if (const char* s = cap(k.cap[form])) add(s, words[form], shifts[form]);
    }
    if (const char* s = cap("kcbt")) add(s, keys::ShiftTab, SHIFT_LEFT);
    if (const char* s = cap("kent")) add(s, keys::Enter, 0);
}

KeyDecoder::Match KeyDecoder::lookup(const std::string& s, const TermInput** hit) const {
    auto it = table.lower_bound(s);
    if (it == table.end()) return None;
    if (it->first == s) {
        *hit = &it->second;
        return Exact;
    }
    return it->first.compare(0, s.size(), s) == 0 ? Prefix : None;
}

void KeyDecoder::emitKey(uint16_t key, uint8_t shift) {
    TermInput in;
    in.key = key;
    in.shift = shift;
    out.push_back(in);
}

void KeyDecoder::feed(const char* bytes, size_t n, uint64_t nowMs) {
    for (size_t i = 0; i < n; ++i) {
        if (!pending.empty()) pendingSince = nowMs;
        else if (bytes[i] == ESC) pendingSince = nowMs;
        byte((unsigned char)bytes[i]);
    }
}

void KeyDecoder::byte(unsigned char c) {
    if (utf8Left > 0) {
        utf8Byte(c);
        return;
    }
    if (pending.empty()) {
        if (c == (unsigned char)ESC) pending.assign(1, ESC);
        else plainByte(c);
        return;
    }
    pending += char(c);
    while (!pending.empty() && settleEscape(false)) {
    }
}

// Looks at the escape sequence read so far. Returns true when it took
// something and the rest (if any) should be looked at again.
bool KeyDecoder::settleEscape(bool timedOut) {
    if (pending.size() == 1) {
        if (timedOut) {
            emitKey(keys::Esc, 0);
            pending.clear();
        }
        return false;
    }
    const TermInput* hit = nullptr;
    Match m = lookup(pending, &hit);
    if (m == Exact) {
        out.push_back(*hit);
        pending.clear();
        return false;
    }
    unsigned char second = (unsigned char)pending[1];
    unsigned char last = (unsigned char)pending.back();
    // A new Esc (or any control byte) inside a sequence ends the sequence
    // read so far: Esc Esc is Esc, then a fresh start.
    if (pending.size() > 2 && last < 0x20) {
        if (pending == std::string("\x1bO") + char(last)) emitKey(altKeyFor('o'), SHIFT_ALT);
        pending.clear();
        byte(last);
        return false;
    }
    if (m == Prefix) {
        if (!timedOut) return false;
        if (pending == "\x1bO") emitKey(altKeyFor('o'), SHIFT_ALT);
        pending.clear();
        return false;
    }
    if (second == (unsigned char)ESC) {
        emitKey(keys::Esc, 0);
        pending.erase(0, 1);
        return true;
    }
    if (second == '[') {
        if (pending.size() >= 3 && pending[2] == 'M') {   // X10 mouse: CSI M b x y
            if (pending.size() < 6) {
                if (timedOut) pending.clear();
                return false;
            }
            int b = (unsigned char)pending[3] - 32;
            std::string at = ";" + std::to_string((unsigned char)pending[4] - 32) + ";" +
                             std::to_string((unsigned char)pending[5] - 32);
            // A release names no button: it lets go of all of them.
            if ((b & 3) == 3 && !(b & 32)) b = 35;
            mouseSgr("<" + std::to_string(b) + at, 'M');
            pending.clear();
            return false;
        }
        if (pending.size() > 2 && last >= 0x40 && last <= 0x7E) {
            if (pending[2] == '<' && (last == 'M' || last == 'm'))
                mouseSgr(pending.substr(2, pending.size() - 3), char(last));
            pending.clear();    // complete but unknown: dropped
            return false;
        }
        if (timedOut || pending.size() > MaxSequence) pending.clear();
        return false;
    }
    if (second == 'O') {                 // SS3 and one byte, unknown
        if (pending.size() >= 3 || timedOut) pending.clear();
        return false;
    }
    pending.clear();
    if (std::isalpha(second)) {
        emitKey(altKeyFor(second), SHIFT_ALT);
    } else if (uint16_t k = altTopRow(second)) {
        emitKey(k, SHIFT_ALT);
    } else {
        emitKey(keys::Esc, 0);
        byte(second);
    }
    return false;
}

void KeyDecoder::plainByte(unsigned char c) {
    if (c >= 0x80) {
        if (c >= 0xC2 && c <= 0xDF) utf8Left = 1, utf8 = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) utf8Left = 2, utf8 = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) utf8Left = 3, utf8 = c & 0x07;
        return;
    }
    switch (c) {
    case 0x03: {
        TermInput in;
        in.kind = TermInput::Break;
        out.push_back(in);
        return;
    }
    case '\r':
    case '\n': emitKey(keys::Enter, 0); return;
    case '\t': emitKey(keys::Tab, 0); return;
    case 0x08:
    case 0x7F: emitKey(keys::Backspace, 0); return;
    case 0x00: emitKey(0x0300, SHIFT_CTRL); return;
    case 0x1C: emitKey(0x2B1C, SHIFT_CTRL); return;
    case 0x1D: emitKey(0x1B1D, SHIFT_CTRL); return;
    case 0x1E: emitKey(0x071E, SHIFT_CTRL); return;
    case 0x1F: emitKey(0x0C1F, SHIFT_CTRL); return;
    default: break;
    }
    if (c < 0x20) {
        emitKey(uint16_t(scanCodeFor((unsigned char)('a' + c - 1)) << 8 | c), SHIFT_CTRL);
        return;
    }
    if (uint16_t k = keyWordFor(c)) emitKey(k, shiftedChar(c) ? SHIFT_LEFT : 0);
}

void KeyDecoder::utf8Byte(unsigned char c) {
    if ((c & 0xC0) != 0x80) {           // broken character: drop it, read c afresh
        utf8Left = 0;
        byte(c);
        return;
    }
    utf8 = (utf8 << 6) | (c & 0x3F);
    if (--utf8Left > 0) return;
    int code = unicodeToCp437(char32_t(utf8));
    if (code >= 0x80) emitKey(uint16_t(code), 0);
}

// SGR report: "<b;x;y" with M (press, motion) or m (release); x and y are
// 1-based cells.
void KeyDecoder::mouseSgr(const std::string& params, char final) {
    int v[3] = {0, 0, 0};
    int idx = 0;
    bool digit = false;
    for (size_t i = 1; i < params.size(); ++i) {
        char c = params[i];
        if (c >= '0' && c <= '9') {
            if (v[idx] < 100000) v[idx] = v[idx] * 10 + (c - '0');
            digit = true;
        } else if (c == ';' && digit && idx < 2) {
            ++idx;
            digit = false;
        } else {
            return;
        }
    }
    if (idx != 2 || !digit || params.empty() || params[0] != '<') return;
    int b = v[0];
    if (b & 64) return;                  // wheel
    static const int bit[4] = {1, 4, 2, 0};
    int which = bit[b & 3];
    // In a window larger than the page, a press beside or below it is no
    // press on the page's edge cells (the scroll bar in the last column):
    // it and its release are dropped. Moves, and the release of a press
    // made on the page, are held at the edge, so a drag can leave the page.
    bool offThePage = v[1] > 80 || v[2] > 25;
    if (!(b & 32)) {
        if (final == 'M' && offThePage) {
            pressedOff |= which;
            return;
        }
        if (final == 'm' && (pressedOff & which)) {
            pressedOff &= ~which;
            return;
        }
        if (final == 'M') buttons |= which;
        else buttons &= ~which;
    } else if ((b & 3) == 3) {
        buttons = 0;                     // motion with nothing held
        pressedOff = 0;
    }
    TermInput in;
    in.kind = TermInput::Mouse;
    in.col = v[1] < 1 ? 0 : v[1] > 80 ? 79 : v[1] - 1;
    in.row = v[2] < 1 ? 0 : v[2] > 25 ? 24 : v[2] - 1;
    in.buttons = buttons;
    out.push_back(in);
}

void KeyDecoder::tick(uint64_t nowMs) {
    if (!pending.empty() && nowMs >= pendingSince + EscDelayMs) settleEscape(true);
}

int KeyDecoder::msToDeadline(uint64_t nowMs) const {
    if (pending.empty()) return -1;
    uint64_t due = pendingSince + EscDelayMs;
    return due > nowMs ? int(due - nowMs) : 0;
}

TermInput KeyDecoder::take() {
    TermInput in = out.front();
    out.pop_front();
    return in;
}

void KeyDecoder::wipeTaken() {
    // The queue's blocks keep taken inputs until they are given back: move
    // what waits into fresh ones and let the old ones go, wiped.
    decltype(out) waiting(out.begin(), out.end());
    out.swap(waiting);
    // Earlier sequences past the end of the one being read, and the last
    // multi-byte character.
    wipe(pending.data() + pending.size(), pending.capacity() - pending.size());
    if (utf8Left == 0) utf8 = 0;
}

} // namespace platform
