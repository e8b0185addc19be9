// The signalling block: ANI and emergency codes, DTMF codes and settings,
// the ten paging slots (DTMF paging codes, or two-tone codes when the Sub
// CPU is the two-tone unit) and the two-tone settings.
#pragma once
#include <cstdint>

class OptionParams;

constexpr int codeLen = 15;  // digits of an ANI, emergency or DTMF code
constexpr int dtmfCodes = 10;
constexpr int pageSlots = 10;

extern const char* const aniTypeStr[2];
extern const char* const aniTxStr[2];
extern const char* const aniDelayStr[4];
extern const char* const aniSpeedStr[4];
extern const char* const dtmfSpeedStr[2];
extern const char* const dtmfCallStr[4];
extern const char* const groupCallStr[3];
extern const char* const type_str[2]; // two-tone format

// The two-tone group call's name; the image field holds 0..3, the list 3
// entries, so 3 shows as "Unknown ".
const char* groupCallText(unsigned groupCall);

// First absolute tone number of two-tone groups 1..19, at group - 1.
extern const uint8_t toneBase[19];

constexpr uint8_t toneGroupUser = 19; // the user-defined form's group

// What a code's tone values are counted from: the group's base for the
// standard groups 1..18; 0 for group 19, whose tones are absolute numbers
// (also in the standard form, where it holds the numbers past the last
// group, 240 and more).
unsigned toneBaseOf(unsigned group);

// Signalling digits: '0'..'9' 0..9, 'A'..'D' 10..13 (either case), '*' 14,
// '#' 15. A character outside that set gives 0.
unsigned char mkDigit(unsigned char ch);
// Whether a character is a signalling digit of that set.
bool isDigitChar(char c);
// '-' for a code outside 0..15.
char digitToAscii(unsigned code);

class SignalParams {
public:
    char dtmfCode[dtmfCodes][16]; // 15 characters, '-' filled, NUL
    char aniCode[16];
    char emergencyCode[16];
    // DTMF mode: three digit characters and NUL ("---" = none).
    // Two-tone mode: group (0 off, 1..18 standard, 19 user), first tone,
    // second tone, a spare byte.
    unsigned char pageCode[pageSlots][4];
    uint8_t pauseTime;       // 0 = 0.5 sec, n = n sec
    char pauseCode[2];       // '-' = no pause character
    uint8_t pageDecode[pageSlots];
    uint8_t aniType;
    uint8_t aniTx;
    uint8_t aniDelay;
    uint8_t aniSpeed;
    uint8_t dtmfMonitor;
    uint8_t dtmfSpeed;
    uint8_t answerBack;
    uint8_t callTimes;
    uint8_t dtmfKeypad;
    uint8_t autoReset;
    uint8_t groupCall;
    uint8_t toneFormat;      // 0 standard, 1 user defined; not in the image

    SignalParams();
    // Both follow the option block: the paging slots hold two-tone codes
    // with the two-tone Sub CPU, and Option ANI is set to DTMF before
    // writing when an encryption device is fitted.
    void format(unsigned char* img, const OptionParams& option);
    void extract(const unsigned char* img, const OptionParams& option);
    bool operator==(const SignalParams&) const = default;
};

// Whether the paging slots hold two-tone codes (the Sub CPU setting).
bool twoToneMode(const OptionParams& option);
