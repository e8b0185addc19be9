/*
 * Translates the miscellaneous block between its members and their bits in the memory image, and
 * holds the lists that name its values. One table, miscFields, drives both directions: format and
 * extract walk the same entries, so a setting is added or moved in one place. Plain settings are
 * copied as they are, while tag characters and the microphone gain pass through codes. Only the
 * listed bits are written, which lets other blocks keep theirs in the same bytes.
 */
#include "core/misc.h"

#include "core/channel.h"
#include "core/layout.h"
#include "core/option.h"

// The entries of this list are padded to one length, so a shorter name drawn over a longer one
// covers it fully.
const char* const disEnStr[2] = {"Disabled", "Enabled "};
const char* const offOnStr[2] = {"Off", "On "};
const char* const pwrOn[4] = {"Back up", "Group 1", "DW     ", "Scan   "};
const char* const lampModeStr[2] = {"Key On", "5 Secs"};
const char* const encTypeStr[2] = {"KES-40  ", "Hi Level"};

const char* const totPen[4] = {"0 ", "6 ", "20", "60"};
const char* const totRel[4] = {"0", "2", "3", "5"};
const char* const apoTab[4] = {"off   ", "0.5 Hr", "1 Hr  ", "8 Hrs "};
const char* const rxSaveTab[8] = {"ABS", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7"};
const char* const micGainStr[6] = {"+6db    ", "+3db    ", "Standard", "-3db    ", "-6db    ", "-9db    "};
// Runs parallel to micGainStr: index 2 is "Standard" and 0x7A, so a change of order must be made
// in both.
const uint8_t micGainCode[6] = {0xF4, 0xAC, 0x7A, 0x56, 0x3C, 0x2B};

const char* pwrOnText(unsigned powerOnCond) { return layout::nameOf(pwrOn, powerOnCond, "Unknown"); }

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

// Entries hold plain function pointers, so their lambdas cannot capture; TAG_FIELD is a macro for
// that reason, pasting the character index in as a constant.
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
         // The codes are all different, so at most one index matches: 0x56 gives 3, "-3db".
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

// Not const, because a dropped encryption type is reset in the object too, not just in the image.
void MiscParams::format(unsigned char* img, const OptionParams& option) {
    // The encryption type is chosen only with an encryption device and no
    // DTMF receiver.
    if (option.encryptionDevice == 1 || option.dtmfReceiver == 0) encType = 0;
    layout::formatAll(*this, img, miscFields);
}

void MiscParams::extract(const unsigned char* img) {
    layout::extractAll(*this, img, miscFields);
    // The table fills characters 0..7 only; the terminator is set here.
    powerOnTag[8] = 0;
}
