#include "params/emergen.h"

#include "app/globals.h"
#include "params/pscreen.h"
#include "radio/layout.h"

const char* const emergChanStr[2] = {"PRI ", "HOME"};
const char* const emergDisEnStr[2] = {"Disabled", "Enabled"};
const char* const emergKeyHoldStr[4] = {"0.5 Sec", "1 Sec  ", "2 Secs ", "3 Secs "};

EmergenParams emergen;

namespace {
using E = EmergenParams;
const layout::Field<E> emergenFields[] = {
    QM57_FIELD(E, emergMic, 109, 5, 5),
    QM57_FIELD(E, emergRxTime, 110, 7, 4),
    QM57_FIELD(E, emergTxTime, 110, 3, 0),
    QM57_FIELD(E, emergChannel, 111, 7, 7),
    QM57_FIELD(E, afMute, 111, 6, 6),
    QM57_FIELD(E, emergLcd, 111, 5, 5),
    QM57_FIELD(E, emergLed, 111, 4, 4),
    QM57_FIELD(E, emergTime, 111, 3, 0),
    QM57_FIELD(E, emergKeyHold, 113, 7, 6),
};
} // namespace

EmergenParams::EmergenParams()
    : emergChannel(1), afMute(0), emergLcd(1), emergLed(1), emergTime(1), emergRxTime(1),
      emergTxTime(1), emergKeyHold(1), emergMic(1) {}

void EmergenParams::format(unsigned char* img) { layout::formatAll(*this, img, emergenFields); }

void EmergenParams::extract(const unsigned char* img) { layout::extractAll(*this, img, emergenFields); }

// The "Emergency" screen.

namespace {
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

ParamScreen& emergenScreen() {
    static ParamScreen s(emergenItems, 9, 31, 20, 73);
    return s;
}

const char* disEn(unsigned v) { return layout::nameOf(emergDisEnStr, v, "?"); }
} // namespace

void EmergenParams::genMenu(int item) {
    ParamScreen& s = emergenScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", layout::nameOf(emergChanStr, emergChannel, "?   ")); break;
    case 2: s.setValue(2, "%s", disEn(afMute)); break;
    case 3: s.setValue(3, "%s", disEn(emergLcd)); break;
    case 4: s.setValue(4, "%s", disEn(emergLed)); break;
    case 5: s.setValue(5, "%-3d Mins", (emergTime + 1) * 10); break;
    case 6: s.setValue(6, "%-3d Secs", (emergRxTime + 1) * 10); break;
    case 7: s.setValue(7, "%-2d Secs", (emergTxTime + 1) * 5); break;
    case 8: s.setValue(8, "%s", layout::nameOf(emergKeyHoldStr, emergKeyHold, "?      ")); break;
    case 9: s.setValue(9, "%s", disEn(emergMic)); break;
    default: break;
    }
}

void EmergenParams::edit() {
    auto act = [this](int item) {
        dataEdited = 1;
        switch (item) {
        case 1: emergChannel = toggleValue(emergChannel); break;
        case 2: afMute = toggleValue(afMute); break;
        case 3: emergLcd = toggleValue(emergLcd); break;
        case 4: emergLed = toggleValue(emergLed); break;
        case 5: emergTime = stepValue(emergTime, lastTime); break;
        case 6: emergRxTime = stepValue(emergRxTime, lastTime); break;
        case 7: emergTxTime = stepValue(emergTxTime, lastTime); break;
        case 8: emergKeyHold = stepValue(emergKeyHold, lastKeyHold); break;
        case 9: emergMic = toggleValue(emergMic); break;
        default: break;
        }
    };
    emergenScreen().run({emergenRow, emergenCol, "Emergency", nullptr, 149, false}, act,
                        [this](int i) { genMenu(i); });
}
