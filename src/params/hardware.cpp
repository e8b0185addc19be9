/*
 * Shows the radio's hardware values in the header and lets them be changed in a menu of twelve
 * items. edit() chooses the item mask by privilege, then changes the field behind the chosen item
 * by toggling, stepping or typed entry; genOpt() makes the text for the same item number. Several
 * fields hold steps or bits instead of the figure shown, so both methods must use the same scale.
 * The band is the exception: changeBand() asks first and, after a yes, also resets the defaults,
 * current file name, channel list and frequencies.
 */
#include "params/hardware.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "tui/screen.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "tui/notice.h"

#include <algorithm>


void HardwareScreen::dispParams() {
    hdrPrintf(5, 12, "%-13s", bandStr[ws.hardware.band == bandUhf]);
    hdrPrintf(3, 39, "%-7s", spcStr[ws.hardware.stepSet & 3]);
    hdrPrintf(4, 39, "%5.2fMHz", ws.hardware.firstIf);
    hdrPrintf(5, 39, "%-5.2fMHz", ws.hardware.refFreq);
}

// The "Hardware Parameters" screen, with the band change.

namespace {
const ParamItem hwItems[] = {
    {"Freq Band", 'F', 0, "Change operating frequency band", "<RETURN>"},
    {"Ref XTAL", 'X', 4, "Master Oscillator Frequency", "<RETURN>"},
    {"1st IF", '1', 0, "First Intermediate Frequency Offset", "0..99.9MHz"},
    {"Local Offset", 'I', 0, "Hide Side/Low Side Injection", "<RETURN>"},
    {"Chan Step", 'S', 5, "Channel Spacing", "<RETURN>"},
    {"SQ Delay", 'D', 3, "Squelch Stabilization Time", "5..31 msec"},
    {"SQ Release Time", 'Q', 1, "SQuelch Release Time", "5..320 msec"},
    {"Noise SQ Attack Time", 'N', 0, "Noise Squelch Attack Time", "5..80 msec"},
    {"Noise SQ Hysteresis", 'H', 8, "Noise Squelch Hysteresis", "0..15 msec"},
    {"DCS RX Data", 'R', 4, "DCS Receive Data Polarity", "<RETURN>"},
    {"DCS TX Data", 'T', 4, "DCS Transmit Data Polarity", "<RETURN>"},
    {"Scan PLL B Register", 'P', 5, "Scan PLL B register for high speed scan", "0..255 "},
};
constexpr int hwRow = 5, hwCol = 5;
// Sizes the screen and bounds the redraw in changeBand(), so it must match both the rows of
// hwItems and the cases of genOpt().
constexpr int hwItemCount = 12;

ParamScreen& hwScreen() {
    static ParamScreen s(hwItems, hwItemCount, 36, 21, 73);
    return s;
}
// A manufacturer may change every item, a dealer only the band.
zBitVec16 hwAllItems(0x0FFF);
// Bit 0 stands for item 1, so 0x0001 admits just the band and 0x0FFF covers items 1 to 12. A new
// item needs its bit in the full mask.
zBitVec16 hwBandOnly(0x0001);

// A number entry three characters wide on an item's value.
int editNumber(int item, int value) {
    // The editor works on the local copy of value, so the caller can clamp the result before it
    // reaches a narrower field.
    Number_editor ed(3, 0);
    ed.edit(hwScreen().valueRow(hwRow, item), hwScreen().valueColumn(hwCol), &value, 0);
    return value;
}
} // namespace

void HardwareScreen::genOpt(int item) {
    ParamScreen& s = hwScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", bandStr[ws.hardware.band & 1]); break;
    case 2: s.setValue(2, "%5.2fMHz", ws.hardware.refFreq); break;
    case 3: s.setValue(3, "%5.2fMHz", ws.hardware.firstIf); break;
    case 4: s.setValue(4, "%s", injSide[ws.hardware.injection & 1]); break;
    case 5: s.setValue(5, "%s", spcStr[ws.hardware.stepSet & 3]); break;
    case 6: s.setValue(6, "%-2d msec", ws.hardware.sqDelay); break;
    // The field counts steps of 5 msec: 63 shows as 315.
    case 7: s.setValue(7, "%-3d msec", ws.hardware.sqRelease * 5); break;
    case 8: s.setValue(8, "%-2d msec", ws.hardware.noiseAttack * 5); break;
    case 9: s.setValue(9, "%-2d", ws.hardware.noiseHysteresis); break;
    // Both polarities share one byte: bit 4 is receive, bit 0 transmit.
    case 10: s.setValue(10, "%s", dcsDataStr[(ws.hardware.dcsData >> 4) & 1]); break;
    case 11: s.setValue(11, "%s", dcsDataStr[ws.hardware.dcsData & 1]); break;
    case 12: s.setValue(12, "%-3d", ws.hardware.scanPllB); break;
    default: break;
    }
}

void HardwareScreen::changeBand() {
    ws.bandXchg = 0;
    {
        // The inner block ends the dialog's life before the item texts are rewritten.
        zDecision d(6, 30, "Change frequency band?\nFrequencies will be invalid", warning_atr, 0);
        if (d.choice()) ws.bandXchg = 1;
    }
    hwScreen().dropClick();
    if (!ws.bandXchg) return;
    ws.dataEdited = 1;
    // The new band must be stored first: the file name, the defaults and the frequency reset below
    // all read it.
    ws.hardware.band = ws.hardware.band == bandVhf ? bandUhf : bandVhf;
    ws.currFile = ws.hardware.band == bandUhf ? "defaultu.zr5" : "defaultv.zr5";
    ws.setBandDefaults(ws.hardware.band);
    // The whole list is rewritten, not just item 1, so that no item keeps a text from the old
    // band.
    for (int i = 1; i <= hwItemCount; ++i) genOpt(i);
    list.init();
    ws.channels.zeroFreqs(ws.hardware.band);
}

void HardwareScreen::edit() {
    auto act = [this](int item) {
        platform::video().attr = (uint8_t)menu1_atr[4];
        ParamScreen& s = hwScreen();
        switch (item) {
        // Returns past the edited mark at the end: changeBand() sets it itself, and just for a
        // yes.
        case 1: changeBand(); return;
        case 2:
        case 3: {
            Pos_Double_editor ed(5, 0);
            ed.edit(s.valueRow(hwRow, item), s.valueColumn(hwCol), item == 2 ? &ws.hardware.refFreq : &ws.hardware.firstIf, 2, 0);
            break;
        }
        case 4: ws.hardware.injection = toggleValue(ws.hardware.injection); break;
        // VHF goes round 0, 1, 2; on any other band the choice is fixed at 0, whatever was stored.
        case 5: ws.hardware.stepSet = ws.hardware.band == bandVhf ? stepValue(ws.hardware.stepSet, 2) : 0; break;
        case 6: ws.hardware.sqDelay = stepValue(ws.hardware.sqDelay, 31, 5); break;
        case 7: {
            // 0..320 msec, kept to the 63 steps of 5 msec the field holds.
            int ms = clampEntry(editNumber(7, ws.hardware.sqRelease * 5), 0, 320);
            // Division rounds down to a whole step: 23 gives 4, shown as 20 msec, while 320 gives
            // 64, cut to 63, which is 315 msec.
            ws.hardware.sqRelease = uint8_t(std::min(ms / 5, int(sqReleaseMax)));
            break;
        }
        // 80 msec does not fit the field: after 75 msec comes 5 msec.
        case 8: ws.hardware.noiseAttack = stepValue(ws.hardware.noiseAttack, 15, 1); break;
        case 9: ws.hardware.noiseHysteresis = stepValue(ws.hardware.noiseHysteresis, 15); break;
        // Exclusive or flips the receive bit and leaves transmit as it was: 0x01 becomes 0x11, and
        // at the next press 0x01 again.
        case 10: ws.hardware.dcsData ^= 0x10; break;
        case 11: ws.hardware.dcsData ^= 0x01; break;
        // The clamp has to come before the cast: 999 is held at 255, where the cast alone would
        // turn it into 231.
        case 12: ws.hardware.scanPllB = uint8_t(clampEntry(editNumber(12, ws.hardware.scanPllB), 0, 255)); break;
        default: return;
        }
        ws.dataEdited = 1;
    };
    hwScreen().run({hwRow, hwCol, "Hardware Parameters", ws.privilege == 1 ? &hwAllItems : &hwBandOnly, 49, true},
                   act, [this](int i) { genOpt(i); });
}
