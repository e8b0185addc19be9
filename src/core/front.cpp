/*
 * Converts the front panel settings to and from the memory image and tracks which functions are in
 * use. One table drives both directions, with key codes translated on the way. The fnUsed flags
 * are not stored: they are rebuilt from the keys and the toggle switch after construction and
 * after each extract. Code that changes keyCode or toggleFn directly has to call markUsed itself.
 */
#include "core/front.h"

#include "core/layout.h"
#include "core/misc.h"
#include "core/option.h"

const char* const rotswStr[2] = {"Channel", "Group  "};
const char* const keyHoldStr[4] = {"50 ms ", "150 ms", "300 ms", "650 ms"};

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

// Indexes into keyCode and toggleFn; the image keeps the keys in a different order, so the rows
// below must name them.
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

// Needs a nonzero dtmfReceiver and, besides that, at least one of encryptionDevice and encType
// nonzero.
bool FrontParams::accAllowed(const OptionParams& option, const MiscParams& misc) {
    return option.dtmfReceiver != 0 && !(option.encryptionDevice == 0 && misc.encType == 0);
}

void FrontParams::removeAcc() {
    for (uint8_t& k : keyCode)
        if (k == fnAcc1 || k == fnAcc2) {
            // The flag goes first, while k still holds the code that gives its index. No toggle
            // value maps to these two flags, so clearing them cannot hide a use on the switch.
            fnUsed[k - 1] = 0;
            k = fnNone;
        }
}

void FrontParams::markUsed() {
    for (uint8_t& f : fnUsed) f = 0;
    for (uint8_t k : keyCode)
        if (k >= 1 && k <= fnCount) fnUsed[k - 1] = 1;
    // Toggle values have their own numbering: 10, Group 1, sets fnUsed[20], while Scan is 1 here
    // and 3 on a key, yet both set fnUsed[2].
    for (uint8_t t : toggleFn)
        if (t >= 1 && t < toggleValues) fnUsed[toggArray[t - 1]] = 1;
}

// Not const: disallowed ACC keys are changed in the object too, before the table writes them out.
void FrontParams::format(unsigned char* img, bool accAllowed) {
    if (!accAllowed) removeAcc();
    layout::formatAll(*this, img, frontFields);
}

void FrontParams::extract(const unsigned char* img) {
    layout::extractAll(*this, img, frontFields);
    markUsed();
}
