#include "params/misc.h"

#include "app/config.h"
#include "app/globals.h"
#include "app/params.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "params/front.h"
#include "params/misc1.h"
#include "params/option.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "radio/layout.h"

const char* const disEnStr[2] = {"Disabled", "Enabled "};
const char* const offOnStr[2] = {"Off", "On "};
const char* const pwrOn[4] = {"Back up", "Group 1", "DW     ", "Scan   "};
const char* const lampModeStr[2] = {"Key On", "5 Secs"};
const char* const encTypeStr[2] = {"KES-40  ", "Hi Level"};

const char* pwrOnText(unsigned powerOnCond) { return layout::nameOf(pwrOn, powerOnCond, "Unknown"); }

MiscParams misc;

namespace {
using M = MiscParams;

constexpr unsigned micGains = sizeof micGainCode / sizeof micGainCode[0];

// One character of the power-on tag, as a tag code in bytes 512..519.
#define TAG_FIELD(i)                                                                     \
    layout::Field<M> {                                                                   \
        layout::Bits{512 + (i), 7, 0},                                                   \
            [](const M& o) -> unsigned { return convertTag((unsigned char)o.powerOnTag[i]); }, \
            [](M& o, unsigned v) { o.powerOnTag[i] = getTag((unsigned char)v); }         \
    }

const layout::Field<M> miscFields[] = {
    QM57_FIELD(M, lampMode, 94, 6, 6),
    QM57_FIELD(M, apoTime, 96, 7, 6),
    QM57_FIELD(M, pttDelay, 96, 5, 5),
    QM57_FIELD(M, bell, 96, 4, 4),
    QM57_FIELD(M, monitorMode, 96, 3, 3),
    QM57_FIELD(M, rxSave, 96, 2, 0),
    QM57_FIELD(M, txTimer, 97, 7, 5),
    QM57_ZERO(M, 97, 4, 4),
    QM57_FIELD(M, penaltyTimer, 97, 3, 2),
    QM57_FIELD(M, releaseTimer, 97, 1, 0),
    QM57_FIELD(M, encType, 108, 1, 1),
    QM57_FIELD(M, noiseCancelMic, 109, 7, 7),
    QM57_FIELD(M, tailElim, 109, 6, 6),
    QM57_FIELD(M, rxLamp, 109, 4, 4),
    QM57_FIELD(M, dcsComplementOn, 109, 1, 1),
    QM57_FIELD(M, radioClone, 109, 0, 0),
    QM57_FIELD(M, powerOnCond, 112, 7, 5),
    QM57_FIELD(M, auxFlag, 113, 4, 4),
    QM57_FIELD(M, karnBeep, 114, 7, 7),
    QM57_FIELD(M, karnTxTime, 114, 6, 6),
    QM57_FIELD(M, afVrMin, 115, 7, 0),
    // The gain is stored as its code; a byte that matches no code leaves
    // the gain as it was.
    {{116, 7, 0},
     [](const M& o) -> unsigned { return micGainCode[o.micGain < micGains ? o.micGain : 0]; },
     [](M& o, unsigned v) {
         for (unsigned i = 0; i < micGains; ++i)
             if (micGainCode[i] == v) {
                 o.micGain = (uint8_t)i;
                 return;
             }
     }},
    QM57_FIELD(M, beepLevel, 117, 7, 0),
    TAG_FIELD(0), TAG_FIELD(1), TAG_FIELD(2), TAG_FIELD(3),
    TAG_FIELD(4), TAG_FIELD(5), TAG_FIELD(6), TAG_FIELD(7),
};

#undef TAG_FIELD
} // namespace

MiscParams::MiscParams()
    : powerOnTag{'S', 'E', 'L', 'F', 'T', 'E', 'S', 'T', 0}, defaultSplit(0.0), dcsComplementOn(0),
      powerOnCond(0), pttDelay(0), bell(0), lampMode(0), monitorMode(1), noiseCancelMic(1),
      tailElim(0), radioClone(1), auxFlag(0), karnBeep(1), karnTxTime(0), afVrMin(0), txTimer(1),
      penaltyTimer(0), releaseTimer(1), apoTime(0), rxSave(0), beepLevel(10), micGain(1), rxLamp(0),
      encType(0) {}

void MiscParams::format(unsigned char* img) {
    // The encryption type is chosen only with an encryption device and no
    // DTMF receiver.
    if (option.encryptionDevice == 1 || option.dtmfReceiver == 0) encType = 0;
    layout::formatAll(*this, img, miscFields);
}

void MiscParams::extract(const unsigned char* img) {
    layout::extractAll(*this, img, miscFields);
    powerOnTag[8] = 0;
}

void MiscParams::dispParams() {
    if (defaultSplit != 0.0)
        hdrPrintf(6, 39, "%4.1fMhz ", defaultSplit);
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

ParamScreen& miscScreen() {
    static ParamScreen s(miscItems, 12, 35, 21, 76);
    return s;
}
// Items 1 to 12; only the encryption type's bit changes.
zBitVec16 miscAllowed(0x0FFF);
} // namespace

void MiscParams::genMenu(int item) {
    ParamScreen& s = miscScreen();
    switch (item) {
    case 1: s.setValue(1, "%-5.1f MHz", defaultSplit); break;
    case 2: s.setValue(2, "%s", disEnStr[dcsComplementOn & 1]); break;
    case 3: s.setValue(3, "%s", pwrOnText(powerOnCond)); break;
    case 4: s.setValue(4, "%s", pttDelay ? "300 msecs" : "off      "); break;
    case 5: s.setValue(5, "%s", disEnStr[bell & 1]); break;
    case 6: s.setValue(6, "%s", disEnStr[monitorMode & 1]); break;
    case 7: s.setValue(7, "%s", disEnStr[noiseCancelMic & 1]); break;
    case 8: s.setValue(8, "%s", disEnStr[tailElim & 1]); break;
    case 9: s.setValue(9, "%s", disEnStr[radioClone & 1]); break;
    case 10: s.setValue(10, "%s", disEnStr[karnBeep & 1]); break;
    case 11: s.setValue(11, "%s", karnTxTime ? "55 Secs" : "25 Secs"); break;
    case 12: s.setValue(12, "%s", encTypeStr[encType & 1]); break;
    default: break;
    }
}

void MiscParams::edit() {
    // The encryption type is chosen only with an encryption device and no
    // DTMF receiver.
    if (option.encryptionDevice == 1 || option.dtmfReceiver == 0) {
        encType = 0;
        miscAllowed.reset(11);
    } else {
        miscAllowed.set(11);
    }
    ParamScreen& s = miscScreen();
    auto act = [&](int item) {
        switch (item) {
        case 1: {
            platform::video().attr = (uint8_t)menu1_atr[4];
            Double_editor ed(5, 0);
            ed.edit(s.valueRow(miscRow, 1), s.valueColumn(miscCol), &defaultSplit, 1, 0);
            if (!(defaultSplit >= -maxSplit)) defaultSplit = -maxSplit;
            if (defaultSplit > maxSplit) defaultSplit = maxSplit;
            break;
        }
        case 2: dcsComplementOn = toggleValue(dcsComplementOn); break;
        case 3: powerOnCond = stepValue(powerOnCond, 3); break;
        case 4: pttDelay = toggleValue(pttDelay); break;
        case 5: bell = toggleValue(bell); break;
        case 6: monitorMode = toggleValue(monitorMode); break;
        case 7: noiseCancelMic = toggleValue(noiseCancelMic); break;
        case 8: tailElim = toggleValue(tailElim); break;
        case 9: radioClone = toggleValue(radioClone); break;
        case 10: karnBeep = toggleValue(karnBeep); break;
        case 11: karnTxTime = toggleValue(karnTxTime); break;
        case 12:
            encType = toggleValue(encType);
            // ACC 1 and ACC 2 go with the Hi Level type of a fitted device.
            if (option.encryptionDevice == 0 && encType == 0) front.removeAcc();
            break;
        default: return;
        }
        dataEdited = 1;
    };
    s.run({miscRow, miscCol, "Miscellaneous", &miscAllowed, 169, false}, act, [this](int i) { genMenu(i); });
}
