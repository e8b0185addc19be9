#include "params/front.h"

#include "tui/colours.h"
#include "core/session.h"
#include "core/channel.h"
#include "core/personality.h"
#include "core/misc.h"
#include "core/option.h"
#include "params/pscreen.h"
#include "tui/feedback.h"
#include "tui/notice.h"

FrontScreen frontScreen;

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

ParamScreen& frontMenu() {
    static ParamScreen s(frontItems, 6, 29, 20, 73);
    return s;
}
} // namespace

void FrontScreen::genMenu(int item) {
    ParamScreen& s = frontMenu();
    switch (item) {
    case 1: s.setValue(1, "%s", disEnStr[front.setModeOff ? 0 : 1]); break;
    case 2: s.setValue(2, "%s", rotswStr[front.rotary & 1]); break;
    case 3: s.setValue(3, "%s", offOnStr[front.pttLock & 1]); break;
    case 4: s.setValue(4, "%s", offOnStr[front.dialLock & 1]); break;
    case 5: s.setValue(5, "%s", offOnStr[front.keyLock & 1]); break;
    case 6: s.setValue(6, "%s", keyHoldStr[front.keyHold & 3]); break;
    default: break;
    }
}

void FrontScreen::edit() {
    auto act = [](int item) {
        switch (item) {
        case 1: front.setModeOff = toggleValue(front.setModeOff); break;
        case 2:
            // Group mode of the rotary switch cannot go with keys that
            // step or choose groups.
            if (front.rotary == 0 && (front.groupStepUsed() || front.groupSelectUsed())) {
                chirp();
                return;
            }
            front.rotary = toggleValue(front.rotary);
            break;
        case 3: front.pttLock = toggleValue(front.pttLock); break;
        case 4: front.dialLock = toggleValue(front.dialLock); break;
        case 5: front.keyLock = toggleValue(front.keyLock); break;
        case 6: front.keyHold = stepValue(front.keyHold, 3); break;
        default: return;
        }
        dataEdited = 1;
    };
    frontMenu().run({7, 20, "Front Panel", nullptr, 119, false}, act, [this](int i) { genMenu(i); });
}

void FrontScreen::checkPri() {
    bool dualWatch = false;
    for (uint8_t k : front.keyCode) dualWatch = dualWatch || k == fnDualWatch;
    for (uint8_t t : front.toggleFn) dualWatch = dualWatch || t == toggleDualWatch;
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
