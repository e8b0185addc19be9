/*
 * Runs the menu for the scan timers, the home channel and the scan switches. edit first fits the
 * home channel to the present channel groups, then lets ParamScreen::run call its action for the
 * chosen item and genMenu for the new text. Timers and the revert channel step through indexes,
 * switches flip between 0 and 1, and the home channel alone is typed in and checked against the
 * channel data.
 */
#include "params/scan.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "core/channel.h"
#include "channels/editor.h"
#include "core/layout.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "tui/feedback.h"


// The "Scan Parameters" screen.

namespace {
// Row order gives the item numbers 1 to 10 that genMenu, the action in edit and the help topics
// share.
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
    // Values start at column 20 of 39, which leaves 19 characters. The longest fixed layout, "200
    // (Group 10)", needs 14.
    static ParamScreen s(scanItems, 10, 39, 20, 75);
    return s;
}
} // namespace

void ScanScreen::genMenu(int item) {
    ParamScreen& s = scanMenu();
    switch (item) {
    case 1: s.setValue(1, "%s msecs", dwText(ws.scan.dwTimer)); break;
    case 2: s.setValue(2, "%s Secs", layout::nameOf(scan1Tab, ws.scan.resume1, "?")); break;
    case 3: s.setValue(3, "%s Secs", layout::nameOf(scan2Tab, ws.scan.resume2, "?")); break;
    case 4: s.setValue(4, "%s", disEnStr[ws.scan.homeScan & 1]); break;
    // The group is shown beside the channel but has no item of its own; it cannot be edited here.
    case 5: s.setValue(5, "%-3d (Group %-2d)", ws.scan.homeChannel, ws.scan.homeGroup); break;
    case 6: s.setValue(6, "%s", disEnStr[ws.scan.talkBack & 1]); break;
    case 7: s.setValue(7, "%s", layout::nameOf(revertCh, ws.scan.revert, "Unknown")); break;
    case 8: s.setValue(8, "%s", disEnStr[ws.scan.scanEdit & 1]); break;
    case 9: s.setValue(9, "%s", disEnStr[ws.scan.scanBeep & 1]); break;
    case 10: s.setValue(10, "%s", disEnStr[ws.scan.priBeep & 1]); break;
    default: break;
    }
}

void ScanScreen::edit() {
    // The group sizes may have changed since the home channel was set: show
    // the channel and group the radio will get.
    ws.scan.fitHome(ws.channels);
    ParamScreen& s = scanMenu();
    auto act = [&](int item) {
        // run passes on only items 1 to 10, so each call is a real choice and the mark can be set
        // ahead of the switch.
        ws.dataEdited = 1;
        switch (item) {
        // The timers store an index, not a time: 10 is the last of eleven settings and the next
        // step returns to 0. The two resume times have sixteen each, 0 to 15.
        case 1: ws.scan.dwTimer = stepValue(ws.scan.dwTimer, 10); break;
        case 2: ws.scan.resume1 = stepValue(ws.scan.resume1, 15); break;
        case 3: ws.scan.resume2 = stepValue(ws.scan.resume2, 15); break;
        case 4: ws.scan.homeScan = toggleValue(ws.scan.homeScan); break;
        case 5: {
            // The number is typed into a copy, so the field changes only through setHomeChannel,
            // which also gets the channel data.
            int entry = ws.scan.homeChannel;
            platform::video().attr = (uint8_t)menu1_atr[4];
            Number_editor ed(3, 0);
            ed.edit(s.valueRow(scanRow, 5), s.valueColumn(scanCol), &entry, 0);
            // A refused entry only sounds the chirp. run calls genMenu(5) afterwards either way,
            // so the screen shows what the scan block holds and not what was typed.
            if (!ws.scan.setHomeChannel(ws.channels, entry)) chirp();
            break;
        }
        case 6: ws.scan.talkBack = toggleValue(ws.scan.talkBack); break;
        case 7: ws.scan.revert = stepValue(ws.scan.revert, 3); break;
        case 8: ws.scan.scanEdit = toggleValue(ws.scan.scanEdit); break;
        case 9: ws.scan.scanBeep = toggleValue(ws.scan.scanBeep); break;
        case 10: ws.scan.priBeep = toggleValue(ws.scan.priBeep); break;
        default: break;
        }
    };
    // Topics are 89 + item, 90 to 99. The "Power Saving" topics start at 100, so an eleventh item
    // here would run into them.
    s.run({scanRow, scanCol, "Scan Parameters", nullptr, 89, false}, act, [this](int i) { genMenu(i); });
}
