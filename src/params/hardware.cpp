#include "params/hardware.h"

#include "tui/colours.h"
#include "core/session.h"
#include "tui/screen.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "core/personality.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "tui/notice.h"

#include <algorithm>

HardwareScreen hardwareScreen;

void HardwareScreen::dispParams() {
    hdrPrintf(5, 12, "%-13s", bandStr[hardware.band == bandUhf]);
    hdrPrintf(3, 39, "%-7s", spcStr[hardware.stepSet & 3]);
    hdrPrintf(4, 39, "%5.2fMHz", hardware.firstIf);
    hdrPrintf(5, 39, "%-5.2fMHz", hardware.refFreq);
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
constexpr int hwItemCount = 12;

ParamScreen& hwScreen() {
    static ParamScreen s(hwItems, hwItemCount, 36, 21, 73);
    return s;
}
// A manufacturer may change every item, a dealer only the band.
zBitVec16 hwAllItems(0x0FFF);
zBitVec16 hwBandOnly(0x0001);

// A number entry three characters wide on an item's value.
int editNumber(int item, int value) {
    Number_editor ed(3, 0);
    ed.edit(hwScreen().valueRow(hwRow, item), hwScreen().valueColumn(hwCol), &value, 0);
    return value;
}
} // namespace

void HardwareScreen::genOpt(int item) {
    ParamScreen& s = hwScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", bandStr[hardware.band & 1]); break;
    case 2: s.setValue(2, "%5.2fMHz", hardware.refFreq); break;
    case 3: s.setValue(3, "%5.2fMHz", hardware.firstIf); break;
    case 4: s.setValue(4, "%s", injSide[hardware.injection & 1]); break;
    case 5: s.setValue(5, "%s", spcStr[hardware.stepSet & 3]); break;
    case 6: s.setValue(6, "%-2d msec", hardware.sqDelay); break;
    case 7: s.setValue(7, "%-3d msec", hardware.sqRelease * 5); break;
    case 8: s.setValue(8, "%-2d msec", hardware.noiseAttack * 5); break;
    case 9: s.setValue(9, "%-2d", hardware.noiseHysteresis); break;
    case 10: s.setValue(10, "%s", dcsDataStr[(hardware.dcsData >> 4) & 1]); break;
    case 11: s.setValue(11, "%s", dcsDataStr[hardware.dcsData & 1]); break;
    case 12: s.setValue(12, "%-3d", hardware.scanPllB); break;
    default: break;
    }
}

void HardwareScreen::changeBand() {
    bandXchg = 0;
    {
        zDecision d(6, 30, "Change frequency band?\nFrequencies will be invalid", warning_atr, 0);
        if (d.choice()) bandXchg = 1;
    }
    hwScreen().dropClick();
    if (!bandXchg) return;
    dataEdited = 1;
    hardware.band = hardware.band == bandVhf ? bandUhf : bandVhf;
    currFile = hardware.band == bandUhf ? "defaultu.zr5" : "defaultv.zr5";
    personality().setBandDefaults(hardware.band);
    for (int i = 1; i <= hwItemCount; ++i) genOpt(i);
    channelsScreen.init();
    channels.zeroFreqs(hardware.band);
}

void HardwareScreen::edit() {
    auto act = [this](int item) {
        platform::video().attr = (uint8_t)menu1_atr[4];
        ParamScreen& s = hwScreen();
        switch (item) {
        case 1: changeBand(); return;
        case 2:
        case 3: {
            Pos_Double_editor ed(5, 0);
            ed.edit(s.valueRow(hwRow, item), s.valueColumn(hwCol), item == 2 ? &hardware.refFreq : &hardware.firstIf, 2, 0);
            break;
        }
        case 4: hardware.injection = toggleValue(hardware.injection); break;
        case 5: hardware.stepSet = hardware.band == bandVhf ? stepValue(hardware.stepSet, 2) : 0; break;
        case 6: hardware.sqDelay = stepValue(hardware.sqDelay, 31, 5); break;
        case 7: {
            // 0..320 msec, kept to the 63 steps of 5 msec the field holds.
            int ms = clampEntry(editNumber(7, hardware.sqRelease * 5), 0, 320);
            hardware.sqRelease = uint8_t(std::min(ms / 5, int(sqReleaseMax)));
            break;
        }
        // 80 msec does not fit the field: after 75 msec comes 5 msec.
        case 8: hardware.noiseAttack = stepValue(hardware.noiseAttack, 15, 1); break;
        case 9: hardware.noiseHysteresis = stepValue(hardware.noiseHysteresis, 15); break;
        case 10: hardware.dcsData ^= 0x10; break;
        case 11: hardware.dcsData ^= 0x01; break;
        case 12: hardware.scanPllB = uint8_t(clampEntry(editNumber(12, hardware.scanPllB), 0, 255)); break;
        default: return;
        }
        dataEdited = 1;
    };
    hwScreen().run({hwRow, hwCol, "Hardware Parameters", privilege == 1 ? &hwAllItems : &hwBandOnly, 49, true},
                   act, [this](int i) { genOpt(i); });
}
