/*
 * Shows the default split in the main screen header and runs the menu on which the miscellaneous
 * settings are changed. edit hands ParamScreen::run two callbacks: one changes the chosen item's
 * field in the shared Workspace, the other is genMenu, which rewrites that item's text from the
 * field. Nothing is buffered, so a change is in the Workspace at once and dataEdited marks it.
 * Before the menu opens, edit matches the encryption type to the option block.
 */
#include "params/misc.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "tui/screen.h"
#include "core/channel.h"
#include "channels/editor.h"
#include "core/front.h"
#include "core/misc.h"
#include "core/option.h"
#include "params/pscreen.h"
#include "platform/video.h"

#include <cmath>


void MiscScreen::dispParams() {
    if (ws.misc.defaultSplit != 0.0)
        hdrPrintf(6, 39, "%4.1fMhz ", ws.misc.defaultSplit);
    else
        hdrPrintf(6, 39, "Simplex ");
}

// The "Miscellaneous" screen.

namespace {
// A row's place is its item number, counted from 1. genMenu, the action in edit, the bits of
// miscAllowed and the help topics all rely on that order, so a new row has to be added to each of
// them.
const ParamItem miscItems[] = {
    {"Default Split", 'D', 0, "Automatic offset above RX applied to TX frequency", "-99.9 .. +99.9MHz"},
    {"DCS Complement", 'C', 4, "DCS Complement Enabled/Disabled", "<RETURN>"},
    {"Power On Condition", 'P', 0, "Power On Condition", "<RETURN>"},
    {"PTT Delay", 'T', 1, "Delay Time after PTT release and before transmitter shut off", "<RETURN>"},
    {"Bell", 'B', 0, "Eanble/Dsiable Bell", "<RETURN>"},
    {"Monitor mode", 'M', 0, "Monitor mode", "<RETURN>"},
    {"Noise Cancel MIC", 'N', 0, "Enable/Disable Noise Cancelling MIC", "<RETURN>"},
    {"CTCSS Tail Elim", 'S', 3, "Squelch Tail Elimination", "<RETURN>"},
    {"RadIo to Radio Clone", 'I', 3, "Enable/Disable radio to radio cloning", "<RETURN>"},
    {"KARN Beep", 'F', 3, "KARN Beep", "<RETURN>"},
    {"KARN TX Time", 'A', 0, "KARN transmit time (25 secs or 55 secs)", "<RETURN>"},
    {"Encryption Type", 'E', 0, "Encryption Type KES-40/Hi Level", "<RETURN>"},
};
constexpr int miscRow = 4, miscCol = 20;
constexpr double maxSplit = 99.9;

ParamScreen& miscMenu() {
    // Built on the first call and kept. With 35 characters of text and values from column 21, a
    // value has room for 14 characters.
    static ParamScreen s(miscItems, 12, 35, 21, 76);
    return s;
}
// Items 1 to 12; only the encryption type's bit changes.
zBitVec16 miscAllowed(0x0FFF);
} // namespace

void MiscScreen::genMenu(int item) {
    ParamScreen& s = miscMenu();
    switch (item) {
    case 1: s.setValue(1, "%-5.1f MHz", ws.misc.defaultSplit); break;
    case 2: s.setValue(2, "%s", disEnStr[ws.misc.dcsComplementOn & 1]); break;
    case 3: s.setValue(3, "%s", pwrOnText(ws.misc.powerOnCond)); break;
    // "off" is padded to the nine characters of "300 msecs", because setValue ends the item text
    // right after the value.
    case 4: s.setValue(4, "%s", ws.misc.pttDelay ? "300 msecs" : "off      "); break;
    case 5: s.setValue(5, "%s", disEnStr[ws.misc.bell & 1]); break;
    case 6: s.setValue(6, "%s", disEnStr[ws.misc.monitorMode & 1]); break;
    case 7: s.setValue(7, "%s", disEnStr[ws.misc.noiseCancelMic & 1]); break;
    case 8: s.setValue(8, "%s", disEnStr[ws.misc.tailElim & 1]); break;
    case 9: s.setValue(9, "%s", disEnStr[ws.misc.radioClone & 1]); break;
    case 10: s.setValue(10, "%s", disEnStr[ws.misc.karnBeep & 1]); break;
    case 11: s.setValue(11, "%s", ws.misc.karnTxTime ? "55 Secs" : "25 Secs"); break;
    case 12: s.setValue(12, "%s", encTypeStr[ws.misc.encType & 1]); break;
    default: break;
    }
}

void MiscScreen::edit() {
    // The encryption type is chosen only with an encryption device and no
    // DTMF receiver.
    if (ws.option.encryptionDevice == 1 || ws.option.dtmfReceiver == 0) {
        // A type left from an earlier setting is put back to 0, since the user cannot reach item
        // 12 to change it. The option screen applies the same rule when its encryption items
        // change.
        ws.misc.encType = 0;
        miscAllowed.reset(11);
    } else {
        // miscAllowed outlives the screen, so a bit cleared in an earlier run has to be set again.
        // Item n is bit n - 1, hence 11 for item 12.
        miscAllowed.set(11);
    }
    ParamScreen& s = miscMenu();
    auto act = [&](int item) {
        switch (item) {
        case 1: {
            platform::video().attr = (uint8_t)menu1_atr[4];
            Double_editor ed(5, 0);
            const double before = ws.misc.defaultSplit;
            // The editor lies on the value itself: row 4 + 1 = 5, column 20 + 2 + 21 = 43. An
            // entry of 7.64 is stored as 7.6.
            if (ed.edit(s.valueRow(miscRow, 1), s.valueColumn(miscCol), &ws.misc.defaultSplit, 1, 0) == 0)
                ws.misc.defaultSplit = before; // left with Esc: a value from elsewhere stays exact
            else // the one decimal the screens show is the split applied
                ws.misc.defaultSplit = std::round(ws.misc.defaultSplit * 10.0) / 10.0;
            // Written as a negated test so that NaN, which fails every comparison, also ends at
            // -99.9. Both limits apply after Esc as well.
            if (!(ws.misc.defaultSplit >= -maxSplit)) ws.misc.defaultSplit = -maxSplit;
            if (ws.misc.defaultSplit > maxSplit) ws.misc.defaultSplit = maxSplit;
            if (ws.misc.defaultSplit == 0.0) ws.misc.defaultSplit = 0.0;   // -0.0 (from "-0.04") is simplex
            break;
        }
        case 2: ws.misc.dcsComplementOn = toggleValue(ws.misc.dcsComplementOn); break;
        case 3: ws.misc.powerOnCond = stepValue(ws.misc.powerOnCond, 3); break;
        case 4: ws.misc.pttDelay = toggleValue(ws.misc.pttDelay); break;
        case 5: ws.misc.bell = toggleValue(ws.misc.bell); break;
        case 6: ws.misc.monitorMode = toggleValue(ws.misc.monitorMode); break;
        case 7: ws.misc.noiseCancelMic = toggleValue(ws.misc.noiseCancelMic); break;
        case 8: ws.misc.tailElim = toggleValue(ws.misc.tailElim); break;
        case 9: ws.misc.radioClone = toggleValue(ws.misc.radioClone); break;
        case 10: ws.misc.karnBeep = toggleValue(ws.misc.karnBeep); break;
        case 11: ws.misc.karnTxTime = toggleValue(ws.misc.karnTxTime); break;
        case 12:
            ws.misc.encType = toggleValue(ws.misc.encType);
            // ACC 1 and ACC 2 go with the Hi Level type of a fitted device.
            if (ws.option.encryptionDevice == 0 && ws.misc.encType == 0) ws.front.removeAcc();
            break;
        default: return;
        }
        // Reached by items 1 to 12 only, as the default case returns first.
        ws.dataEdited = 1;
    };
    // Help topics are 169 + item, so F1 on item 3 shows topic 172.
    s.run({miscRow, miscCol, "Miscellaneous", &miscAllowed, 169, false}, act, [this](int i) { genMenu(i); });
}
