// Value lists of the power saving and audio settings of the miscellaneous
// block.
#pragma once
#include <cstdint>

extern const char* const totPen[4];     // penalty timer, sec
extern const char* const totRel[4];     // release timer, sec
extern const char* const apoTab[4];     // automatic power off
extern const char* const rxSaveTab[8];  // receive save ratio
extern const char* const micGainStr[6];
extern const uint8_t micGainCode[6];    // image value of each microphone gain
