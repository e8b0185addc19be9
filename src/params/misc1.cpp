/*
 * Runs the menu for the power saving, timer and audio settings, which are fields of the same
 * Workspace block as the miscellaneous ones. psedit gives ParamScreen::run an action that steps,
 * switches or edits the chosen field in place, and genPsMenu then turns the stored number into
 * text. Most fields hold an index into a list of texts, so the step limits in psedit have to agree
 * with those lists.
 */
#include "params/misc1.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "channels/editor.h"
#include "params/misc.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "core/layout.h"

// The "Power Saving" screen: the power saving and audio fields of the
// miscellaneous block.

namespace {
// The order fixes the item numbers 1 to 11 used in genPsMenu and psedit and added to the help
// base.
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
    // The editor works on an int, so the byte is copied out and back. Limiting comes before
    // narrowing: 300 entered for a 0..255 field gives 255, while narrowing first would wrap it to
    // 44.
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
    case 1: s.setValue(1, "%-8.8s", ws.misc.powerOnTag); break;
    case 2:
        // 0 stands for half a minute and 1 to 7 for whole minutes. Both texts are eight characters
        // long, so stepping from 7 back to 0 leaves nothing of the longer number behind.
        if (ws.misc.txTimer) s.setValue(2, "%-3d Mins", ws.misc.txTimer);
        else s.setValue(2, "0.5 Mins");
        break;
    case 3: s.setValue(3, "%s Secs", layout::nameOf(totPen, ws.misc.penaltyTimer, "??")); break;
    case 4: s.setValue(4, "%s Secs", layout::nameOf(totRel, ws.misc.releaseTimer, "?")); break;
    case 5: s.setValue(5, "%s", layout::nameOf(apoTab, ws.misc.apoTime, "??????")); break;
    case 6: s.setValue(6, "%s", layout::nameOf(rxSaveTab, ws.misc.rxSave, "???")); break;
    case 7: s.setValue(7, "%-2d", ws.misc.beepLevel); break;
    case 8: s.setValue(8, "%s", layout::nameOf(micGainStr, ws.misc.micGain, "Unknown ")); break;
    // The mask keeps the index at 0 or 1 whatever byte the field holds.
    case 9: s.setValue(9, "%s", lampModeStr[ws.misc.lampMode & 1]); break;
    case 10: s.setValue(10, "%s", offOnStr[ws.misc.rxLamp & 1]); break;
    case 11: s.setValue(11, "%-3d", ws.misc.afVrMin); break;
    default: break;
    }
}

void MiscScreen::psedit() {
    ParamScreen& s = psScreen();
    auto act = [&](int item) {
        // Only items 1, 7 and 11 open an editor here. For item 7 it stands at row 4 + 7 = 11,
        // column 20 + 2 + 20 = 42.
        const int row = s.valueRow(psRow, item), col = s.valueColumn(psCol);
        switch (item) {
        case 1: {
            platform::video().attr = (uint8_t)menu1_atr[4];
            TagEditor ed(8, 0);
            ed.edit(row, col, ws.misc.powerOnTag, 0);
            // The tag is edited in place and has up to eight characters, so index 8 is its
            // terminator and the field needs nine bytes.
            ws.misc.powerOnTag[8] = 0;
            break;
        }
        // The second argument is the last valid value, not the count: 7 gives the eight settings 0
        // to 7, and 7 is followed by 0.
        case 2: ws.misc.txTimer = stepValue(ws.misc.txTimer, 7); break;
        case 3: ws.misc.penaltyTimer = stepValue(ws.misc.penaltyTimer, 3); break;
        case 4: ws.misc.releaseTimer = stepValue(ws.misc.releaseTimer, 3); break;
        case 5: ws.misc.apoTime = stepValue(ws.misc.apoTime, 3); break;
        case 6: ws.misc.rxSave = stepValue(ws.misc.rxSave, 7); break;
        case 7: ws.misc.beepLevel = editLevel(row, col, 2, ws.misc.beepLevel, maxBeepLevel); break;
        case 8: ws.misc.micGain = stepValue(ws.misc.micGain, 5); break;
        case 9: ws.misc.lampMode = toggleValue(ws.misc.lampMode); break;
        case 10: ws.misc.rxLamp = toggleValue(ws.misc.rxLamp); break;
        case 11: ws.misc.afVrMin = editLevel(row, col, 3, ws.misc.afVrMin, 255); break;
        default: return;
        }
        ws.dataEdited = 1;
    };
    // The null mask leaves all eleven items open to choice. Their help topics are 100 to 110.
    s.run({psRow, psCol, "Power Saving", nullptr, 99, false}, act, [this](int i) { genPsMenu(i); });
}
