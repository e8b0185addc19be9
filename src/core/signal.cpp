#include "core/signal.h"

#include "core/layout.h"
#include "core/option.h"

#include <cctype>
#include <cstring>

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

unsigned char mkDigit(unsigned char ch) {
    if (ch == '*') return 14;
    if (ch == '#') return 15;
    ch = (unsigned char)std::toupper(ch);
    if (ch >= '0' && ch <= '9') return (unsigned char)(ch - '0');
    if (ch >= 'A' && ch <= 'D') return (unsigned char)(ch - 'A' + 10);
    return 0;
}

char digitToAscii(unsigned code) { return code < 16 ? "0123456789ABCD*#"[code] : '-'; }

bool twoToneMode(const OptionParams& option) { return option.subCpu == cpuTwoTone; }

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

} // namespace

bool isDigitChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd') || c == '*' || c == '#';
}

namespace {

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

void SignalParams::format(unsigned char* img, const OptionParams& option) {
    // Option ANI and an encryption device exclude each other.
    if (option.encryptionDevice == 0) aniType = 0;
    bool twoTone = twoToneMode(option);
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

void SignalParams::extract(const unsigned char* img, const OptionParams& option) {
    bool twoTone = twoToneMode(option);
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
