// Code page 437, the PC's character set, and its Unicode forms: the text
// page holds CP437 codes, the terminal shows their Unicode glyphs.
#pragma once
#include <cstdint>

namespace platform {

// The glyph of a CP437 code (0x00 shows as a blank, 0x01..0x1F and 0x7F as
// the PC's graphic symbols, 0xFF as a no-break space).
char32_t cp437ToUnicode(uint8_t code);

// The CP437 code of a Unicode character, or -1 when the PC has no such
// character. Every code but 0x00 maps back to itself.
int unicodeToCp437(char32_t u);

} // namespace platform
