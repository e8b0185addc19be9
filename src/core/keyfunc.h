// Functions of the programmable keys and the toggle switch: their names
// and the function-in-use flag each one occupies.
#pragma once
#include <cstdint>

constexpr int keyCount = 8;      // [Monitor] [Lamp] [SEL1] [SEL2] [A] [B] [C] [D]
constexpr int toggleCount = 3;   // positions A, middle, B
constexpr int fnCount = 26;      // function-in-use flags, index = key code - 1
constexpr int toggleValues = 14; // toggle switch values 0..13

// Key function codes with a meaning of their own.
enum : uint8_t {
    fnNone = 0,
    fnDualWatch = 4,
    fnGroupUp = 10,
    fnGroupDown = 11,
    fnEmergency = 17,
    fnLcdInvert = 18,
    fnAcc1 = 25,
    fnAcc2 = 26,
};

// Names of key codes 0..18 at their code, ACC 1 and ACC 2 (25, 26) at 19, 20.
extern const char* const keyStr[21];
// Names of the toggle switch values 0..13.
extern const char* const togKeyStr[toggleValues];
// The fnUsed index that toggle value t (1..13) occupies, at t - 1.
extern const uint8_t toggArray[toggleValues - 1];

// Name of a key code or toggle value; a value that names no function
// shows as "Unknown".
const char* keyFnText(unsigned code);
const char* toggleText(unsigned value);

// A key code as the image stores it (25, 26 as 19, 20) and back; a stored
// byte that names no function (21 and more) reads as None.
uint8_t storedKeyCode(uint8_t code);
uint8_t keyCodeOf(uint8_t stored);
