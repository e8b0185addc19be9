#include "params/misc1.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/editor.h"
#include "params/misc.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "radio/layout.h"

const char* const totPen[4] = {"0 ", "6 ", "20", "60"};
const char* const totRel[4] = {"0", "2", "3", "5"};
const char* const apoTab[4] = {"off   ", "0.5 Hr", "1 Hr  ", "8 Hrs "};
const char* const rxSaveTab[8] = {"ABS", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7"};
const char* const micGainStr[6] = {"+6db    ", "+3db    ", "Standard", "-3db    ", "-6db    ", "-9db    "};
const uint8_t micGainCode[6] = {0xF4, 0xAC, 0x7A, 0x56, 0x3C, 0x2B};

// The "Power Saving" screen: the power saving and audio fields of the
// miscellaneous block.

namespace {
const ParamItem psItems[] = {
    {"POwer ON Tag", 'O', 1, "Edit Power-ON Alpha Tag display", nullptr},
    {"Transmit Timer", 'T', 0, "Maximum transmit time allowed when TOT is select for a channel", "0.5 .. 7 mins"},
    {"Penalty Timer", 'P', 0, "Transmit inhibit time applied when TOT is violated", "0 .. 60 secs"},
    {"Release Timer", 'R', 0, "Transmit inhibit time applied after releasing PTT button", "0 ... 5 secs"},
    {"APO Time mode", 'A', 0, "Automatic Power Off after APO Time expired", "0 ... 8 hrs "},
    {"Receive Save mode", 'E', 2, "Determine the proportion of receiver on and off time", "<RETURN>"},
    {"Beep Level", 'B', 0, "Adjust Beep Level", "0 ... 32"},
    {"MIC Gain", 'M', 0, "Adjust MIC gain", "<RETURN>"},
    {"Lamp mode", 'L', 0, "Lamp mode", "<RETURN>"},
    {"RX Lamp", 'X', 1, "Turn RX Lamp On/OFF", "<RETURN>"},
    {"AF Vr MIN Level", 'V', 3, "AF Vr Minimun A/D value", "0 .. 255 "},
};
constexpr int psRow = 4, psCol = 20;
constexpr int maxBeepLevel = 32;

ParamScreen& psScreen() {
    static ParamScreen s(psItems, 11, 35, 20, 76);
    return s;
}

// A number entry two or three characters wide on an item's value, in the
// hot-letter colour of the list screens; limited to 0..hi.
uint8_t editLevel(int row, int col, int width, unsigned value, int hi) {
    int entry = int(value);
    platform::video().attr = (uint8_t)menu3_atr[4];
    Number_editor ed(width, 0);
    ed.edit(row, col, &entry, 0);
    return uint8_t(clampEntry(entry, 0, hi));
}
} // namespace

void MiscParams::genPsMenu(int item) {
    ParamScreen& s = psScreen();
    switch (item) {
    case 1: s.setValue(1, "%-8.8s", powerOnTag); break;
    case 2:
        if (txTimer) s.setValue(2, "%-3d Mins", txTimer);
        else s.setValue(2, "0.5 Mins");
        break;
    case 3: s.setValue(3, "%s Secs", layout::nameOf(totPen, penaltyTimer, "??")); break;
    case 4: s.setValue(4, "%s Secs", layout::nameOf(totRel, releaseTimer, "?")); break;
    case 5: s.setValue(5, "%s", layout::nameOf(apoTab, apoTime, "??????")); break;
    case 6: s.setValue(6, "%s", layout::nameOf(rxSaveTab, rxSave, "???")); break;
    case 7: s.setValue(7, "%-2d", beepLevel); break;
    case 8: s.setValue(8, "%s", layout::nameOf(micGainStr, micGain, "Unknown ")); break;
    case 9: s.setValue(9, "%s", lampModeStr[lampMode & 1]); break;
    case 10: s.setValue(10, "%s", offOnStr[rxLamp & 1]); break;
    case 11: s.setValue(11, "%-3d", afVrMin); break;
    default: break;
    }
}

void MiscParams::psedit() {
    ParamScreen& s = psScreen();
    auto act = [&](int item) {
        const int row = s.valueRow(psRow, item), col = s.valueColumn(psCol);
        switch (item) {
        case 1: {
            platform::video().attr = (uint8_t)menu1_atr[4];
            TagEditor ed(8, 0);
            ed.edit(row, col, powerOnTag, 0);
            powerOnTag[8] = 0;
            break;
        }
        case 2: txTimer = stepValue(txTimer, 7); break;
        case 3: penaltyTimer = stepValue(penaltyTimer, 3); break;
        case 4: releaseTimer = stepValue(releaseTimer, 3); break;
        case 5: apoTime = stepValue(apoTime, 3); break;
        case 6: rxSave = stepValue(rxSave, 7); break;
        case 7: beepLevel = editLevel(row, col, 2, beepLevel, maxBeepLevel); break;
        case 8: micGain = stepValue(micGain, 5); break;
        case 9: lampMode = toggleValue(lampMode); break;
        case 10: rxLamp = toggleValue(rxLamp); break;
        case 11: afVrMin = editLevel(row, col, 3, afVrMin, 255); break;
        default: return;
        }
        dataEdited = 1;
    };
    s.run({psRow, psCol, "Power Saving", nullptr, 99, false}, act, [this](int i) { genPsMenu(i); });
}
