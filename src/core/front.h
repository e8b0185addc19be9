// The front panel block: panel settings and the functions of the eight
// programmable keys and the three-position toggle switch.
#pragma once
#include "core/keyfunc.h"

#include <cstdint>

extern const char* const rotswStr[2];
extern const char* const keyHoldStr[4];

class OptionParams;
class MiscParams;

class FrontParams {
public:
    uint8_t setModeOff; // 1 = set mode disabled
    uint8_t rotary;     // 0 Channel, 1 Group
    uint8_t pttLock;
    uint8_t dialLock;
    uint8_t keyLock;
    uint8_t keyHold;             // 0..3
    uint8_t keyCode[keyCount];   // [Monitor] [Lamp] [SEL1] [SEL2] [A] [B] [C] [D]
    uint8_t toggleFn[toggleCount]; // positions A, middle, B
    uint8_t fnUsed[fnCount];     // function in use, index = code - 1

    FrontParams();
    // Keys holding ACC 1 or ACC 2 are set to None first unless accAllowed.
    void format(unsigned char* img, bool accAllowed);
    void extract(const unsigned char* img);
    bool operator==(const FrontParams&) const = default;

    // Sets every key holding ACC 1 or ACC 2 to None and frees those flags.
    void removeAcc();
    // Whether keys may keep ACC 1 and ACC 2 when the image is written: not
    // with a DTMF receiver, nor with an encryption device of type KES-40.
    static bool accAllowed(const OptionParams& option, const MiscParams& misc);
    // Rebuilds fnUsed from the keys and the toggle switch.
    void markUsed();

    // Group UP or Group Down on a key; Group 1, 2 or 3 on the toggle switch.
    bool groupStepUsed() const { return fnUsed[fnGroupUp - 1] || fnUsed[fnGroupDown - 1]; }
    bool groupSelectUsed() const { return fnUsed[toggArray[9]] || fnUsed[toggArray[10]] || fnUsed[toggArray[11]]; }
};

