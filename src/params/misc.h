// The miscellaneous block: general switches, the default split and the
// power saving and audio settings (those are edited on their own screen).
#pragma once
#include <cstdint>

// The shared two-entry lists.
extern const char* const disEnStr[2]; // "Disabled", "Enabled "
extern const char* const offOnStr[2]; // "Off", "On "

extern const char* const pwrOn[4];
extern const char* const lampModeStr[2];
extern const char* const encTypeStr[2];

// The power-on condition's name; the image field has 3 bits, the list 4
// entries, so 4..7 show as "Unknown".
const char* pwrOnText(unsigned powerOnCond);

class MiscParams {
public:
    char powerOnTag[9];   // 8 tag characters and NUL
    double defaultSplit;  // MHz, not in the image (the data file carries it)
    uint8_t dcsComplementOn;
    uint8_t powerOnCond;  // 0..3 (3 bits in the image)
    uint8_t pttDelay;
    uint8_t bell;
    uint8_t lampMode;
    uint8_t monitorMode;
    uint8_t noiseCancelMic;
    uint8_t tailElim;
    uint8_t radioClone;
    uint8_t auxFlag;      // carried between image and object, never shown
    uint8_t karnBeep;
    uint8_t karnTxTime;
    uint8_t afVrMin;
    uint8_t txTimer;      // 0 = 0.5 minute, n = n minutes
    uint8_t penaltyTimer;
    uint8_t releaseTimer;
    uint8_t apoTime;
    uint8_t rxSave;
    uint8_t beepLevel;    // 0..32
    uint8_t micGain;      // index into micGainStr / micGainCode
    uint8_t rxLamp;
    uint8_t encType;

    MiscParams();
    void format(unsigned char* img);
    void extract(const unsigned char* img);
    bool operator==(const MiscParams&) const = default;

    // The default split in the main screen header.
    void dispParams();

    // The "Miscellaneous" screen (genMenu: item 1..12's value text).
    void genMenu(int item);
    void edit();
    // The "Power Saving" screen (genPsMenu: item 1..11's value text).
    void genPsMenu(int item);
    void psedit();
};

extern MiscParams misc;
