// The option block: fitted accessories and variants, and a few panel
// options.
#pragma once
#include <cstdint>

extern const char* const yesnoStr[2];    // "Yes", "No "
extern const char* const cpuStr[6];
extern const char* const dcsDataStr[2];  // LCD display: "Normal", "Inverted"
extern const char* const scanListStr[2];

// Sub CPU settings.
enum : uint8_t { cpuNone = 0, cpuTwoTone = 1, cpuSubsig = 2, cpuTrunk = 5 };

// The Sub CPU setting's name; the image field holds 0..15, the list 6
// entries, so 6..15 show as "Unknown ".
const char* cpuText(unsigned subCpu);

class OptionParams {
public:
    uint8_t lcdDisplay;
    uint8_t lightingOff;
    uint8_t beepOff;
    uint8_t scanList;
    uint8_t keyLockEnable;
    uint8_t encryptionDevice; // 0 "Yes" (fitted), 1 "No "
    uint8_t sqThreshold;      // 0..12
    uint8_t dtmf16Keypad;     // 0 "Yes", 1 "No "
    uint8_t dtmfReceiver;     // 0 "Yes", 1 "No "
    uint8_t subCpu;           // index into cpuStr

    OptionParams();
    void format(unsigned char* img) const;
    // True when the image's Sub CPU setting differs from ours (the shell
    // then builds its menus anew).
    bool extract(const unsigned char* img);
    bool operator==(const OptionParams&) const = default;
};
