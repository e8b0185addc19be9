#include "params/mkt.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "tui/screen.h"
#include "channels/editor.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "core/signal.h"

#include <cstring>


void MarketingScreen::dispParams() {
    hdrPrintf(3, 12, "%-8s", ws.mkt.serialNo);
    if (ws.mkt.swVersion[0] == '0')
        hdrPrintf(6, 12, "%-s", ws.mkt.swVersion + 1);
    else
        hdrPrintf(6, 12, "%-s ", ws.mkt.swVersion);
}

// The "Marketing Parameters" screen. The serial number is shown but can
// never be chosen, whatever the privilege.

namespace {
const ParamItem mktItems[] = {
    {"Market Application", 'M', 0, "Dealer Use Only (for information only)", nullptr},
    {"Serial Number", 'S', 0, "Serial Number (Programmed by Manufacturer)", nullptr},
};
constexpr int mktRow = 6, mktCol = 20;
zBitVec16 mktAllowed(0x0001);   // for either privilege

ParamScreen& mktMenu() {
    static ParamScreen s(mktItems, 2, 36, 20, 73);
    return s;
}
} // namespace

void MarketingScreen::genMenu(int item) {
    ParamScreen& s = mktMenu();
    if (item == 1) s.setValue(1, "%-4d", ws.mkt.marketNumber);
    else if (item == 2) s.setValue(2, "%-8s", ws.mkt.serialNo);
}

void MarketingScreen::edit() {
    ParamScreen& s = mktMenu();
    auto act = [&](int item) {
        if (item != 1) return;
        int entry = ws.mkt.marketNumber;
        platform::video().attr = (uint8_t)menu1_atr[4];
        Number_editor ed(4, 0);
        // A number read from nibbles above 9 stays as it was read unless
        // the user enters one: leaving the field with Esc changes nothing.
        if (ed.edit(s.valueRow(mktRow, 1), s.valueColumn(mktCol), &entry, 0) != 0) ws.mkt.setMarketNumber(entry);
        ws.dataEdited = 1;
    };
    s.run({mktRow, mktCol, "Marketing Parameters", &mktAllowed, 159, false},
          act, [this](int i) { genMenu(i); });
}
