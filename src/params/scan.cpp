#include "params/scan.h"

#include "tui/colours.h"
#include "core/session.h"
#include "core/channel.h"
#include "channels/editor.h"
#include "core/layout.h"
#include "core/personality.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "tui/feedback.h"

ScanScreen scanScreen;

// The "Scan Parameters" screen.

namespace {
const ParamItem scanItems[] = {
    {"Dual Watch Timer", 'D', 0, "Time interval to check carrier at PRI channel", "0.5 ... 3 Secs"},
    {"Scan Resume Time 1", 'S', 0, "Time spent checking for carrier per channel before resume scan", ".25..14 Secs"},
    {"Scan Resume Time 2", 'T', 12, "Time spent checking for carrier per channel before resume scan", "2..60 Secs"},
    {"Home Channel Scan", 'H', 0, "Enable/Disable Home Channel scan", "<RETURN>"},
    {"HOme Channel", 'O', 1, "Specify Home Channel", "1 .. 200"},
    {"Talk Back", 'B', 5, "Radio will transpond after calling radio stops transmitting", "<RETURN>"},
    {"Revert Channel", 'R', 0, "Channel to revert to when PTT is pressed during scanning", "<RETURN>"},
    {"Scan Edit", 'E', 5, "Allow user to select scan channel by using radio button", "<RETURN>"},
    {"SCan Beep", 'C', 1, "Enable/Disable Beep when radio enters into scan mode", "<RETURN>"},
    {"PRI Beep", 'P', 0, "Enable/Disable Beep when radio stays at PRI channel", "<RETURN>"},
};
constexpr int scanRow = 4, scanCol = 20;

ParamScreen& scanMenu() {
    static ParamScreen s(scanItems, 10, 39, 20, 75);
    return s;
}
} // namespace

void ScanScreen::genMenu(int item) {
    ParamScreen& s = scanMenu();
    switch (item) {
    case 1: s.setValue(1, "%s msecs", dwText(scan.dwTimer)); break;
    case 2: s.setValue(2, "%s Secs", layout::nameOf(scan1Tab, scan.resume1, "?")); break;
    case 3: s.setValue(3, "%s Secs", layout::nameOf(scan2Tab, scan.resume2, "?")); break;
    case 4: s.setValue(4, "%s", disEnStr[scan.homeScan & 1]); break;
    case 5: s.setValue(5, "%-3d (Group %-2d)", scan.homeChannel, scan.homeGroup); break;
    case 6: s.setValue(6, "%s", disEnStr[scan.talkBack & 1]); break;
    case 7: s.setValue(7, "%s", layout::nameOf(revertCh, scan.revert, "Unknown")); break;
    case 8: s.setValue(8, "%s", disEnStr[scan.scanEdit & 1]); break;
    case 9: s.setValue(9, "%s", disEnStr[scan.scanBeep & 1]); break;
    case 10: s.setValue(10, "%s", disEnStr[scan.priBeep & 1]); break;
    default: break;
    }
}

void ScanScreen::edit() {
    // The group sizes may have changed since the home channel was set: show
    // the channel and group the radio will get.
    scan.fitHome(channels);
    ParamScreen& s = scanMenu();
    auto act = [&](int item) {
        dataEdited = 1;
        switch (item) {
        case 1: scan.dwTimer = stepValue(scan.dwTimer, 10); break;
        case 2: scan.resume1 = stepValue(scan.resume1, 15); break;
        case 3: scan.resume2 = stepValue(scan.resume2, 15); break;
        case 4: scan.homeScan = toggleValue(scan.homeScan); break;
        case 5: {
            int entry = scan.homeChannel;
            platform::video().attr = (uint8_t)menu1_atr[4];
            Number_editor ed(3, 0);
            ed.edit(s.valueRow(scanRow, 5), s.valueColumn(scanCol), &entry, 0);
            if (!scan.setHomeChannel(channels, entry)) chirp();
            break;
        }
        case 6: scan.talkBack = toggleValue(scan.talkBack); break;
        case 7: scan.revert = stepValue(scan.revert, 3); break;
        case 8: scan.scanEdit = toggleValue(scan.scanEdit); break;
        case 9: scan.scanBeep = toggleValue(scan.scanBeep); break;
        case 10: scan.priBeep = toggleValue(scan.priBeep); break;
        default: break;
        }
    };
    s.run({scanRow, scanCol, "Scan Parameters", nullptr, 89, false}, act, [this](int i) { genMenu(i); });
}
