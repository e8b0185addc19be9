/*
 * Holds the names and numberings of key and toggle functions. Keys use one code in memory and
 * another in the image, because in memory the codes from 19 to 24 belong to functions found only
 * on the toggle switch. ACC 1 and ACC 2 therefore sit 6 higher in memory than in the image.
 */
#include "core/keyfunc.h"

#include "core/layout.h"

const char* const keyStr[21] = {
    "None            ", "Monitor         ", "Lamp            ", "Scan            ",
    "Dual Watch      ", "Lo Power        ", "Talkaround      ", "TX SAVE Off     ",
    "Encryption Off  ", "Follow-Me DW    ", "Group UP        ", "Group Down      ",
    "Channel UP      ", "Channel Down    ", "Set             ", "Call/Reset      ",
    "Speed Dial      ", "Emergency       ", "LCD Invert      ", "ACC 1           ",
    "ACC 2           ",
};

const char* const togKeyStr[toggleValues] = {
    "None            ", "Scan            ", "Dual Watch      ", "Lo Power        ",
    "Talkaround      ", "TX Save Off     ", "Encryption Off  ", "Follow-Me Scan  ",
    "Lock            ", "LCD Invert      ", "Group 1         ", "Group 2         ",
    "Group 3         ", "Follow-Me Scan2 ",
};

// Turns toggle value - 1 into an fnUsed index, which is the function code - 1; the order must
// follow togKeyStr.
const uint8_t toggArray[toggleValues - 1] = {2, 3, 4, 5, 6, 7, 19, 18, 17, 20, 21, 22, 23};

static const char unknownFn[] = "Unknown         ";

const char* keyFnText(unsigned code) {
    if (code == fnAcc1 || code == fnAcc2) return keyStr[code - 6];
    return code <= fnLcdInvert ? keyStr[code] : unknownFn;
}

const char* toggleText(unsigned value) { return layout::nameOf(togKeyStr, value, unknownFn); }

// ACC 1 goes from 25 to 19; toggle-only and unknown codes become None.
uint8_t storedKeyCode(uint8_t code) {
    if (code == fnAcc1 || code == fnAcc2) return (uint8_t)(code - 6);
    return code <= fnLcdInvert ? code : (uint8_t)fnNone;
}

// Undoes storedKeyCode, so 19 returns as 25; stored values above 20 read as None.
uint8_t keyCodeOf(uint8_t stored) {
    if (stored == 19 || stored == 20) return (uint8_t)(stored + 6);
    return stored <= fnLcdInvert ? stored : (uint8_t)fnNone;
}
