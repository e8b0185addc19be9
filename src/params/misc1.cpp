#include "params/misc1.h"

#include "tui/colours.h"
#include "core/session.h"
#include "channels/editor.h"
#include "params/misc.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "core/layout.h"
#include "core/personality.h"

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

void MiscScreen::genPsMenu(int item) {
    ParamScreen& s = psScreen();
    switch (item) {
    case 1: s.setValue(1, "%-8.8s", misc.powerOnTag); break;
    case 2:
        if (misc.txTimer) s.setValue(2, "%-3d Mins", misc.txTimer);
        else s.setValue(2, "0.5 Mins");
        break;
    case 3: s.setValue(3, "%s Secs", layout::nameOf(totPen, misc.penaltyTimer, "??")); break;
    case 4: s.setValue(4, "%s Secs", layout::nameOf(totRel, misc.releaseTimer, "?")); break;
    case 5: s.setValue(5, "%s", layout::nameOf(apoTab, misc.apoTime, "??????")); break;
    case 6: s.setValue(6, "%s", layout::nameOf(rxSaveTab, misc.rxSave, "???")); break;
    case 7: s.setValue(7, "%-2d", misc.beepLevel); break;
    case 8: s.setValue(8, "%s", layout::nameOf(micGainStr, misc.micGain, "Unknown ")); break;
    case 9: s.setValue(9, "%s", lampModeStr[misc.lampMode & 1]); break;
    case 10: s.setValue(10, "%s", offOnStr[misc.rxLamp & 1]); break;
    case 11: s.setValue(11, "%-3d", misc.afVrMin); break;
    default: break;
    }
}

void MiscScreen::psedit() {
    ParamScreen& s = psScreen();
    auto act = [&](int item) {
        const int row = s.valueRow(psRow, item), col = s.valueColumn(psCol);
        switch (item) {
        case 1: {
            platform::video().attr = (uint8_t)menu1_atr[4];
            TagEditor ed(8, 0);
            ed.edit(row, col, misc.powerOnTag, 0);
            misc.powerOnTag[8] = 0;
            break;
        }
        case 2: misc.txTimer = stepValue(misc.txTimer, 7); break;
        case 3: misc.penaltyTimer = stepValue(misc.penaltyTimer, 3); break;
        case 4: misc.releaseTimer = stepValue(misc.releaseTimer, 3); break;
        case 5: misc.apoTime = stepValue(misc.apoTime, 3); break;
        case 6: misc.rxSave = stepValue(misc.rxSave, 7); break;
        case 7: misc.beepLevel = editLevel(row, col, 2, misc.beepLevel, maxBeepLevel); break;
        case 8: misc.micGain = stepValue(misc.micGain, 5); break;
        case 9: misc.lampMode = toggleValue(misc.lampMode); break;
        case 10: misc.rxLamp = toggleValue(misc.rxLamp); break;
        case 11: misc.afVrMin = editLevel(row, col, 3, misc.afVrMin, 255); break;
        default: return;
        }
        dataEdited = 1;
    };
    s.run({psRow, psCol, "Power Saving", nullptr, 99, false}, act, [this](int i) { genPsMenu(i); });
}
