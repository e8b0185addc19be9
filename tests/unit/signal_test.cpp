/*
 * Checks how signal settings turn into bytes of a block image and back again. The usual path is to
 * fill a SignalParams, call formatBlock, compare bytes at fixed offsets, then let extractBlock
 * fill a fresh SignalParams for comparison. Both calls depend on ws.option: subCpu decides what
 * byte 257 and the two-byte slots from 354 mean, so a block has to be read back under the value it
 * was written with. formatBlock may also change the SignalParams it is given, as the aniType test
 * shows, so a later comparison sees the object as formatting left it.
 */
#include "core/signal.h"

#include "core/option.h"
#include "support/block_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override { ws.option.subCpu = cpuNone; }
    // The buffer needs codeLen + 1 bytes and digits at most codeLen characters. The digits are
    // copied last and without their terminator, so the dashes behind them stay: "12" gives
    // "12-----" and so on up to codeLen.
    static void setCode(char* code, const char* digits) {
        std::memset(code, '-', codeLen);
        code[codeLen] = 0;
        std::memcpy(code, digits, std::strlen(digits));
    }
    // Fills a slot in its two-tone meaning: group 0 is off, groups 1 to 18 count both tones from
    // the group's base, and group 19 takes them as absolute numbers. The slot's fourth byte is
    // left alone.
    static void setPage(SignalParams& s, int slot, int group, int first, int second) {
        s.pageCode[slot][0] = (unsigned char)group;
        s.pageCode[slot][1] = (unsigned char)first;
        s.pageCode[slot][2] = (unsigned char)second;
    }
    // Reads the fixture's img, not a test's local image, so a test that formats into a local one
    // copies it to img first or indexes it directly.
    std::vector<unsigned char> bytes(unsigned at, unsigned n) const {
        return std::vector<unsigned char>(img.begin() + at, img.begin() + at + n);
    }

    Workspace ws;   // the other blocks a block depends on
    BlockImage img{};
};

TEST_F(SignalTest, DigitCodes) {
    struct Case {
        unsigned char ch, code;
    } cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'D', 13}, {'a', 10}, {'d', 13}, {'*', 14}, {'#', 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(mkDigit(c.ch), c.code) << c.ch;
        // Both cases of a letter share one code, so the way back gives the upper case: 'a' becomes
        // 10 and 10 becomes 'A'.
        EXPECT_EQ(digitToAscii(c.code), c.ch >= 'a' ? c.ch - 32 : c.ch);
    }
    EXPECT_EQ(digitToAscii(16), '-');
    EXPECT_EQ(digitToAscii(255), '-');
}

// The high half of the first byte holds the length and the digits follow, one per half byte, with
// zeros after them. "12345" is 5 1 2 3 4 5, stored as 0x51 0x23 0x45. Four bits of length allow at
// most 15 digits.
TEST_F(SignalTest, DigitStringsPackTwoDigitsAByte) {
    struct Case {
        const char* digits;
        std::vector<unsigned char> stored;
    } cases[] = {
        {"12345", {0x51, 0x23, 0x45, 0, 0, 0, 0, 0}},
        {"123456789ABCD*#", {0xF1, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
        {"*#A", {0x3E, 0xFA, 0, 0, 0, 0, 0, 0}},
        {"*#d", {0x3E, 0xFD, 0, 0, 0, 0, 0, 0}},
        {"7", {0x17, 0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SignalParams s;
        setCode(s.aniCode, c.digits);
        BlockImage out{};
        formatBlock(ws, s, out.data());
        img = out;
        EXPECT_EQ(bytes(258, 8), c.stored) << c.digits;
        SignalParams back;
        extractBlock(ws, back, out.data());
        std::string expect(c.digits);
        // Lower case does not survive storage: "*#d" is read back as "*#D", padded with dashes to
        // codeLen.
        for (char& ch : expect) ch = (char)std::toupper(ch);
        expect.resize(codeLen, '-');
        EXPECT_EQ(std::string(back.aniCode), expect);
    }
}

// "12-45" counts as two digits, giving 0x21 0x20, and the 45 is dropped. A leading dash gives
// length 0 and eight zero bytes. Codes take eight bytes each, so dtmfCode[9] lies 72 bytes past
// dtmfCode[0] at 274.
TEST_F(SignalTest, ACodeEndsAtItsFirstDash) {
    SignalParams s;
    setCode(s.emergencyCode, "-12");
    setCode(s.dtmfCode[9], "12-45");
    formatBlock(ws, s, img.data());
    EXPECT_EQ(bytes(266, 8), std::vector<unsigned char>(8, 0));
    EXPECT_EQ(bytes(274 + 72, 8), (std::vector<unsigned char>{0x21, 0x20, 0, 0, 0, 0, 0, 0}));
}

// The low half of byte 256 is the digit code and bits 4 to 6 are the time, so '#' with 7 is 0x7F.
// Bit 7 marks "no character": '-' with 2 is 0x80 + 0x20 + 0x0D. Without that bit it would read as
// 'D'.
TEST_F(SignalTest, PauseCharacter) {
    struct Case {
        char pause;
        uint8_t time;
        unsigned char byte256;
    } cases[] = {{'-', 2, 0xAD}, {'5', 0, 0x05}, {'#', 7, 0x7F}, {'A', 3, 0x3A}};
    for (const Case& c : cases) {
        SignalParams s;
        s.pauseCode[0] = c.pause;
        s.pauseTime = c.time;
        BlockImage out{};
        formatBlock(ws, s, out.data());
        EXPECT_EQ(out[256], c.byte256) << c.pause;
        SignalParams back;
        extractBlock(ws, back, out.data());
        EXPECT_EQ(back.pauseCode[0], c.pause);
        EXPECT_EQ(back.pauseTime, c.time);
    }
}

// The first byte holds the decode flag as 0x20 and the first digit in its low half; the second
// byte holds the other two digits.
TEST_F(SignalTest, DtmfPagingCodes) {
    struct Case {
        const char* code;
        uint8_t decode;
        unsigned char b0, b1;
        const char* readBack;
    } cases[] = {
        {"123", 1, 0x21, 0x23, "123"},
        {"123", 0, 0x01, 0x23, "123"},
        {"*#0", 0, 0x0E, 0xF0, "*#0"},
        {"---", 1, 0xFF, 0xFF, "---"},
        {"1--", 0, 0xFF, 0xFF, "---"}, // fewer than three digits: not stored
        {"12-", 0, 0xFF, 0xFF, "---"},
    };
    for (const Case& c : cases) {
        SignalParams s;
        std::memcpy(s.pageCode[4], c.code, 4);
        s.pageDecode[4] = c.decode;
        BlockImage out{};
        formatBlock(ws, s, out.data());
        EXPECT_EQ(out[354 + 8], c.b0) << c.code;
        EXPECT_EQ(out[354 + 9], c.b1) << c.code;
        SignalParams back;
        extractBlock(ws, back, out.data());
        EXPECT_STREQ(reinterpret_cast<const char*>(back.pageCode[4]), c.readBack);
        // A slot that is off has both bytes 0xFF, which leaves no room for the decode flag, so it
        // is compared just for stored codes.
        if (c.b0 != 0xFF) {
            EXPECT_EQ(back.pageDecode[4], c.decode);
        }
    }
}

TEST_F(SignalTest, SettingBitsOfEachMode) {
    SignalParams s;
    s.answerBack = 1;
    s.autoReset = 1;
    s.groupCall = 2;
    s.callTimes = 3;
    s.dtmfKeypad = 1;
    s.dtmfSpeed = 1;
    formatBlock(ws, s, img.data());
    // answerBack is the 0x80 here, and autoReset and groupCall leave no trace although they are
    // set.
    EXPECT_EQ(img[257], 0x80 | 0x20 | 0x10 | 0x03);

    ws.option.subCpu = cpuTwoTone;
    BlockImage out{};
    formatBlock(ws, s, out.data());
    // The same object under the other subCpu: autoReset appears as 0x40, groupCall 2 as 0x08, and
    // answerBack is not written.
    EXPECT_EQ(out[257], 0x40 | 0x20 | 0x10 | 0x08 | 0x03);

    SignalParams back;
    extractBlock(ws, back, out.data());
    EXPECT_EQ(back.autoReset, 1);
    EXPECT_EQ(back.groupCall, 2);
    EXPECT_EQ(back.answerBack, 0) << "left as it was";
}

TEST_F(SignalTest, OptionAniAndAnEncryptionDeviceExcludeEachOther) {
    for (uint8_t device : {0, 1}) {
        ws.option.encryptionDevice = device;
        SignalParams s;
        s.aniType = 1;
        BlockImage out{};
        formatBlock(ws, s, out.data());
        // With encryptionDevice 0, formatBlock clears aniType in the object as well as in the
        // block; with 1 the setting stays.
        EXPECT_EQ(s.aniType, device);
        EXPECT_EQ(out[108] & 1, device);
    }
}

TEST_F(SignalTest, TwoToneCodesInTheStandardForm) {
    ws.option.subCpu = cpuTwoTone;
    SignalParams s;
    setPage(s, 0, 13, 0, 55);
    setPage(s, 1, 1, 9, 0);
    setPage(s, 2, 18, 9, 9);
    setPage(s, 3, 0, 4, 4);
    formatBlock(ws, s, img.data());
    // Each stored byte is the group's base plus the tone: group 13 starts at 131, so tone 55 is
    // 186; group 1 starts at 0; group 18 starts at 230, so tone 9 is 239.
    EXPECT_EQ(bytes(354, 8), (std::vector<unsigned char>{131, 186, 9, 0, 239, 239, 0xFF, 0xFF}));

    SignalParams back;
    extractBlock(ws, back, img.data());
    EXPECT_EQ(back.toneFormat, 0);
    for (int slot = 0; slot < 3; ++slot)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(back.pageCode[slot][b], s.pageCode[slot][b]) << slot << "/" << b;
    // The tones 4 and 4 of the off slot were never stored, so just its group can be compared.
    EXPECT_EQ(back.pageCode[3][0], 0);
}

TEST_F(SignalTest, TonesOfDifferentGroupsSwitchTheTableToTheUserForm) {
    ws.option.subCpu = cpuTwoTone;
    const unsigned char stored[4] = {20, 25, 12, 45}; // group 3 tones 0 and 5; then groups 2 and 5
    std::memcpy(img.data() + 354, stored, 4);
    img[358] = 0xFF; // third code off
    img[359] = 0xFF;
    img[360] = 131; // fourth: after the switch, taken as absolute numbers
    img[361] = 5;
    // Off has to be written as 0xFF, because 0 is a real tone, the first of group 1.
    for (unsigned at = 362; at < 374; ++at) img[at] = 0xFF;
    SignalParams s;
    extractBlock(ws, s, img.data());
    EXPECT_EQ(s.toneFormat, 1);
    // The pair 12 and 45 has no common group, which forces the switch. Slot 0, already read as
    // group 3 with tones 0 and 5, is turned back into absolute 20 and 25. The -1 entries are not
    // compared.
    const int expect[4][3] = {{19, 20, 25}, {19, 12, 45}, {0, -1, -1}, {19, 131, 5}};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(s.pageCode[slot][0], expect[slot][0]) << slot;
        if (expect[slot][1] >= 0) {
            EXPECT_EQ(s.pageCode[slot][1], expect[slot][1]) << slot;
            EXPECT_EQ(s.pageCode[slot][2], expect[slot][2]) << slot;
        }
    }
    BlockImage out{};
    formatBlock(ws, s, out.data());
    EXPECT_EQ(bytes(354, 20), std::vector<unsigned char>(out.begin() + 354, out.begin() + 374))
        << "formatting again gives the bytes that were read";
}

// Numbers past the last group have no group of their own: in the standard
// form they read as group 19, whose tones are absolute numbers as in the
// user form, so the screen and the report show (and the tone editor sets)
// the numbers the radio gets.
TEST_F(SignalTest, TonesPastTheLastGroupKeepTheirNumbers) {
    ws.option.subCpu = cpuTwoTone;
    const unsigned char stored[6] = {245, 250, 240, 254, 32, 41}; // then group 4, then 20 and 25 (group 3)
    std::memcpy(img.data() + 354, stored, 6);
    for (unsigned at = 360; at < 374; ++at) img[at] = 0xFF;
    SignalParams s;
    extractBlock(ws, s, img.data());
    EXPECT_EQ(s.toneFormat, 0);
    const int standard[3][3] = {{19, 245, 250}, {19, 240, 254}, {4, 0, 9}};
    for (int slot = 0; slot < 3; ++slot)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(s.pageCode[slot][b], standard[slot][b]) << slot << "/" << b;
    BlockImage out{};
    formatBlock(ws, s, out.data());
    EXPECT_EQ(bytes(354, 20), std::vector<unsigned char>(out.begin() + 354, out.begin() + 374));

    // A number typed for such a code goes to the radio as it is.
    setPage(s, 0, 19, 240, 37);
    // toneFormat is still 0 here, so group 19 alone makes the tones absolute.
    formatBlock(ws, s, out.data());
    EXPECT_EQ(out[354], 240);
    EXPECT_EQ(out[355], 37);

    // Switched to the user form by a later code, they keep their numbers.
    img[360] = 20;
    // Tones 20 and 131 belong to groups 3 and 13, so this fourth slot triggers the switch. The
    // third, read before as group 4 with tones 0 and 9, becomes 32 and 41.
    img[361] = 131;
    SignalParams user;
    extractBlock(ws, user, img.data());
    EXPECT_EQ(user.toneFormat, 1);
    const int users[4][3] = {{19, 245, 250}, {19, 240, 254}, {19, 32, 41}, {19, 20, 131}};
    for (int slot = 0; slot < 4; ++slot)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(user.pageCode[slot][b], users[slot][b]) << slot << "/" << b;
}

// A slot that still holds a DTMF code after the Sub CPU became two-tone has
// a group of 20 or more: no group base exists for it, and it is sent as off.
TEST_F(SignalTest, GroupsWithoutABaseAreWrittenOff) {
    ws.option.subCpu = cpuTwoTone;
    for (uint8_t form : {0, 1}) {
        SignalParams s;
        s.toneFormat = form;
        // As a group number the character '1' is 49, well past 19.
        std::memcpy(s.pageCode[0], "123", 4);
        setPage(s, 1, 20, 1, 1);
        setPage(s, 2, 255, 1, 1);
        BlockImage out{};
        formatBlock(ws, s, out.data());
        for (unsigned at = 354; at < 360; ++at) EXPECT_EQ(out[at], 0xFF) << "form " << int(form) << " byte " << at;
    }
}

TEST_F(SignalTest, WritesOnlyItsOwnBits) {
    SignalParams s;
    s.aniType = s.dtmfMonitor = s.aniTx = 1;
    s.aniDelay = s.aniSpeed = 3;
    setCode(s.aniCode, "1");
    for (uint8_t cpu : {cpuNone, cpuTwoTone}) {
        ws.option.subCpu = cpu;
        // With 0 here the first formatBlock would clear s.aniType, and its bit would not be tried
        // for either subCpu.
        ws.option.encryptionDevice = 1;
        EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { formatBlock(ws, s, p); }, signalOwned())) << "sub CPU " << int(cpu);
    }
}

TEST_F(SignalTest, FormatAndExtractReproduceTheObject) {
    ws.option.encryptionDevice = 1;
    // The fixed seed repeats the same random sequence on each run, so a failing round can be run
    // again.
    std::mt19937 rng(17);
    const char digits[] = "0123456789ABCD*#";
    for (int round = 0; round < 100; ++round) {
        bool twoTone = round % 2;
        ws.option.subCpu = twoTone ? cpuTwoTone : cpuNone;
        SignalParams s;
        auto code = [&](char* c) {
            std::string d;
            for (unsigned n = rng() % 16; n > 0; --n) d += digits[rng() % 16];
            setCode(c, d.c_str());
        };
        code(s.aniCode);
        code(s.emergencyCode);
        for (auto& c : s.dtmfCode) code(c);
        for (int i = 0; i < pageSlots; ++i) {
            if (twoTone) {
                // Both tones share one group and stay within 0 to 9, so the table keeps the
                // standard form. A tone of 10 in group 18 would already pass 239, the last number
                // that has a group.
                setPage(s, i, rng() % 3 ? 1 + rng() % 18 : 0, rng() % 10, rng() % 10);
            } else if (rng() % 3) {
                for (int k = 0; k < 3; ++k) s.pageCode[i][k] = (unsigned char)digits[rng() % 16];
                // Set just together with a code, since an off slot cannot store it and the
                // comparison would fail.
                s.pageDecode[i] = rng() % 2;
            }
        }
        s.pauseCode[0] = rng() % 2 ? '-' : digits[rng() % 16];
        s.pauseTime = rng() % 8;
        s.aniType = rng() % 2;
        s.aniTx = rng() % 2;
        s.aniDelay = rng() % 4;
        s.aniSpeed = rng() % 4;
        s.dtmfMonitor = rng() % 2;
        s.dtmfSpeed = rng() % 2;
        s.callTimes = rng() % 4;
        s.dtmfKeypad = rng() % 2;
        // Only the fields that this subCpu stores get random values; the others keep their
        // defaults, which back has too.
        if (twoTone) {
            s.autoReset = rng() % 2;
            s.groupCall = rng() % 3;
        } else {
            s.answerBack = rng() % 2;
        }
        BlockImage out{};
        formatBlock(ws, s, out.data());
        SignalParams back;
        extractBlock(ws, back, out.data());
        // Off two-tone codes keep the tone values the object had.
        for (int i = 0; i < pageSlots; ++i)
            if (twoTone && s.pageCode[i][0] == 0) std::memcpy(back.pageCode[i], s.pageCode[i], 4);
        ASSERT_EQ(back, s) << "round " << round;

        BlockImage again{};
        // The second image also starts from zero, so bytes that formatBlock does not write match
        // as well.
        formatBlock(ws, back, again.data());
        ASSERT_EQ(again, out) << "round " << round;
    }
}

TEST_F(SignalTest, GroupCallNamesStayInsideTheList) {
    EXPECT_EQ(std::string(groupCallText(2)), "2nd Tone");
    // 3 is the first value past the 0 to 2 used above. The fallback text is padded to eight
    // characters, as long as "2nd Tone".
    EXPECT_EQ(std::string(groupCallText(3)), "Unknown ");
}

} // namespace
