#include "params/misc1.h"

const char* const totPen[4] = {"0 ", "6 ", "20", "60"};
const char* const totRel[4] = {"0", "2", "3", "5"};
const char* const apoTab[4] = {"off   ", "0.5 Hr", "1 Hr  ", "8 Hrs "};
const char* const rxSaveTab[8] = {"ABS", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7"};
const char* const micGainStr[6] = {"+6db    ", "+3db    ", "Standard", "-3db    ", "-6db    ", "-9db    "};
const uint8_t micGainCode[6] = {0xF4, 0xAC, 0x7A, 0x56, 0x3C, 0x2B};
