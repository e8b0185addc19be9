/*
 * Edits six front panel settings and warns when dual watch is assigned but no group has priority.
 * edit() changes the field behind the chosen item, and genMenu() turns the same field into the
 * text of the same item number. A refused change leaves both the field and the edited mark as they
 * were. checkPri() stands apart: it changes no setting and just reads the key and toggle
 * assignments and the group priorities.
 */
#include "params/front.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "core/channel.h"
#include "core/misc.h"
#include "core/option.h"
#include "params/pscreen.h"
#include "tui/feedback.h"
#include "tui/notice.h"


// The "Front Panel" screen.

namespace {
// Dual watch as the value of a toggle position. Keys have their own code for it, fnDualWatch, so
// checkPri() has to look through both lists.
constexpr uint8_t toggleDualWatch = 2;

const ParamItem frontItems[] = {
    {"Set Mode", 'M', 4, "Disable / Enable Set mode", "<RETURN>"},
    {"Rotary Switch Mode", 'R', 0, "Select Rotary Switch mode (Channel/Group)", "<RETURN>"},
    {"PTT Lock", 'P', 0, "Disable / Enable PTT Button", "<RETURN>"},
    {"Dial Lock", 'L', 5, "Disable / Enable Dial function", "<RETURN>"},
    {"Key Lock", 'K', 0, "Disable / Enable Key Buttons", "<RETURN>"},
    {"Key Holding Time", 'H', 4, "Amount of time required to press the key to have action taken", "<RETURN>"},
};

ParamScreen& frontMenu() {
    static ParamScreen s(frontItems, 6, 29, 20, 73);
    return s;
}
} // namespace

void FrontScreen::genMenu(int item) {
    ParamScreen& s = frontMenu();
    switch (item) {
    // The field says "off", so the index is turned round: setModeOff 1 picks entry 0.
    case 1: s.setValue(1, "%s", disEnStr[ws.front.setModeOff ? 0 : 1]); break;
    case 2: s.setValue(2, "%s", rotswStr[ws.front.rotary & 1]); break;
    case 3: s.setValue(3, "%s", offOnStr[ws.front.pttLock & 1]); break;
    case 4: s.setValue(4, "%s", offOnStr[ws.front.dialLock & 1]); break;
    case 5: s.setValue(5, "%s", offOnStr[ws.front.keyLock & 1]); break;
    // The mask keeps the index within 0 to 3: a stored 5 would read entry 1.
    case 6: s.setValue(6, "%s", keyHoldStr[ws.front.keyHold & 3]); break;
    default: break;
    }
}

void FrontScreen::edit() {
    auto act = [this](int item) {
        switch (item) {
        case 1: ws.front.setModeOff = toggleValue(ws.front.setModeOff); break;
        case 2:
            // Group mode of the rotary switch cannot go with keys that
            // step or choose groups.
            if (ws.front.rotary == 0 && (ws.front.groupStepUsed() || ws.front.groupSelectUsed())) {
                // Only the step away from 0 is refused, so a rotary switch already in group mode
                // can still be set back. Returning here skips the edited mark below.
                chirp();
                return;
            }
            ws.front.rotary = toggleValue(ws.front.rotary);
            break;
        case 3: ws.front.pttLock = toggleValue(ws.front.pttLock); break;
        case 4: ws.front.dialLock = toggleValue(ws.front.dialLock); break;
        case 5: ws.front.keyLock = toggleValue(ws.front.keyLock); break;
        case 6: ws.front.keyHold = stepValue(ws.front.keyHold, 3); break;
        default: return;
        }
        ws.dataEdited = 1;
    };
    frontMenu().run({7, 20, "Front Panel", nullptr, 119, false}, act, [this](int i) { genMenu(i); });
}

void FrontScreen::checkPri() {
    bool dualWatch = false;
    for (uint8_t k : ws.front.keyCode) dualWatch = dualWatch || k == fnDualWatch;
    for (uint8_t t : ws.front.toggleFn) dualWatch = dualWatch || t == toggleDualWatch;
    if (!dualWatch) return;
    // One group with priority is enough to stay quiet; the warning comes after all maxGroups
    // entries prove to be 0.
    for (int g = 0; g < maxGroups; ++g)
        if (ws.channels.groupPriority[g]) return;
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
