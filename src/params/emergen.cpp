/*
 * Shows and changes the nine fields of the workspace's emergency block through one menu. edit()
 * hands the menu two callbacks: one turns the chosen item into a change of the matching field, the
 * other, genMenu(), turns the stored field back into text. Both go by item numbers 1 to 9, so the
 * item table and the two switches must keep the same order. Times are stored as step numbers and
 * become minutes or seconds only when shown.
 */
#include "params/emergen.h"

#include "core/workspace.h"
#include "core/layout.h"
#include "params/pscreen.h"


// The "Emergency" screen.

namespace {
// The number after the key letter is that letter's place in the label, counted from 0: 'L' is at
// 10 in "Emergency LCD". A reworded label needs it counted again.
const ParamItem emergenItems[] = {
    {"Emergency Channel", 'C', 10, "Select PRI or HOME for Emergency Channel", "<RETURN>"},
    {"Emergency AF Mute", 'A', 10, "Disable / Enable Emergency Audio Mute", "<RETURN>"},
    {"Emergency LCD", 'L', 10, "Disable / Enable Emergency LCD", "<RETURN>"},
    {"Emergency LED", 'E', 11, "Disable / Enable Emergency LED", "<RETURN>"},
    {"Emergency Time", 'T', 10, "Specify Emergency time(10 minutes - 160 minutes", "<RETURN>"},
    {"Emergency RX Time", 'R', 10, "Specify Emergency receive time(10 seconds - 160 seconds", "<RETURN>"},
    {"EMergency TX Time", 'M', 1, "Specify Emergency tranmits time(5 seconds - 80 seconds", "<RETURN>"},
    {"Emrg Key Hold Time", 'H', 9, "Amount of time required to press the key to have action taken", "<RETURN>"},
    {"Emergency MIC", 'I', 11, "Disable / Enable Emergency MIC", "<RETURN>"},
};
constexpr int emergenRow = 5, emergenCol = 20;
// The times are four-bit fields: the last step (15) is 160 minutes, 160
// seconds and 80 seconds, and the next press starts again at 0.
constexpr unsigned lastTime = 15, lastKeyHold = 3;

// Built at the first call and then kept, so genMenu() writes its texts into the same screen that
// edit() runs. The 9 must match the rows of emergenItems.
ParamScreen& emergenMenu() {
    static ParamScreen s(emergenItems, 9, 31, 20, 73);
    return s;
}

const char* disEn(unsigned v) { return layout::nameOf(emergDisEnStr, v, "?"); }
} // namespace

void EmergenScreen::genMenu(int item) {
    ParamScreen& s = emergenMenu();
    switch (item) {
    case 1: s.setValue(1, "%s", layout::nameOf(emergChanStr, ws.emergen.emergChannel, "?   ")); break;
    case 2: s.setValue(2, "%s", disEn(ws.emergen.afMute)); break;
    case 3: s.setValue(3, "%s", disEn(ws.emergen.emergLcd)); break;
    case 4: s.setValue(4, "%s", disEn(ws.emergen.emergLed)); break;
    // A stored step n stands for (n + 1) * 10 minutes: 0 shows as 10 and 15 as 160. The padded
    // number keeps "Mins" in place when 90 becomes 100.
    case 5: s.setValue(5, "%-3d Mins", (ws.emergen.emergTime + 1) * 10); break;
    case 6: s.setValue(6, "%-3d Secs", (ws.emergen.emergRxTime + 1) * 10); break;
    case 7: s.setValue(7, "%-2d Secs", (ws.emergen.emergTxTime + 1) * 5); break;
    case 8: s.setValue(8, "%s", layout::nameOf(emergKeyHoldStr, ws.emergen.emergKeyHold, "?      ")); break;
    case 9: s.setValue(9, "%s", disEn(ws.emergen.emergMic)); break;
    default: break;
    }
}

void EmergenScreen::edit() {
    auto act = [this](int item) {
        // Set before the switch because none of the nine items can be refused.
        ws.dataEdited = 1;
        switch (item) {
        case 1: ws.emergen.emergChannel = toggleValue(ws.emergen.emergChannel); break;
        case 2: ws.emergen.afMute = toggleValue(ws.emergen.afMute); break;
        case 3: ws.emergen.emergLcd = toggleValue(ws.emergen.emergLcd); break;
        case 4: ws.emergen.emergLed = toggleValue(ws.emergen.emergLed); break;
        case 5: ws.emergen.emergTime = stepValue(ws.emergen.emergTime, lastTime); break;
        case 6: ws.emergen.emergRxTime = stepValue(ws.emergen.emergRxTime, lastTime); break;
        case 7: ws.emergen.emergTxTime = stepValue(ws.emergen.emergTxTime, lastTime); break;
        case 8: ws.emergen.emergKeyHold = stepValue(ws.emergen.emergKeyHold, lastKeyHold); break;
        case 9: ws.emergen.emergMic = toggleValue(ws.emergen.emergMic); break;
        default: break;
        }
    };
    emergenMenu().run({emergenRow, emergenCol, "Emergency", nullptr, 149, false}, act,
                        [this](int i) { genMenu(i); });
}
