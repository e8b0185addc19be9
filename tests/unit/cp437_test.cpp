#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

const std::string S(1, char(CP437_STAND_IN));

// On a terminal that is not UTF-8: every frame piece, single or double,
// is the corner, tee, cross or line of the same shape; shades, blocks and
// arrows have their pieces too; everything else has an ASCII stand-in.
TEST(NarrowTerminal, FramePiecesKeepTheirShape) {
    // Codes and letters pair up by position. The letters are those of the terminfo line-drawing
    // set: l, k, m and j are corners, q and x lines, t, u, w and v tees, and n the cross.
    struct Case {
        const char* what;
        std::string codes, letters;
    } cases[] = {
        {"single frame", "\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4\xC2\xC1\xC5", "lqkxmjtuwvn"},
        {"double frame", "\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9\xCB\xCA\xCE", "lqkxmjtuwvn"},
        {"double across", "\xD5\xB8\xD4\xBE\xC6\xB5\xD1\xCF\xD8", "lkmjtuwvn"},
        {"double down", "\xD6\xB7\xD3\xBD\xC7\xB6\xD2\xD0\xD7", "lkmjtuwvn"},
        {"scroll bar", "\x18\xB0\xB2\x19\x1B\x1A", "-a0.,+"},
        {"help's more marks", "\x1E\x1F", "-."},
        {"blocks and the directory mark", "\xDB\xDC\xDF\xFE", "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got;
        for (unsigned char code : c.codes) got += cp437LineDrawing(code);
        EXPECT_EQ(got, c.letters);
    }
    // A result of 0 says that the code has no line-drawing piece.
    for (int code : {0x00, 0x20, int('A'), 0x7E, 0x82, 0xE1, 0xF8, 0xFA, 0xFF}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(cp437LineDrawing(uint8_t(code)), 0);
    }
}

TEST(NarrowTerminal, EveryCodeHasAPlainStandIn) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        char c = cp437Ascii(uint8_t(code));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F);
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(c, code);
        }
    }
    std::string got;
    // Accented letters lose their accent, a double corner becomes +, a double line = and the full
    // block #.
    for (unsigned char code : std::string("\x80\x81\x82\x9C\xA4\xE1\xE3\xF1\xF8\xFA\xC9\xCD\xDB\xFF"))
        got += cp437Ascii(code);
    EXPECT_EQ(got, "CueLnBp+o.+=# ");
}

TEST(Utf8Cells, OneCellPerCharacter) {
    struct Case {
        const char* what;
        std::string utf8, cells;
    } cases[] = {
        {"ASCII", "fleet-2026.zr5", "fleet-2026.zr5"},
        {"CP437 letters", "r\xC3\xA4" "dio d\xC3\xBCr \xC3\x89t\xC3\xA9", "r\x84" "dio d\x81r \x90t\x82"},
        {"CP437 symbols", "\xCE\xB1\xC2\xB0\xE2\x96\x91", "\xE0\xF8\xB0"},
        {"no-break space", "a\xC2\xA0" "b", "a\xFF" "b"},
        {"a character CP437 lacks", "\xE6\x97\xA5\xF0\x9F\x93\xBB.zr5", S + S + ".zr5"},
        {"C0 controls and DEL", "a\x01\x1B\x7F" "b", "a" + S + S + S + "b"},
        {"C1 control", "a\xC2\x85" "b", "a" + S + "b"},
        {"a graphic CP437 keeps in its control codes", "\xE2\x98\xBA\xE2\x8C\x82", S + S},
        {"a byte no sequence starts with", "a\xFF\x80" "b", "a" + S + S + "b"},
        {"a sequence cut short", "a\xC3", "a" + S},
        {"a sequence broken by ASCII", "\xE2\x96" "a", S + S + "a"},
        {"an overlong form", "\xC0\xAF\xE0\x80\xAF", S + S + S + S + S},
        {"a surrogate", "\xED\xA0\x80", S + S + S},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", S + S + S + S},
        {"the largest code point", "\xF4\x8F\xBF\xBF", S},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Cells(c.utf8), c.cells) << c.what;
        // The count has to match the cells, or a width worked out from it would be wrong.
        EXPECT_EQ(utf8Count(c.utf8), c.cells.size()) << c.what;
    }
}

TEST(Utf8Cells, EveryTypedCp437CharacterComesBackAsItsCell) {
    for (int code = 0; code < 256; ++code) {
        std::string utf8 = cp437ToUtf8(uint8_t(code));
        // Control codes have no typed character, so they give an empty string and there is nothing
        // to convert back.
        if (code < 0x20 || code == 0x7F) {
            EXPECT_TRUE(utf8.empty()) << code;
            continue;
        }
        ASSERT_FALSE(utf8.empty()) << code;
        EXPECT_EQ(utf8Cells(utf8), std::string(1, char(code))) << code;
        EXPECT_EQ(utf8CharLen(utf8, 0), utf8.size()) << code;
    }
    EXPECT_EQ(cp437ToUtf8(0x84), "\xC3\xA4");
}

TEST(Utf8Cells, CharacterSteps) {
    const std::string s = "a\xC3\xA4\xFF\xE2\x96\x91" "b";   // a, ä, a stray byte, ░, b
    // These are the byte offsets where characters start, with the end, 8, as the last. The stray
    // byte at 3 counts as a character of one byte.
    const size_t starts[] = {0, 1, 3, 4, 7, 8};
    for (size_t i = 0; i + 1 < std::size(starts); ++i) {
        EXPECT_EQ(utf8CharLen(s, starts[i]), starts[i + 1] - starts[i]) << i;
        EXPECT_EQ(utf8PrevChar(s, starts[i + 1]), starts[i]) << i;
        EXPECT_EQ(utf8Offset(s, i), starts[i]) << i;
    }
    // At the end there is nothing to step over, at the start nothing to go back to, and a count
    // past the last character stops at the end.
    EXPECT_EQ(utf8CharLen(s, s.size()), 0u);
    EXPECT_EQ(utf8PrevChar(s, 0), 0u);
    EXPECT_EQ(utf8Offset(s, 99), s.size());
    // An offset inside a character falls back to its start.
    EXPECT_EQ(utf8Floor(s, 2), 1u);
    EXPECT_EQ(utf8Floor(s, 6), 4u);
    EXPECT_EQ(utf8Floor(s, 7), 7u);
    EXPECT_EQ(utf8Floor(s, 50), s.size());
}

TEST(Utf8ShortCells, KeepsStartMarkAndExtension) {
    // The width counts cells, not bytes: the second name has 16 bytes and fits 15. The cut mark
    // takes one cell, so 12 leaves 7 for the start beside ".zr5". An extension too long for the
    // width is cut like the rest of the name.
    struct Case {
        std::string name;
        size_t width;
        std::string cells;
    } cases[] = {
        {"short.zr5", 12, "short.zr5"},
        {"r\xC3\xA4" "dio-north.zr5", 15, "r\x84" "dio-north.zr5"},
        {"channel-plan-north-2024.zr5", 12, "channel\xAF.zr5"},
        {"r\xC3\xA4" "dio-north-2024.zr5", 12, "r\x84" "dio-n\xAF.zr5"},
        {"no-extension-at-all", 12, "no-extensio\xAF"},
        {"long.extension", 8, "long.ex\xAF"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ShortCells(c.name, c.width), c.cells) << c.name;
}

} // namespace

TEST(Printable, ControlBytesAreEscapedAndCharactersKeptWhole) {
    // Tab, line feed and carriage return get their short escapes, other control bytes two hex
    // digits. A backslash is not doubled, so the result is for reading and cannot be turned back
    // with certainty. The text with a zero byte needs its length given, or it would end there.
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"plain radio.zr5", "plain radio.zr5"},
        {"\x1B" "c\x1B[2J", "\\x1Bc\\x1B[2J"},
        {"tab\tnl\ncr\r", "tab\\tnl\\ncr\\r"},
        {std::string("nul\0del\x7F", 8), "nul\\x00del\\x7F"},
        {"\xC3\x84rger \xE2\x94\x80", "\xC3\x84rger \xE2\x94\x80"},   // characters whole
        {"csi\xC2\x9B" "2J", "csi\\xC2\\x9B2J"},                          // a C1 control, as UTF-8
        {"latin\xE9 \x9B", "latin\\xE9 \\x9B"},                          // bytes that start no character
        {"cut \xE2\x94", "cut \\xE2\\x94"},                               // half a character
        {"back\\slash", "back\\slash"},
    };
    for (auto& c : cases) EXPECT_EQ(platform::printable(c.text), c.shown) << c.shown;
}
