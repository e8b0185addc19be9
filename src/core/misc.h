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

// Value lists of the power saving and audio settings.
extern const char* const totPen[4];     // penalty timer, sec
extern const char* const totRel[4];     // release timer, sec
extern const char* const apoTab[4];     // automatic power off
extern const char* const rxSaveTab[8];  // receive save ratio
extern const char* const micGainStr[6];
extern const uint8_t micGainCode[6];    // image value of each microphone gain

// The power-on condition's name; the image field has 3 bits, the list 4
// entries, so 4..7 show as "Unknown".
const char* pwrOnText(unsigned powerOnCond);

class OptionParams;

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
    // The encryption type is set to KES-40 first unless the option block
    // has an encryption device and no DTMF receiver.
    void format(unsigned char* img, const OptionParams& option);
    void extract(const unsigned char* img);
    bool operator==(const MiscParams&) const = default;
};
