/*
 * Converts between CP437 codes, Unicode and UTF-8, and cuts byte strings into characters for
 * display. The string walks and printable all rest on decode, which yields a code point or, for a
 * byte that starts no valid sequence, -1 with length 1, so every walk advances. Offsets are in
 * bytes, while counts and cells are in characters. glyphs serves both directions: indexed by code
 * one way, searched the other.
 */
#include "platform/cp437.h"

namespace platform {

namespace {
// Indexed by CP437 code. Space stands at both 0x00 and 0x20; the other values occur once, which
// lets unicodeToCp437 invert the table.
const char16_t glyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
}

char32_t cp437ToUnicode(uint8_t code) { return glyphs[code]; }

namespace {
// The VT100 line-drawing letters: corners l k m j, tees t u w v, the cross
// n, lines q x, the shade a, the block 0, arrows - . + , and the diamond `.
struct LineDrawing {
    // Codes not listed below stay 0, the answer for a code the set cannot draw.
    char letter[256] = {};
    constexpr LineDrawing() {
        const char* pieces[][2] = {
            {"\xDA\xC9\xD5\xD6", "l"}, {"\xBF\xBB\xB8\xB7", "k"}, {"\xC0\xC8\xD4\xD3", "m"},
            {"\xD9\xBC\xBE\xBD", "j"}, {"\xC3\xCC\xC6\xC7", "t"}, {"\xB4\xB9\xB5\xB6", "u"},
            {"\xC2\xCB\xD1\xD2", "w"}, {"\xC1\xCA\xCF\xD0", "v"}, {"\xC5\xCE\xD8\xD7", "n"},
            {"\xC4\xCD", "q"}, {"\xB3\xBA", "x"}, {"\xB0\xB1", "a"},
            {"\xB2\xDB\xDC\xDD\xDE\xDF\xFE", "0"}, {"\x18\x1E", "-"}, {"\x19\x1F", "."},
            {"\x1A\x10", "+"}, {"\x1B\x11", ","}, {"\x04", "`"},
        };
        // Each pair maps all codes in its first string to one letter, so 0xDA and 0xC9 both give
        // 'l'. The unsigned cast matters where char is signed: 0xDA would otherwise index below
        // the array.
        for (const auto& p : pieces)
            for (const char* c = p[0]; *c; ++c) letter[(unsigned char)*c] = p[1][0];
    }
};
constexpr LineDrawing lineDrawing;

const char ascii[] =
    " oo*****ooommdd*"  "><|!PS-|^v><L-^v"  " !\"#$%&'()*+,-./"  "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"  "PQRSTUVWXYZ[\\]^_"  "`abcdefghijklmno"  "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"  "EaAooouuyOUcLYPf"  "aiounNao?--%%!<>"  "###|++++++|+++++"
    "++++-++++++++=++"  "+++++++++++#####"  "aBGpSsutFOOd8fen"  "=+><()/~o..vn2# ";
// 256 codes plus the closing zero; a missing or extra character would shift the codes after it.
static_assert(sizeof ascii == 257, "one stand-in for each code");
} // namespace

char cp437LineDrawing(uint8_t code) { return lineDrawing.letter[code]; }

char cp437Ascii(uint8_t code) { return ascii[code]; }

int unicodeToCp437(char32_t u) {
    // ASCII skips the search. 0x7F is left out because that code shows U+2302, so DEL itself ends
    // as -1.
    if (u >= 0x20 && u < 0x7F) return int(u);
    for (int i = 1; i < 256; ++i)
        if (glyphs[i] == u) return i;
    return -1;
}

namespace {
// The code point of the well-formed sequence at `at` and its length in n;
// -1 (n = 1) for a byte that starts none.
long decode(std::string_view s, std::size_t at, std::size_t& n) {
    n = 1;
    unsigned char c = (unsigned char)s[at];
    if (c < 0x80) return c;
    std::size_t len;
    char32_t u, min;
    // The lead byte gives the length and the top bits; min is the smallest value that needs that
    // length.
    if ((c & 0xE0) == 0xC0) len = 2, u = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, u = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, u = c & 0x07, min = 0x10000;
    else return -1;
    if (s.size() - at < len) return -1;
    for (std::size_t i = 1; i < len; ++i) {
        unsigned char k = (unsigned char)s[at + i];
        if ((k & 0xC0) != 0x80) return -1;
        u = (u << 6) | (k & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF. C0 80 decodes to 0, below min
    // 0x80, so each of the two bytes becomes its own character.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
    n = len;
    return long(u);
}

void append(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        // Three bytes are enough, as no glyph lies above U+FFFF: U+2502 gives E2 94 82.
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}
} // namespace

std::size_t utf8CharLen(std::string_view s, std::size_t at) {
    if (at >= s.size()) return 0;
    std::size_t n;
    decode(s, at, n);
    return n;
}

std::size_t utf8PrevChar(std::string_view s, std::size_t at) {
    std::size_t prev = 0;
    // Walks forward from the start: whether a byte is part of a sequence or a character of its own
    // depends on the bytes before it.
    for (std::size_t i = 0; i < at && i < s.size(); i += utf8CharLen(s, i)) prev = i;
    return prev;
}

std::size_t utf8Count(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8CharLen(s, i)) ++count;
    return count;
}

std::size_t utf8Offset(std::string_view s, std::size_t i) {
    std::size_t at = 0;
    for (; i > 0 && at < s.size(); --i) at += utf8CharLen(s, at);
    return at;
}

std::size_t utf8Floor(std::string_view s, std::size_t at) {
    if (at >= s.size()) return s.size();
    std::size_t i = 0;
    // Stops at the character whose end passes at: with C3 A9 and at 1, the first length 2 exceeds
    // 1 and i stays 0.
    for (std::size_t n; (n = utf8CharLen(s, i)) > 0 && i + n <= at; i += n) {}
    return i;
}

int utf8Cp437(std::string_view s, std::size_t at) {
    if (at >= s.size()) return -1;
    std::size_t n;
    long u = decode(s, at, n);
    // Takes in -1 as well as ASCII.
    if (u < 0x80) return int(u);
    return unicodeToCp437(char32_t(u));
}

uint8_t utf8Cell(std::string_view s, std::size_t at) {
    if (at >= s.size()) return CP437_STAND_IN;
    std::size_t n;
    long u = decode(s, at, n);
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return CP437_STAND_IN;
    int code = unicodeToCp437(char32_t(u));
    return code >= 0x20 && code != 0x7F ? uint8_t(code) : CP437_STAND_IN;
}

std::string utf8Cells(std::string_view s) {
    std::string cells;
    for (std::size_t i = 0; i < s.size(); i += utf8CharLen(s, i)) cells += char(utf8Cell(s, i));
    return cells;
}

std::string utf8ShortCells(std::string_view s, std::size_t width) {
    std::string cells = utf8Cells(s);
    if (cells.size() <= width) return cells;
    std::string ext;
    std::size_t dot = cells.rfind('.');
    // The dot counts among the 5, and a leading dot starts no extension.
    if (dot != std::string::npos && dot > 0 && cells.size() - dot <= 5) ext = cells.substr(dot);
    // One cell is kept for the mark: channel12.zr5 in 10 cells has a 4-cell extension, so 5
    // remain, and chann, the mark and .zr5 fill the width. At width 6 a 5-cell extension leaves a
    // head of 0.
    std::size_t head = width > ext.size() + 1 ? width - 1 - ext.size() : 0;
    return cells.substr(0, head) + char(CP437_CUT_MARK) + ext;
}

std::string cp437ToUtf8(uint8_t code) {
    std::string out;
    if (code >= 0x20 && code != 0x7F) append(out, cp437ToUnicode(code));
    return out;
}

std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n;
        long u = decode(s, i, n);
        // -1 fails the first test, so stray bytes fall through to the hex escapes.
        if (u >= 0x20 && !(u >= 0x7F && u < 0xA0)) {
            out.append(s.substr(i, n));
        } else if (u == '\t' || u == '\n' || u == '\r') {
            out += u == '\t' ? "\\t" : u == '\n' ? "\\n" : "\\r";
        } else {
            static const char hex[] = "0123456789ABCDEF";
            // One escape per byte: U+0085, stored as C2 85, becomes \xC2\x85.
            for (std::size_t k = i; k < i + n; ++k) {
                unsigned char c = (unsigned char)s[k];
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
        i += n;
    }
    return out;
}

} // namespace platform
