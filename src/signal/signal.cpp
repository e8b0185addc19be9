#include "signal/signal.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/editor.h"
#include "help/help.h"
#include "params/misc.h"
#include "params/option.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "radio/layout.h"
#include "radio/link.h"
#include "tui/menu.h"

#include <cctype>
#include <cstring>
#include <functional>

const char* const aniTypeStr[2] = {"DTMF      ", "Option ANI"};
const char* const aniTxStr[2] = {"PTT Pressed ", "PTT Released"};
const char* const aniDelayStr[4] = {"50 msec ", "100 msec", "300 msec", "500 msec"};
const char* const aniSpeedStr[4] = {"25 msec", "33 msec", "50 msec", "66 msec"};
const char* const dtmfSpeedStr[2] = {"50 msec", "100 msec"};
const char* const dtmfCallStr[4] = {"Off    ", "1 time ", "3 times", "5 times"};
const char* const groupCallStr[3] = {"Off     ", "1st Tone", "2nd Tone"};
const char* const type_str[2] = {"Standard    ", "User Defined"};

const char* groupCallText(unsigned groupCall) { return layout::nameOf(groupCallStr, groupCall, "Unknown "); }

const uint8_t toneBase[19] = {0, 10, 20, 32, 42, 52, 64, 74, 84, 94, 104, 115, 131, 190, 200, 210, 220, 230, 240};

SignalParams signalling;

unsigned char mkDigit(unsigned char ch) {
    if (ch == '*') return 14;
    if (ch == '#') return 15;
    ch = (unsigned char)std::toupper(ch);
    if (ch >= '0' && ch <= '9') return (unsigned char)(ch - '0');
    if (ch >= 'A' && ch <= 'D') return (unsigned char)(ch - 'A' + 10);
    return 0;
}

char digitToAscii(unsigned code) { return code < 16 ? "0123456789ABCD*#"[code] : '-'; }

bool twoToneMode() { return option.subCpu == cpuTwoTone; }

unsigned toneBaseOf(unsigned group) { return group >= 1 && group < toneGroupUser ? toneBase[group - 1] : 0; }

namespace {
using P = SignalParams;

constexpr unsigned aniAt = 258;
constexpr unsigned emergencyAt = 266;
constexpr unsigned dtmfAt = 274; // the DTMF codes, 8 bytes each
constexpr unsigned codeBytes = 8;
constexpr unsigned pageAt = 354; // ten codes of 2 bytes
constexpr unsigned char noPage = 0xFF;

// Byte 256: pause character, bit 7 set when there is none (bits 3-0 then 13).
constexpr layout::Bits noPauseBit{256, 7, 7};
constexpr layout::Bits pauseCharBits{256, 3, 0};
constexpr unsigned noPauseChar = 13;
// DTMF paging code, first byte: the "DEC" flag and the first digit.
constexpr layout::Bits pageDecodeBit{0, 5, 5};

const layout::Field<P> commonFields[] = {
    QM57_FIELD(P, aniType, 108, 0, 0),
    QM57_FIELD(P, dtmfMonitor, 113, 0, 0),
    QM57_FIELD(P, aniTx, 114, 4, 4),
    QM57_FIELD(P, aniDelay, 114, 3, 2),
    QM57_FIELD(P, aniSpeed, 114, 1, 0),
    QM57_FIELD(P, pauseTime, 256, 6, 4),
    QM57_FIELD(P, dtmfKeypad, 257, 5, 5),
    QM57_FIELD(P, dtmfSpeed, 257, 4, 4),
    QM57_FIELD(P, callTimes, 257, 1, 0),
};
// Bits of byte 257 that mean something in one mode only and are 0 in the other.
const layout::Field<P> dtmfModeFields[] = {
    QM57_FIELD(P, answerBack, 257, 7, 7),
    QM57_ZERO(P, 257, 6, 6),
    QM57_ZERO(P, 257, 3, 2),
};
const layout::Field<P> twoToneModeFields[] = {
    QM57_ZERO(P, 257, 7, 7),
    QM57_FIELD(P, autoReset, 257, 6, 6),
    QM57_FIELD(P, groupCall, 257, 3, 2),
};

using ModeFields = layout::Field<P>[3];
const ModeFields& modeFields(bool twoTone) { return twoTone ? twoToneModeFields : dtmfModeFields; }

bool isDigitChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd') || c == '*' || c == '#';
}

// A code of up to 15 digits in 8 bytes: the count and digit 1 in byte 0,
// then two digits a byte, high nibble first. The digits end at the first
// '-' (or the end of the text).
void putDigits(unsigned char* img, unsigned at, const char* code) {
    unsigned n = 0;
    while (n < codeLen && code[n] != '-' && code[n] != 0) ++n;
    std::memset(img + at, 0, codeBytes);
    if (n == 0) return;
    img[at] = (unsigned char)(n << 4 | mkDigit(code[0]));
    for (unsigned k = 2; k <= n; ++k) {
        unsigned char d = mkDigit(code[k - 1]);
        unsigned char& b = img[at + 1 + (k - 2) / 2];
        b |= (unsigned char)(k % 2 == 0 ? d << 4 : d);
    }
}

void getDigits(const unsigned char* img, unsigned at, char* code) {
    unsigned n = img[at] >> 4;
    std::memset(code, '-', codeLen);
    code[codeLen] = 0;
    if (n == 0) return;
    code[0] = digitToAscii(img[at] & 0x0F);
    for (unsigned k = 2; k <= n; ++k) {
        unsigned char b = img[at + 1 + (k - 2) / 2];
        code[k - 1] = digitToAscii(k % 2 == 0 ? b >> 4 : b & 0x0F);
    }
}

// The two-tone group (0-based) whose range holds an absolute tone number;
// 18 for the numbers past the last group.
unsigned toneGroupOf(unsigned char tone) {
    for (unsigned j = 0; j < 18; ++j)
        if (toneBase[j] <= tone && tone < toneBase[j + 1]) return j;
    return 18;
}

void formatDtmfPage(unsigned char* out, const unsigned char* code, uint8_t decode) {
    const char* c = reinterpret_cast<const char*>(code);
    // A code needs all three digits; one that has fewer (or starts with
    // '-') is not stored.
    if (!isDigitChar(c[0]) || !isDigitChar(c[1]) || !isDigitChar(c[2])) {
        out[0] = out[1] = noPage;
        return;
    }
    out[0] = mkDigit(c[0]);
    layout::put(out, pageDecodeBit, decode ? 1 : 0);
    out[1] = (unsigned char)(mkDigit(c[1]) << 4 | mkDigit(c[2]));
}

void formatTonePage(unsigned char* out, const unsigned char* code, uint8_t userForm) {
    unsigned g = code[0];
    // A group of 20 or more (a DTMF code left in the slot) is off.
    if (g == 0 || g > toneGroupUser) {
        out[0] = out[1] = noPage;
        return;
    }
    unsigned base = userForm ? 0 : toneBaseOf(g);
    out[0] = (unsigned char)(base + code[1]);
    out[1] = (unsigned char)(base + code[2]);
}

// A two-tone code in the user form: the stored absolute tone numbers.
void setUserCode(unsigned char* code, const unsigned char* in) {
    code[0] = toneGroupUser;
    code[1] = in[0];
    code[2] = in[1];
}

void extractDtmfPage(const unsigned char* in, unsigned char* code, uint8_t& decode) {
    if (in[0] == noPage && in[1] == noPage) {
        std::memcpy(code, "---", 4);
        return;
    }
    decode = (uint8_t)layout::get(in, pageDecodeBit);
    code[0] = (unsigned char)digitToAscii(in[0] & 0x0F);
    code[1] = (unsigned char)digitToAscii(in[1] >> 4);
    code[2] = (unsigned char)digitToAscii(in[1] & 0x0F);
    code[3] = 0;
}
} // namespace

SignalParams::SignalParams()
    : pauseTime(2), pauseCode{'-', 0}, pageDecode{}, aniType(0), aniTx(0), aniDelay(1), aniSpeed(2),
      dtmfMonitor(1), dtmfSpeed(0), answerBack(0), callTimes(2), dtmfKeypad(0), autoReset(0), groupCall(0),
      toneFormat(0) {
    auto blank = [](char* code) {
        std::memset(code, '-', codeLen);
        code[codeLen] = 0;
    };
    for (auto& c : dtmfCode) blank(c);
    blank(aniCode);
    blank(emergencyCode);
    for (auto& p : pageCode) std::memcpy(p, "---", 4);
}

void SignalParams::format(unsigned char* img) {
    // Option ANI and an encryption device exclude each other.
    if (option.encryptionDevice == 0) aniType = 0;
    bool twoTone = twoToneMode();
    layout::formatAll(*this, img, commonFields);
    layout::formatAll(*this, img, modeFields(twoTone));

    bool noPause = pauseCode[0] == '-';
    layout::put(img, noPauseBit, noPause);
    layout::put(img, pauseCharBits, noPause ? noPauseChar : mkDigit(pauseCode[0]));

    putDigits(img, aniAt, aniCode);
    putDigits(img, emergencyAt, emergencyCode);
    for (int i = 0; i < dtmfCodes; ++i) putDigits(img, dtmfAt + codeBytes * i, dtmfCode[i]);

    for (int i = 0; i < pageSlots; ++i) {
        unsigned char* out = img + pageAt + 2 * i;
        if (twoTone)
            formatTonePage(out, pageCode[i], toneFormat);
        else
            formatDtmfPage(out, pageCode[i], pageDecode[i]);
    }
}

void SignalParams::extract(const unsigned char* img) {
    bool twoTone = twoToneMode();
    layout::extractAll(*this, img, commonFields);
    layout::extractAll(*this, img, modeFields(twoTone));

    pauseCode[0] = layout::get(img, noPauseBit) ? '-' : digitToAscii(layout::get(img, pauseCharBits));
    pauseCode[1] = 0;

    getDigits(img, aniAt, aniCode);
    getDigits(img, emergencyAt, emergencyCode);
    for (int i = 0; i < dtmfCodes; ++i) getDigits(img, dtmfAt + codeBytes * i, dtmfCode[i]);

    for (int i = 0; i < pageSlots; ++i) {
        const unsigned char* in = img + pageAt + 2 * i;
        unsigned char* code = pageCode[i];
        if (!twoTone) {
            extractDtmfPage(in, code, pageDecode[i]);
            continue;
        }
        if (in[0] == noPage) { // off; the tone values stay as they were
            code[0] = 0;
            continue;
        }
        if (toneFormat == 1) {
            setUserCode(code, in);
            continue;
        }
        unsigned j = toneGroupOf(in[0]), k = toneGroupOf(in[1]);
        if (j == k) {
            code[0] = (unsigned char)(j + 1);
            code[1] = (unsigned char)(in[0] - toneBaseOf(code[0]));
            code[2] = (unsigned char)(in[1] - toneBaseOf(code[0]));
            continue;
        }
        // The two tones lie in different groups: the standard form cannot
        // show this table, so all of it goes to the user form.
        for (int e = 0; e < i; ++e) {
            unsigned char* prev = pageCode[e];
            if (prev[0] == 0) continue;
            unsigned base = toneBaseOf(prev[0]);
            prev[0] = toneGroupUser;
            prev[1] = (unsigned char)(prev[1] + base);
            prev[2] = (unsigned char)(prev[2] + base);
        }
        toneFormat = 1;
        setUserCode(code, in);
    }
}

// The ANI, DTMF and paging code screens.

zBitVec16 aniMask(0x003F);
zBitVec16 dtmfMask(0x007F);
zBitVec16 dtmfToneMask(0x004F);
zBitVec16 dtmfCodeMask(0x03FF);

namespace {
const ParamItem aniItems[] = {
    {"ANI Type", 'N', 1, "ANI Type DTMF/Option ANI", "<RETURN>"},
    {"ANI Transmit", 'T', 4, "ANI Transmit Method", "<RETURN>"},
    {"ANI Delay", 'D', 4, "Delay Time between PTT pressed and first code out", "<RETURN>"},
    {"ANI Speed", 'S', 4, "Time Duration for each digit", "<RETURN>"},
    {"ANI Code", 'C', 4, "ANI Code (Max. 15 digits)", "<RETURN>"},
    {"Emergency Code", 'E', 0, "Emergency Code (Max. 15 digits)", "<RETURN>"},
};
const ParamItem dtmfItems[] = {
    {"DTMF Pause Code", 'T', 1, "Specify DTMF Pause Character('-'means Disabled)", "<RETURN>"},
    {"Pause Time", 'A', 1, "Select DTMF Pause Time", "<RETURN>"},
    {"DTMF Speed", 'D', 0, "DTMF Transmit Speed", "<RETURN>"},
    {"DTMF Monitor", 'M', 5, "DTMF Monitor mode", "<RETURN>"},
    {"Answer Back", 'B', 7, "Enabled/Disabled Answer Back function", "<RETURN>"},
    {"Call Times", 'C', 0, "Number of times of alert tone will be emitted on paging call receive", "<RETURN>"},
    {"DTMF Keypad", 0, 0, "Disable DTMF Keypad", "<RETURN>"},
};
const ParamItem dtmfCodeItems[] = {
    {"DTMF  1", 0, 0, "", nullptr}, {"DTMF  2", 0, 0, "", nullptr}, {"DTMF  3", 0, 0, "", nullptr},
    {"DTMF  4", 0, 0, "", nullptr}, {"DTMF  5", 0, 0, "", nullptr}, {"DTMF  6", 0, 0, "", nullptr},
    {"DTMF  7", 0, 0, "", nullptr}, {"DTMF  8", 0, 0, "", nullptr}, {"DTMF  9", 0, 0, "", nullptr},
    {"DTMF 10", 0, 0, "", nullptr},
};
const ParamItem pageItems[] = {
    {"PAGE  1", 0, 0, "", nullptr}, {"PAGE  2", 0, 0, "", nullptr}, {"PAGE  3", 0, 0, "", nullptr},
    {"PAGE  4", 0, 0, "", nullptr}, {"PAGE  5", 0, 0, "", nullptr}, {"PAGE  6", 0, 0, "", nullptr},
    {"PAGE  7", 0, 0, "", nullptr}, {"PAGE  8", 0, 0, "", nullptr}, {"PAGE  9", 0, 0, "", nullptr},
    {"PAGE  0", 0, 0, "", nullptr},
};
constexpr int menuRow = 7, menuCol = 20;
// Items 2 to 6 of the ANI screen: the DTMF ANI's settings and codes.
constexpr unsigned aniDtmfItems = 0x003E;
constexpr int pauseTimeItem = 2;

ParamScreen& aniScreen() {
    static ParamScreen s(aniItems, 6, 32, 16, 73);
    return s;
}
ParamScreen& dtmfScreen() {
    static ParamScreen s(dtmfItems, 7, 29, 18, 77);
    return s;
}
ParamScreen& dtmfCodeScreen() {
    static ParamScreen s(dtmfCodeItems, dtmfCodes, 26, 11, 0);
    return s;
}
ParamScreen& pageScreen() {
    static ParamScreen s(pageItems, pageSlots, 20, 11, 0);
    return s;
}

void setItems(zBitVec& mask, unsigned items, bool on) {
    for (unsigned i = 0; i < 16; ++i)
        if (items >> i & 1) on ? mask.set(i) : mask.reset(i);
}

// Edits a code in place at its value text on a screen opened at the usual
// place.
void editCode(const ParamScreen& s, int item, char* code, int width) {
    platform::video().attr = (uint8_t)menu1_atr[4];
    CodeEditor ed(width, 0);
    ed.edit(s.valueRow(menuRow, item), s.valueColumn(menuCol), code, 0);
}

// The code lists: no help line area, one help topic for every item.
// act(result) gets the chosen item (1..count) or Space on it (item + 20);
// the menu is redrawn after it.
void runCodeMenu(const ParamScreen& s, const char* title, int topic, const std::function<void(int)>& act) {
    zMenu menu(menuRow, menuCol, menu1_atr, &dtmfCodeMask, s.data(), nullptr, nullptr, 0);
    menu.title(title);
    for (;;) {
        int r = menu.select(0);
        if (r == CANCELLED) break;
        if (r <= 0) continue;
        if (r & 0x80) {
            help.display(topic);
            continue;
        }
        act(r);
        menu.refresh();
    }
}

// A DTMF paging code as the radio stores it: three digits, or none.
bool isPageCode(const unsigned char* code) {
    const char* c = reinterpret_cast<const char*>(code);
    return isDigitChar(c[0]) && isDigitChar(c[1]) && isDigitChar(c[2]) && c[3] == 0;
}
bool isEmptyPage(const unsigned char* code) { return code[0] == '-'; }
} // namespace

void SignalParams::genAniMenu(int item) {
    ParamScreen& s = aniScreen();
    if (item >= 2 && aniType == 1) { // Option ANI: its settings are not ours
        s.setValue(item, "%15s", "");
        return;
    }
    switch (item) {
    case 1: s.setValue(1, "%s", aniTypeStr[aniType & 1]); break;
    case 2: s.setValue(2, "%s", aniTxStr[aniTx & 1]); break;
    case 3: s.setValue(3, "%s", aniDelayStr[aniDelay & 3]); break;
    case 4: s.setValue(4, "%s", aniSpeedStr[aniSpeed & 3]); break;
    case 5: s.setValue(5, "%-15s", aniCode); break;
    case 6: s.setValue(6, "%-15s", emergencyCode); break;
    default: break;
    }
}

void SignalParams::editAni() {
    // Option ANI and an encryption device exclude each other.
    if (option.encryptionDevice != 0) {
        aniMask.set(0);
    } else {
        aniType = 0;
        aniMask.reset(0);
        setItems(aniMask, aniDtmfItems, true);
    }
    if (aniType == 1) setItems(aniMask, aniDtmfItems, false);

    ParamScreen& s = aniScreen();
    auto act = [&](int item) {
        dataEdited = 1;
        switch (item) {
        case 1:
            aniType = toggleValue(aniType);
            setItems(aniMask, aniDtmfItems, aniType == 0);
            for (int i = 2; i <= 6; ++i) genAniMenu(i);
            break;
        case 2: aniTx = toggleValue(aniTx); break;
        case 3: aniDelay = stepValue(aniDelay, 3); break;
        case 4: aniSpeed = stepValue(aniSpeed, 3); break;
        case 5: editCode(s, 5, aniCode, codeLen); break;
        case 6: editCode(s, 6, emergencyCode, codeLen); break;
        default: break;
        }
    };
    s.run({menuRow, menuCol, "ANI Setting", &aniMask, 199, false}, act, [this](int i) { genAniMenu(i); });
}

void SignalParams::genDtmfMenu(int item) {
    ParamScreen& s = dtmfScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", pauseCode); break;
    case 2:
        if (pauseTime == 0)
            s.setValue(2, "0.5 sec");
        else
            s.setValue(2, "%d sec  ", pauseTime & 7);
        break;
    case 3: s.setValue(3, "%s", dtmfSpeedStr[dtmfSpeed & 1]); break;
    case 4: s.setValue(4, "%s", disEnStr[dtmfMonitor & 1]); break;
    case 5: s.setValue(5, "%s", offOnStr[answerBack & 1]); break;
    case 6: s.setValue(6, "%s", dtmfCallStr[callTimes & 3]); break;
    case 7: s.setValue(7, "%s", disEnStr[dtmfKeypad & 1]); break;
    default: break;
    }
}

void SignalParams::editDtmf() {
    zBitVec16& mask = twoToneMode() ? dtmfToneMask : dtmfMask;
    ParamScreen& s = dtmfScreen();
    auto act = [&](int item) {
        dataEdited = 1;
        switch (item) {
        case 1:
            editCode(s, 1, pauseCode, 1);
            setItems(mask, 1u << (pauseTimeItem - 1), pauseCode[0] != '-');
            break;
        case 2: pauseTime = stepValue(pauseTime, 7); break;
        case 3: dtmfSpeed = toggleValue(dtmfSpeed); break;
        case 4: dtmfMonitor = toggleValue(dtmfMonitor); break;
        case 5: answerBack = toggleValue(answerBack); break;
        case 6: callTimes = stepValue(callTimes, 3); break;
        case 7: dtmfKeypad = toggleValue(dtmfKeypad); break;
        default: break;
        }
    };
    s.run({menuRow, menuCol, "DTMF Setting", &mask, 209, false}, act, [this](int i) { genDtmfMenu(i); });
}

void SignalParams::genDtmfcMenu(int item) {
    if (item >= 1 && item <= dtmfCodes) dtmfCodeScreen().setValue(item, "%s", dtmfCode[item - 1]);
}

void SignalParams::editDtmfC() {
    ParamScreen& s = dtmfCodeScreen();
    for (int i = 1; i <= dtmfCodes; ++i) genDtmfcMenu(i);
    runCodeMenu(s, "DTMF Code", 220, [&](int r) {
        if (r > dtmfCodes) return; // Space chooses nothing here
        editCode(s, r, dtmfCode[r - 1], codeLen);
        dataEdited = 1;
        genDtmfcMenu(r);
    });
}

void SignalParams::genPageMenu(int item) {
    if (item < 1 || item > pageSlots) return;
    unsigned char* code = pageCode[item - 1];
    // A slot that holds no DTMF paging code (a two-tone code left from the
    // other Sub CPU, or a code of fewer than three digits) is stored as
    // none, and shown so.
    if (!isPageCode(code)) {
        std::memcpy(code, "---", 4);
        pageDecode[item - 1] = 0;
    }
    pageScreen().setValue(item, "%s %s", reinterpret_cast<const char*>(code), pageDecode[item - 1] ? "DEC" : "   ");
}

void SignalParams::editPage() {
    ParamScreen& s = pageScreen();
    for (int i = 1; i <= pageSlots; ++i) genPageMenu(i);
    runCodeMenu(s, "Paging Code", 230, [&](int r) {
        if (r > 20) { // Space: the "DEC" flag of a code that is set
            int i = r - 20 - 1;
            if (i >= pageSlots || isEmptyPage(pageCode[i])) return;
            pageDecode[i] = toggleValue(pageDecode[i]);
            dataEdited = 1;
            genPageMenu(i + 1);
            return;
        }
        int i = r - 1;
        char* code = reinterpret_cast<char*>(pageCode[i]);
        char before[4];
        std::memcpy(before, code, 4);
        editCode(s, r, code, 3);
        // The radio takes three digits or none: a shorter code is refused
        // and the one before it stays.
        if (!isEmptyPage(pageCode[i]) && !isPageCode(pageCode[i])) {
            chirp();
            std::memcpy(code, before, 4);
        }
        if (isEmptyPage(pageCode[i])) pageDecode[i] = 0;
        dataEdited = 1;
        genPageMenu(r);
    });
}
