// BIOS key words of the US keyboard: scan code in the high byte, character
// in the low byte (0 for extended keys).
#pragma once
#include <cstdint>

namespace platform {

namespace keys {
constexpr uint16_t Esc = 0x011B, Enter = 0x1C0D, Space = 0x3920, Backspace = 0x0E08, Tab = 0x0F09,
                   ShiftTab = 0x0F00,
                   F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000,
                   F7 = 0x4100, F8 = 0x4200, F9 = 0x4300, F10 = 0x4400,
                   ShiftF1 = 0x5400, ShiftF9 = 0x5C00, ShiftF10 = 0x5D00,
                   CtrlF1 = 0x5E00, CtrlF10 = 0x6700, AltF1 = 0x6800, AltF10 = 0x7100,
                   Home = 0x4700, Up = 0x4800, PgUp = 0x4900, Left = 0x4B00, Right = 0x4D00,
                   End = 0x4F00, Down = 0x5000, PgDn = 0x5100, Ins = 0x5200, Del = 0x5300,
                   CtrlLeft = 0x7300, CtrlRight = 0x7400, CtrlEnd = 0x7500, CtrlPgDn = 0x7600,
                   CtrlHome = 0x7700, CtrlPgUp = 0x8400, CtrlUp = 0x8D00, CtrlDown = 0x9100;
}

// Scan code of a printable ASCII character (0x20..0x7E) on the US layout,
// 0 for any other character.
uint8_t scanCodeFor(unsigned char ch);
// Key word of a printable character: (scan << 8) | ch; 0 if not printable.
inline uint16_t keyWordFor(unsigned char ch) {
    uint8_t s = scanCodeFor(ch);
    return s ? uint16_t(s << 8 | ch) : 0;
}
// Key word of Alt+letter (scan code, character 0); 0 if not a letter.
uint16_t altKeyFor(unsigned char letter);

} // namespace platform

namespace platform {

// The extended keys with their four forms. Each form has its BIOS key word
// and the terminfo capability that names the sequence the terminal sends;
// xterm's sequences (CSI with a modifier parameter) are known as well.
struct ExtendedKey {
    uint16_t plain, shifted, ctrl, alt;
    const char* cap[4];   // terminfo names: plain, Shift, Ctrl, Alt ("" when none)
    char csiFinal;        // xterm CSI 1;<mod><final> form, 0 if none
    int tildeCode;        // xterm CSI <code>;<mod>~ form, 0 if none
    char ss3Final;        // SS3 form of the plain key (application mode), 0 if none
};
extern const ExtendedKey extendedKeys[];
extern const int extendedKeyCount;

} // namespace platform
