// Code page 437, the PC's character set, and its Unicode forms: the text
// page holds CP437 codes, the terminal shows their Unicode glyphs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a CP437 code (0x00 shows as a blank, 0x01..0x1F and 0x7F as
// the PC's graphic symbols, 0xFF as a no-break space).
char32_t cp437ToUnicode(uint8_t code);

// On a terminal whose character set is not UTF-8, the frame pieces (single
// and double lines alike), shades, blocks and arrows are drawn with the
// terminal's line-drawing set: the VT100 letter of that set for a code
// ('l' for a top-left corner, 'q' for a line, 'a' for a shade), as terminfo's
// acsc names them; 0 for a code that set does not draw.
char cp437LineDrawing(uint8_t code);
// A plain ASCII stand-in for every code, for a terminal that lacks the
// glyph: the letter without its accent, '+' for a corner, '#' for a block.
char cp437Ascii(uint8_t code);

// The CP437 code of a Unicode character, or -1 when the PC has no such
// character. Every code but 0x00 maps back to itself.
int unicodeToCp437(char32_t u);

// File names and paths are UTF-8 byte strings; the screen, the notices and
// the report show them one cell per character. A character is one
// well-formed UTF-8 sequence (shortest form, no surrogate, at most
// U+10FFFF); a byte that starts none is a character of its own, so any
// byte string splits into characters and joins back unchanged.

// The cell that stands for a character the text page cannot draw: an
// invalid byte, a character CP437 lacks, or a control character (the C0
// and C1 controls and DEL, which must reach neither the terminal nor a
// printer). 0xA8, the inverted question mark: a plain "?" would read as a
// wildcard in the file dialog.
constexpr uint8_t CP437_STAND_IN = 0xA8;

// Bytes of the character that starts at offset `at` of s (0 at the end).
std::size_t utf8CharLen(std::string_view s, std::size_t at);
// Offset of the character before the one at `at` (0 at the start).
std::size_t utf8PrevChar(std::string_view s, std::size_t at);
// Characters in s.
std::size_t utf8Count(std::string_view s);
// Byte offset of the character with index i (s.size() past the end).
std::size_t utf8Offset(std::string_view s, std::size_t i);
// The start of the character that holds byte offset `at` (s.size() at or
// past the end).
std::size_t utf8Floor(std::string_view s, std::size_t at);
// The CP437 code of the character at `at`: the code of its Unicode form,
// -1 for a byte that starts no character and for a character the PC
// lacks. ASCII, controls included, is its own code.
int utf8Cp437(std::string_view s, std::size_t at);
// The cell of the character at `at`: its CP437 code (0x20..0x7E or
// 0x80..0xFF), else CP437_STAND_IN.
uint8_t utf8Cell(std::string_view s, std::size_t at);
// The cells of every character of s, one byte each: the form to show a
// file name or a path in.
std::string utf8Cells(std::string_view s);
// The mark in a shortened name, 0xAF (a right-pointing double angle).
constexpr uint8_t CP437_CUT_MARK = 0xAF;
// The cells of s in at most `width` cells (at least 6): all of them when
// they fit; else the start, CP437_CUT_MARK and, when s ends in an
// extension of up to four characters after a dot, that extension
// ("channel\xAF.zr5").
std::string utf8ShortCells(std::string_view s, std::size_t width);
// The UTF-8 form of a CP437 character typed from the keyboard (0x20..0x7E
// and 0x80..0xFF); empty for a control code (0x00..0x1F, 0x7F).
std::string cp437ToUtf8(uint8_t code);

// Text from outside (a file name, a CSV cell, a process name, a value read
// from a damaged file) as it may be written to a terminal or a log: every
// well-formed UTF-8 character is kept whole but the control characters (C0,
// DEL, C1), which are written as escapes ("\t", "\n", "\r", else "\xNN",
// one per byte), and every byte that starts no character ("\xNN").
std::string printable(std::string_view s);

} // namespace platform
