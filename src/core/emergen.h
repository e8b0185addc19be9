// The emergency block: how the radio behaves in emergency mode.
#pragma once
#include <cstdint>

extern const char* const emergChanStr[2];
extern const char* const emergDisEnStr[2];
extern const char* const emergKeyHoldStr[4];

class EmergenParams {
public:
    uint8_t emergChannel; // 0 PRI, 1 HOME
    uint8_t afMute;
    uint8_t emergLcd;
    uint8_t emergLed;
    uint8_t emergTime;    // (value + 1) x 10 minutes
    uint8_t emergRxTime;  // (value + 1) x 10 seconds
    uint8_t emergTxTime;  // (value + 1) x 5 seconds
    uint8_t emergKeyHold; // 0..3
    uint8_t emergMic;

    EmergenParams();
    void format(unsigned char* img) const;
    void extract(const unsigned char* img);
    bool operator==(const EmergenParams&) const = default;
};
