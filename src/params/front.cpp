#include "params/front.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "params/misc.h"
#include "params/option.h"
#include "params/pscreen.h"
#include "radio/layout.h"
#include "radio/link.h"
#include "tui/notice.h"

const char* const rotswStr[2] = {"Channel", "Group  "};
const char* const keyHoldStr[4] = {"50 ms ", "150 ms", "300 ms", "650 ms"};

FrontParams front;

namespace {
using F = FrontParams;

// A key's byte holds its stored code (see storedKeyCode).
#define KEY_FIELD(key, offset)                                                           \
    layout::Field<F> {                                                                   \
        layout::Bits{(offset), 7, 0},                                                    \
            [](const F& o) -> unsigned { return storedKeyCode(o.keyCode[key]); },        \
            [](F& o, unsigned v) { o.keyCode[key] = keyCodeOf((uint8_t)v); }             \
    }

// Toggle values 14 and 15 name no function and read as None.
#define TOGGLE_FIELD(pos, offset, hi, lo)                                                \
    layout::Field<F> {                                                                   \
        layout::Bits{(offset), (hi), (lo)},                                              \
            [](const F& o) -> unsigned { return o.toggleFn[pos]; },                      \
            [](F& o, unsigned v) { o.toggleFn[pos] = v < toggleValues ? (uint8_t)v : 0; }          \
    }

enum { kMonitor, kLamp, kSel1, kSel2, kA, kB, kC, kD };
enum { tA, tMiddle, tB };

const layout::Field<F> frontFields[] = {
    QM57_FIELD(F, rotary, 94, 7, 7),
    KEY_FIELD(kSel2, 98),
    KEY_FIELD(kSel1, 99),
    KEY_FIELD(kLamp, 100),
    KEY_FIELD(kMonitor, 101),
    KEY_FIELD(kB, 102),
    KEY_FIELD(kA, 103),
    KEY_FIELD(kD, 104),
    KEY_FIELD(kC, 105),
    TOGGLE_FIELD(tB, 106, 7, 4),
    TOGGLE_FIELD(tA, 107, 7, 4),
    TOGGLE_FIELD(tMiddle, 107, 3, 0),
    QM57_FIELD(F, keyHold, 109, 3, 2),
    QM57_FIELD(F, dialLock, 112, 2, 2),
    QM57_FIELD(F, pttLock, 112, 1, 1),
    QM57_FIELD(F, keyLock, 112, 0, 0),
    QM57_FIELD(F, setModeOff, 114, 5, 5),
};

#undef KEY_FIELD
#undef TOGGLE_FIELD
} // namespace

FrontParams::FrontParams()
    : setModeOff(1), rotary(0), pttLock(0), dialLock(0), keyLock(1), keyHold(0),
      keyCode{1, 2, 0, 0, 0, 0, 0, 0}, toggleFn{0, 0, 0}, fnUsed{} {
    markUsed();
}

bool FrontParams::accAllowed() {
    return option.dtmfReceiver != 0 && !(option.encryptionDevice == 0 && misc.encType == 0);
}

void FrontParams::removeAcc() {
    for (uint8_t& k : keyCode)
        if (k == fnAcc1 || k == fnAcc2) {
            fnUsed[k - 1] = 0;
            k = fnNone;
        }
}

void FrontParams::markUsed() {
    for (uint8_t& f : fnUsed) f = 0;
    for (uint8_t k : keyCode)
        if (k >= 1 && k <= fnCount) fnUsed[k - 1] = 1;
    for (uint8_t t : toggleFn)
        if (t >= 1 && t < toggleValues) fnUsed[toggArray[t - 1]] = 1;
}

void FrontParams::format(unsigned char* img) {
    if (!accAllowed()) removeAcc();
    layout::formatAll(*this, img, frontFields);
}

void FrontParams::extract(const unsigned char* img) {
    layout::extractAll(*this, img, frontFields);
    markUsed();
}

// The "Front Panel" screen.

namespace {
constexpr uint8_t toggleDualWatch = 2;

const ParamItem frontItems[] = {
    {"Set Mode", 'M', 4, "Disable / Enable Set mode", "<RETURN>"},
    {"Rotary Switch Mode", 'R', 0, "Select Rotary Switch mode (Channel/Group)", "<RETURN>"},
    {"PTT Lock", 'P', 0, "Disable / Enable PTT Button", "<RETURN>"},
    {"Dial Lock", 'L', 5, "Disable / Enable Dial function", "<RETURN>"},
    {"Key Lock", 'K', 0, "Disable / Enable Key Buttons", "<RETURN>"},
    {"Key Holding Time", 'H', 4, "Amount of time required to press the key to have action taken", "<RETURN>"},
};

ParamScreen& frontScreen() {
    static ParamScreen s(frontItems, 6, 29, 20, 73);
    return s;
}
} // namespace

void FrontParams::genMenu(int item) {
    ParamScreen& s = frontScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", disEnStr[setModeOff ? 0 : 1]); break;
    case 2: s.setValue(2, "%s", rotswStr[rotary & 1]); break;
    case 3: s.setValue(3, "%s", offOnStr[pttLock & 1]); break;
    case 4: s.setValue(4, "%s", offOnStr[dialLock & 1]); break;
    case 5: s.setValue(5, "%s", offOnStr[keyLock & 1]); break;
    case 6: s.setValue(6, "%s", keyHoldStr[keyHold & 3]); break;
    default: break;
    }
}

void FrontParams::edit() {
    auto act = [this](int item) {
        switch (item) {
        case 1: setModeOff = toggleValue(setModeOff); break;
        case 2:
            // Group mode of the rotary switch cannot go with keys that
            // step or choose groups.
            if (rotary == 0 && (groupStepUsed() || groupSelectUsed())) {
                chirp();
                return;
            }
            rotary = toggleValue(rotary);
            break;
        case 3: pttLock = toggleValue(pttLock); break;
        case 4: dialLock = toggleValue(dialLock); break;
        case 5: keyLock = toggleValue(keyLock); break;
        case 6: keyHold = stepValue(keyHold, 3); break;
        default: return;
        }
        dataEdited = 1;
    };
    frontScreen().run({7, 20, "Front Panel", nullptr, 119, false}, act, [this](int i) { genMenu(i); });
}

void FrontParams::checkPri() {
    bool dualWatch = false;
    for (uint8_t k : keyCode) dualWatch = dualWatch || k == fnDualWatch;
    for (uint8_t t : toggleFn) dualWatch = dualWatch || t == toggleDualWatch;
    if (!dualWatch) return;
    for (int g = 0; g < maxGroups; ++g)
        if (channels.groupPriority[g]) return;
    chirp();
    zNotice n(8, 15, warning_atr,
              "One of key function is set to Dual Watch,\n"
              "Please make sure at least one Group is PRI\n"
              "Enabled.  To set PRI, please click ChAnnel\n"
              "from top of main screen, next select Channel\n"
              "Allocations, then press <SPACE> to Enable PRI.",
              0);
    n.wait();
}
