// The signalling block: ANI and emergency codes, DTMF codes and settings,
// the ten paging slots (DTMF paging codes, or two-tone codes when the Sub
// CPU is the two-tone unit) and the two-tone settings.
#pragma once
#include "tui/bitvec.h"

#include <cstdint>

class zScreenArea;
namespace platform { class Printer; }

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

    zScreenArea* toneArea = nullptr; // the two-tone code screen's drawing area

    SignalParams();
    void format(unsigned char* img);
    void extract(const unsigned char* img);
    bool operator==(const SignalParams&) const = default;

    // The "ANI Setting", "DTMF Setting" and "DTMF Code" screens; each gen
    // writes the value text of one item (from 1).
    void genAniMenu(int item);
    void editAni();
    void genDtmfMenu(int item);
    void editDtmf();
    void genDtmfcMenu(int item);
    void editDtmfC();

    // The "Paging Code" screen of the ten DTMF paging codes and their
    // "DEC" flags.
    void genPageMenu(int item);
    void editPage();

    // The "2 Tone Parameters" screen.
    void gen2toneMenu(int item);
    void edit2tone();
    // The "2 TONE EDIT" table of the ten two-tone codes: rows 0..9, columns
    // 0 group, 1 first tone, 2 second tone.
    void edit2toneCd();
    void dispAllItems();
    void dispOneItem(int row, int col, int high);
    // The pick lists; each returns 1 when it changed the value.
    int edit2toneGroup(int row);
    int editFirst2tone(int row);
    int editSecond2tone(int row);
    int editTone10(unsigned char* tone, int group, int second);
    int editTone11(unsigned char* tone, int group, int second);
    int editTone16(unsigned char* tone, int group, int second);
    int editTone56(unsigned char* tone, int group, int second);

    // The signalling page of the printed report.
    void printAniCode(platform::Printer& out);
    void printDtmfCode(platform::Printer& out);
    void printPageCode(platform::Printer& out);
};

// The items the signalling screens let the user choose (bit i for item
// i + 1). They last for the whole run: what one run of a screen enabled or
// disabled is where the next run starts.
extern zBitVec16 aniMask;      // "ANI Setting"
extern zBitVec16 dtmfMask;     // "DTMF Setting"
extern zBitVec16 dtmfToneMask; // "DTMF Setting" with the two-tone Sub CPU
extern zBitVec16 dtmfCodeMask; // "DTMF Code" and "Paging Code"

// Whether the paging slots hold two-tone codes (the Sub CPU setting).
bool twoToneMode();

// Named `signalling`, as `signal` is the C library's.
extern SignalParams signalling;
