#include "params/misc.h"

#include "tui/colours.h"
#include "core/session.h"
#include "tui/screen.h"
#include "core/channel.h"
#include "channels/editor.h"
#include "core/personality.h"
#include "core/front.h"
#include "core/misc.h"
#include "core/option.h"
#include "params/pscreen.h"
#include "platform/video.h"

#include <cmath>

MiscScreen miscScreen;

void MiscScreen::dispParams() {
    if (misc.defaultSplit != 0.0)
        hdrPrintf(6, 39, "%4.1fMhz ", misc.defaultSplit);
    else
        hdrPrintf(6, 39, "Simplex ");
}

// The "Miscellaneous" screen.

namespace {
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
    static ParamScreen s(miscItems, 12, 35, 21, 76);
    return s;
}
// Items 1 to 12; only the encryption type's bit changes.
zBitVec16 miscAllowed(0x0FFF);
} // namespace

void MiscScreen::genMenu(int item) {
    ParamScreen& s = miscMenu();
    switch (item) {
    case 1: s.setValue(1, "%-5.1f MHz", misc.defaultSplit); break;
    case 2: s.setValue(2, "%s", disEnStr[misc.dcsComplementOn & 1]); break;
    case 3: s.setValue(3, "%s", pwrOnText(misc.powerOnCond)); break;
    case 4: s.setValue(4, "%s", misc.pttDelay ? "300 msecs" : "off      "); break;
    case 5: s.setValue(5, "%s", disEnStr[misc.bell & 1]); break;
    case 6: s.setValue(6, "%s", disEnStr[misc.monitorMode & 1]); break;
    case 7: s.setValue(7, "%s", disEnStr[misc.noiseCancelMic & 1]); break;
    case 8: s.setValue(8, "%s", disEnStr[misc.tailElim & 1]); break;
    case 9: s.setValue(9, "%s", disEnStr[misc.radioClone & 1]); break;
    case 10: s.setValue(10, "%s", disEnStr[misc.karnBeep & 1]); break;
    case 11: s.setValue(11, "%s", misc.karnTxTime ? "55 Secs" : "25 Secs"); break;
    case 12: s.setValue(12, "%s", encTypeStr[misc.encType & 1]); break;
    default: break;
    }
}

void MiscScreen::edit() {
    // The encryption type is chosen only with an encryption device and no
    // DTMF receiver.
    if (option.encryptionDevice == 1 || option.dtmfReceiver == 0) {
        misc.encType = 0;
        miscAllowed.reset(11);
    } else {
        miscAllowed.set(11);
    }
    ParamScreen& s = miscMenu();
    auto act = [&](int item) {
        switch (item) {
        case 1: {
            platform::video().attr = (uint8_t)menu1_atr[4];
            Double_editor ed(5, 0);
            const double before = misc.defaultSplit;
            if (ed.edit(s.valueRow(miscRow, 1), s.valueColumn(miscCol), &misc.defaultSplit, 1, 0) == 0)
                misc.defaultSplit = before; // left with Esc: a value from elsewhere stays exact
            else // the one decimal the screens show is the split applied
                misc.defaultSplit = std::round(misc.defaultSplit * 10.0) / 10.0;
            if (!(misc.defaultSplit >= -maxSplit)) misc.defaultSplit = -maxSplit;
            if (misc.defaultSplit > maxSplit) misc.defaultSplit = maxSplit;
            if (misc.defaultSplit == 0.0) misc.defaultSplit = 0.0;   // -0.0 (from "-0.04") is simplex
            break;
        }
        case 2: misc.dcsComplementOn = toggleValue(misc.dcsComplementOn); break;
        case 3: misc.powerOnCond = stepValue(misc.powerOnCond, 3); break;
        case 4: misc.pttDelay = toggleValue(misc.pttDelay); break;
        case 5: misc.bell = toggleValue(misc.bell); break;
        case 6: misc.monitorMode = toggleValue(misc.monitorMode); break;
        case 7: misc.noiseCancelMic = toggleValue(misc.noiseCancelMic); break;
        case 8: misc.tailElim = toggleValue(misc.tailElim); break;
        case 9: misc.radioClone = toggleValue(misc.radioClone); break;
        case 10: misc.karnBeep = toggleValue(misc.karnBeep); break;
        case 11: misc.karnTxTime = toggleValue(misc.karnTxTime); break;
        case 12:
            misc.encType = toggleValue(misc.encType);
            // ACC 1 and ACC 2 go with the Hi Level type of a fitted device.
            if (option.encryptionDevice == 0 && misc.encType == 0) front.removeAcc();
            break;
        default: return;
        }
        dataEdited = 1;
    };
    s.run({miscRow, miscCol, "Miscellaneous", &miscAllowed, 169, false}, act, [this](int i) { genMenu(i); });
}
