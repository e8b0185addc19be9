/*
 * Each press moves a key or toggle position on to the next function it may have, falling back to
 * none when the list runs out. Keys and toggles number their functions differently but share the
 * fnUsed flags, with toggArray translating a toggle value to its flag; this sharing stops a
 * function being given twice. The flags must agree with keyCode and toggleFn before a step, since
 * the two search methods rely on them and update them together with the assignment.
 */
#include "params/front.h"

#include "core/workspace.h"
#include "params/pscreen.h"

#include <iterator>

// The "Key Function" screen: the functions of the eight keys and the three
// toggle switch positions, each function on at most one of them.

namespace {
const ParamItem keyItems[] = {
    {"[Monitor] Key", 'M', 1, "Specify [Monitor] Key function", "<RETURN>"},
    {"[Lamp] Key", 'L', 1, "Specify [Lamp] Key function", "<RETURN>"},
    {"[SEL1] Key", '1', 4, "Specify [SEL1] Key function", "<RETURN>"},
    {"[SEL2] Key", '2', 4, "Specify [SEL2] Key function", "<RETURN>"},
    {"[A] Key", 'A', 1, "Specify [A] Key function", "<RETURN>"},
    {"[B] Key", 'B', 1, "Specify [B] Key function", "<RETURN>"},
    {"[C] Key", 'C', 1, "Specify [C] Key function", "<RETURN>"},
    {"[D] Key", 'D', 1, "Specify [D] Key function", "<RETURN>"},
    {"Toggle SW [A]", 'T', 0, "Specify toggle SW [A] Key function", "<RETURN>"},
    {"TOggle SW [|]", 'O', 1, "Specify toggle SW [|] Key function", "<RETURN>"},
    {"Toggle SW [B]", 'S', 7, "Specify toggle SW [B] Key function", "<RETURN>"},
};
// Toggle values: Group 1 to Group 3, and the last one the screen offers
// (13, Follow-Me Scan2, is never offered).
constexpr unsigned toggleGroup1 = 10, toggleGroup3 = 12;
constexpr unsigned lastToggleValue = 12;

ParamScreen& keyScreen() {
    static ParamScreen s(keyItems, keyCount + toggleCount, 33, 16, 73);
    return s;
}
} // namespace

void FrontScreen::genKeyMenu(int item) {
    if (item >= 1 && item <= keyCount)
        keyScreen().setValue(item, "%s", keyFnText(ws.front.keyCode[item - 1]));
    else if (item > keyCount && item <= keyCount + toggleCount)
        keyScreen().setValue(item, "%s", toggleText(ws.front.toggleFn[item - keyCount - 1]));
}

void FrontScreen::nextKeyFunction(int k) {
    const unsigned old = ws.front.keyCode[k];
    // The old function is given up first, so its flag is free for others whatever the search
    // finds. Flags start at code 1, which is why 0 and codes past fnCount must not reach the
    // index.
    if (old >= 1 && old <= fnCount) ws.front.fnUsed[old - 1] = 0;
    unsigned code = old;
    // Codes only rise, and passing fnAcc2 gives fnNone, which breaks the loop, so the search ends
    // even when all other functions are taken.
    for (;;) {
        ++code;
        if (code > fnAcc2) code = fnNone;
        else if (code > fnLcdInvert && code < fnAcc1) code = fnAcc1;
        if (code == old) code = fnNone;   // a full round ends at None
        if (code == fnNone) break;
        if (code == fnEmergency && k >= 4) continue;   // not on [A]..[D]
        // Group step keys, group positions of the toggle and a rotary switch in group mode exclude
        // one another; nextToggleFunction() makes the matching check from its side.
        if ((code == fnGroupUp || code == fnGroupDown) && (ws.front.rotary || ws.front.groupSelectUsed())) continue;
        if (code == fnAcc1 && k <= 1) continue;         // not on [Monitor], [Lamp]
        // ACC 1 and ACC 2 only where saving keeps them on the key.
        if ((code == fnAcc1 || code == fnAcc2) && !FrontParams::accAllowed(ws.option, ws.misc)) continue;
        if (ws.front.fnUsed[code - 1]) continue;
        ws.front.fnUsed[code - 1] = 1;
        break;
    }
    ws.front.keyCode[k] = uint8_t(code);
}

void FrontScreen::nextToggleFunction(int t) {
    const unsigned old = ws.front.toggleFn[t];
    if (old >= 1 && old <= std::size(toggArray)) ws.front.fnUsed[toggArray[old - 1]] = 0;
    unsigned value = old;
    for (;;) {
        // From 12 the next value is 13, above the last one offered, so it becomes 0. A stored 13
        // goes to 14 and ends at 0 too.
        ++value;
        if (value > lastToggleValue) value = 0;
        if (value == old) value = 0;
        if (value == 0) break;
        if (value >= toggleGroup1 && value <= toggleGroup3 && (ws.front.rotary || ws.front.groupStepUsed())) continue;
        uint8_t& used = ws.front.fnUsed[toggArray[value - 1]];
        if (used) continue;
        used = 1;
        break;
    }
    ws.front.toggleFn[t] = uint8_t(value);
}

void FrontScreen::editKeyFunction() {
    auto act = [this](int item) {
        // Items 1 to 8 become keys 0 to 7; item 9 becomes 9 - 8 - 1 = 0, the first toggle
        // position.
        if (item <= keyCount) nextKeyFunction(item - 1);
        else nextToggleFunction(item - keyCount - 1);
        ws.dataEdited = 1;
    };
    keyScreen().run({5, 20, "Key Function", nullptr, 129, false}, act, [this](int i) { genKeyMenu(i); });
}
