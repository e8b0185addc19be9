#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/keytable.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#undef buttons

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using platform::KeyDecoder;
using platform::TermInput;
using namespace platform::keys;

namespace {

constexpr uint8_t S = platform::SHIFT_LEFT, C = platform::SHIFT_CTRL, A = platform::SHIFT_ALT;

struct KeyCase {
    const char* seq;
    uint16_t key;
    uint8_t shift;
};

// Feeds a whole sequence at once (as a terminal sends it) and lets the Esc
// delay pass, then returns what came out.
std::vector<TermInput> decode(KeyDecoder& d, const std::string& bytes) {
    d.feed(bytes.data(), bytes.size(), 1000);
    d.tick(1000 + KeyDecoder::EscDelayMs);
    std::vector<TermInput> v;
    while (!d.empty()) v.push_back(d.take());
    return v;
}

void expectKeys(KeyDecoder& d, const KeyCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const KeyCase& c = cases[i];
        SCOPED_TRACE(::testing::PrintToString(std::string(c.seq)));
        auto got = decode(d, c.seq);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, TermInput::Key);
        EXPECT_EQ(got[0].key, c.key) << std::hex << got[0].key;
        EXPECT_EQ(got[0].shift, c.shift);
    }
}

// Loads the terminfo entry of a terminal type into a decoder.
bool withTerminfo(const char* term, KeyDecoder& d) {
    int fd = open("/dev/null", O_WRONLY);
    int err = 0;
    bool ok = setupterm(const_cast<char*>(term), fd, &err) == OK && err == 1;
    if (ok) d.loadTerminfo();
    if (ok) del_curterm(cur_term);
    close(fd);
    return ok;
}

} // namespace

TEST(KeyDecoder, PlainBytesGiveBiosWords) {
    const KeyCase cases[] = {
        {"a", 0x1E61, 0}, {"A", 0x1E41, S}, {"1", 0x0231, 0}, {"!", 0x0221, S},
        {" ", Space, 0}, {"~", 0x297E, S}, {"\\", 0x2B5C, 0}, {"?", 0x353F, S},
        {"\r", Enter, 0}, {"\n", Enter, 0}, {"\t", Tab, 0},
        {"\x7f", Backspace, 0}, {"\x08", Backspace, 0},
        {"\x01", 0x1E01, C}, {"\x1a", 0x2C1A, C},
        {"\xc3\xa9", 0x0082, 0},        // e acute, CP437 0x82
        {"\xe2\x96\x91", 0x00B0, 0},    // light shade, CP437 0xB0
    };
    KeyDecoder d;
    expectKeys(d, cases, std::size(cases));
}

TEST(KeyDecoder, XtermSequencesWithModifiers) {
    const KeyCase cases[] = {
        {"\x1b[A", Up, 0}, {"\x1bOA", Up, 0}, {"\x1b[1;2A", Up, S}, {"\x1b[1;5A", CtrlUp, C},
        {"\x1b[1;5B", CtrlDown, C}, {"\x1b[1;5D", CtrlLeft, C}, {"\x1b[1;5C", CtrlRight, C},
        {"\x1b[1;3A", 0x9800, A}, {"\x1b[1;6D", CtrlLeft, C | S},
        {"\x1b[5~", PgUp, 0}, {"\x1b[6~", PgDn, 0}, {"\x1b[5;5~", CtrlPgUp, C},
        {"\x1b[6;5~", CtrlPgDn, C}, {"\x1b[2~", Ins, 0}, {"\x1b[3~", Del, 0},
        {"\x1b[1;5H", CtrlHome, C}, {"\x1b[1;5F", CtrlEnd, C},
        // Home and End in all their usual forms
        {"\x1b[H", Home, 0}, {"\x1b[1~", Home, 0}, {"\x1bOH", Home, 0}, {"\x1b[7~", Home, 0},
        {"\x1b[F", End, 0}, {"\x1b[4~", End, 0}, {"\x1bOF", End, 0}, {"\x1b[8~", End, 0},
        // function keys
        {"\x1bOP", F1, 0}, {"\x1b[11~", F1, 0}, {"\x1bOR", F3, 0}, {"\x1b[21~", F10, 0},
        {"\x1b[1;2P", ShiftF1, S}, {"\x1b[20;2~", ShiftF9, S}, {"\x1b[21;2~", ShiftF10, S},
        {"\x1b[1;5P", CtrlF1, C}, {"\x1b[21;5~", CtrlF10, C},
        {"\x1b[1;3P", AltF1, A}, {"\x1b[21;3~", AltF10, A},
        {"\x1b[Z", ShiftTab, S},
    };
    KeyDecoder d;
    expectKeys(d, cases, std::size(cases));
}

TEST(KeyDecoder, EscapeAloneAltLettersAndDigits) {
    const KeyCase cases[] = {
        {"\x1b", Esc, 0},
        {"\x1b" "a", 0x1E00, A}, {"\x1b" "A", 0x1E00, A}, {"\x1b" "c", 0x2E00, A},
        {"\x1b" "f", 0x2100, A}, {"\x1b" "h", 0x2300, A}, {"\x1b" "r", 0x1300, A},
        {"\x1b" "s", 0x1F00, A}, {"\x1bO", 0x1800, A}, {"\x1b" "1", 0x7800, A},
        {"\x1b" "0", 0x8100, A},
    };
    KeyDecoder d;
    expectKeys(d, cases, std::size(cases));
}

TEST(KeyDecoder, EscWaitsForTheDelayThenStands) {
    KeyDecoder d;
    d.feed("\x1b", 1, 100);
    d.tick(100 + KeyDecoder::EscDelayMs - 1);
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.msToDeadline(100 + KeyDecoder::EscDelayMs - 1), 1);
    d.tick(100 + KeyDecoder::EscDelayMs);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.take().key, Esc);
    EXPECT_EQ(d.msToDeadline(200), -1);
    // Esc then a letter long after: two keys, not Alt.
    d.feed("\x1b", 1, 300);
    d.tick(400);
    d.feed("x", 1, 400);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.take().key, Esc);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.take().key, 0x2D78);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsStillDecodes) {
    KeyDecoder d;
    d.feed("\x1b[1;", 4, 10);
    d.feed("5", 1, 20);
    EXPECT_TRUE(d.empty());
    d.feed("H", 1, 30);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.take().key, CtrlHome);
}

// Wiping what was taken (a typed password) keeps what was not: keys not
// yet taken, and a sequence or a character whose bytes are still arriving.
TEST(KeyDecoder, WipingTakenInputKeepsWhatWaits) {
    struct Case {
        const char* before;   // fed, then its first input taken
        const char* after;    // fed after the wipe
        std::vector<uint16_t> rest;
    };
    const Case cases[] = {
        {"ab", "", {0x3062}},
        {"a\x1b[1;5", "H", {CtrlHome}},
        {"a\xc3", "\xa9", {0x0082}},
        {"a\xe2\x96", "\x91", {0x00B0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.before) + c.after));
        KeyDecoder d;
        d.feed(c.before, std::strlen(c.before), 1000);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.take().key, 0x1E61);
        d.wipeTaken();
        std::vector<uint16_t> got;
        for (const TermInput& in : decode(d, c.after)) got.push_back(in.key);
        EXPECT_EQ(got, c.rest);
    }
}

// Unknown sequences vanish whole; the keys around them survive.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    const char* unknown[] = {"\x1b[99~", "\x1b[200~", "\x1b[?1;2c", "\x1b[1;9Z", "\x1bOx",
                             "\x1b[<0;10M", "\x1b[57416u", "\xff", "\xc3(", "\x1b[<64;10;5M"};
    for (const char* u : unknown) {
        SCOPED_TRACE(::testing::PrintToString(std::string(u)));
        KeyDecoder d;
        auto got = decode(d, std::string("a") + u + "b");
        std::string keys;
        for (auto& in : got) {
            EXPECT_EQ(in.kind, TermInput::Key);
            keys += char(in.key & 0xFF);
        }
        // a broken UTF-8 lead byte gives up its character, not the next one
        EXPECT_EQ(keys, std::string(u) == "\xc3(" ? "a(b" : "ab");
    }
}

TEST(KeyDecoder, EscInsideASequenceStartsAfresh) {
    KeyDecoder d;
    auto got = decode(d, "\x1b[1;\x1b[A");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, Up);
    got = decode(d, "\x1b\x1b");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].key, Esc);
    EXPECT_EQ(got[1].key, Esc);
}

TEST(KeyDecoder, CtrlCIsTheBreakKey) {
    KeyDecoder d;
    auto got = decode(d, "x\x03y");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].kind, TermInput::Break);
    EXPECT_EQ(got[2].key, 0x1579);
}

TEST(KeyDecoder, SgrMouseReportsGiveCellsAndButtons) {
    struct MouseCase { const char* seq; int col, row, buttons; };
    const MouseCase cases[] = {
        {"\x1b[<0;10;5M", 9, 4, 1},    // left press
        {"\x1b[<32;12;6M", 11, 5, 1},  // drag
        {"\x1b[<0;12;6m", 11, 5, 0},   // left release
        {"\x1b[<2;1;1M", 0, 0, 2},     // right press
        {"\x1b[<1;1;1M", 0, 0, 6},     // middle press while right held
        {"\x1b[<2;1;1m", 0, 0, 4},
        {"\x1b[<1;1;1m", 0, 0, 0},
        {"\x1b[<35;200;90M", 79, 24, 0},  // outside the page: held at its edge
        {"\x1b[M !!", 0, 0, 1},        // X10 form: press left at 1,1
        {"\x1b[M#!!", 0, 0, 0},        // X10 release
    };
    KeyDecoder d;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.seq)));
        auto got = decode(d, c.seq);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, TermInput::Mouse);
        EXPECT_EQ(got[0].col, c.col);
        EXPECT_EQ(got[0].row, c.row);
        EXPECT_EQ(got[0].buttons, c.buttons);
    }
}

// In a window larger than the page, a click beside or below the page must
// not land on the cells at its edge (the channel list's scroll bar is in the
// last column); a drag that leaves the page keeps its button.
TEST(KeyDecoder, PressesOffThePageAreDroppedButDragsMayLeaveIt) {
    KeyDecoder d;
    EXPECT_TRUE(decode(d, "\x1b[<0;100;12M").empty());   // right of the page
    EXPECT_TRUE(decode(d, "\x1b[<2;10;40M").empty());    // below it
    EXPECT_TRUE(decode(d, "\x1b[<0;100;12m").empty());   // their releases too
    EXPECT_TRUE(decode(d, "\x1b[<2;10;40m").empty());
    struct MouseCase { const char* seq; int col, row, buttons; };
    const MouseCase drag[] = {
        {"\x1b[<0;80;12M", 79, 11, 1},    // press on the last column
        {"\x1b[<32;120;30M", 79, 24, 1},  // dragged out of the page
        {"\x1b[<0;120;30m", 79, 24, 0},   // and let go there
        {"\x1b[<0;5;5M", 4, 4, 1},        // the next press on the page counts
    };
    for (const auto& c : drag) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.seq)));
        auto got = decode(d, c.seq);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].col, c.col);
        EXPECT_EQ(got[0].row, c.row);
        EXPECT_EQ(got[0].buttons, c.buttons);
    }
}

// The Ctrl forms differ between terminal types; they are found by their
// terminfo names.
TEST(KeyDecoder, TerminfoNamesGiveEachTerminalsSequences) {
    KeyDecoder d;
    if (!withTerminfo("rxvt-unicode-256color", d)) GTEST_SKIP() << "no rxvt-unicode terminfo";
    const KeyCase cases[] = {
        {"\x1b[7^", CtrlHome, C}, {"\x1b" "Oa", CtrlUp, C}, {"\x1b[8^", CtrlEnd, C},
        {"\x1b[25~", ShiftF1, S},
        {"\x1b[A", Up, 0}, {"\x1b[1;5A", CtrlUp, C},   // xterm's forms stay known
    };
    expectKeys(d, cases, std::size(cases));
}

TEST(KeyDecoder, LinuxConsoleFunctionKeys) {
    KeyDecoder d;
    if (!withTerminfo("linux", d)) GTEST_SKIP() << "no linux terminfo";
    const KeyCase cases[] = {{"\x1b[[A", F1, 0}, {"\x1b[[E", 0x3F00, 0}, {"\x1b[1~", Home, 0}};
    expectKeys(d, cases, std::size(cases));
}
