/*
 * Runs the main screen as an event loop around one frame. The menu bar sees each event first; what
 * it ignores goes to the channel list, and a chosen item comes back as a code that is dispatched
 * to a screen, a file command or the radio link. The menus are picked when the frame is built, so
 * some commands end the frame with Rebuild, and the caller has to call again on a 0 result. The
 * start steps run before the first frame only.
 */
#include "app/qm57.h"

#include "app/config.h"
#include "app/configure.h"
#include "tui/criterr.h"
#include "app/globals.h"
#include "app/params.h"
#include "app/screen.h"
#include "app/startup.h"
#include "channels/chan_ev.h"
#include "channels/chanaloc.h"
#include "channels/channel.h"
#include "help/help.h"
#include "params/emergen.h"
#include "params/front.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/mkt.h"
#include "params/option.h"
#include "params/scan.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "radio/dump.h"
#include "radio/filecmd.h"
#include "radio/files.h"
#include "radio/link.h"
#include "core/workspace.h"
#include "report/prnt.h"
#include "signal/signal.h"
#include "tui/eq.h"
#include "tui/notice.h"
#include "tui/rtc.h"
#include "tui/ztui.h"

const char* const statusText =
    " F1 for Help   F2 for Next Group   F3 for DCS Complement   F10 for Menus";

namespace {

struct HelpRange {
    int first, last, topic;
};
// Help requests on menu items; the topic of a range grows with the item.
const HelpRange helpTopics[] = {
    {0x181, 0x181, 2}, {0x182, 0x182, 3}, {0x184, 0x184, 4},   {0x186, 0x186, 5},
    {0x281, 0x289, 7}, {0x381, 0x386, 20}, {0x581, 0x581, 30}, {0x582, 0x582, 31},
    {0x681, 0x686, 40},
};

void hideCursor() { platform::video().setCursor(25, 0); }
void showCursor(Screens& s) { s.channelsScreen.updateCursor(); }

// Labels are written once per frame; dispParams later prints the values beside them, such as File
// at row 4, column 55 with its value at column 66.
void writeLabels() {
    platform::Video& v = platform::video();
    v.attr = (uint8_t)main_atr[2];
    hdrPrintf(2, 24, "QM57 for ZR-560 -- v %s%s", QM57_VERSION, QM57_MARKET);
    v.attr = (uint8_t)main_atr[1];
    static const char* const labels[4][3] = {
        {"Serial No", "CH Step", "Privilege"},
        {"Clock Index", "First IF", "File"},
        {"Freq Band", "Ref XTAL", "COM Port"},
        {"SW Version", "Split", "Printer"},
    };
    static const int cols[3] = {0, 28, 55};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) hdrPrintf(3 + r, cols[c], "%s", labels[r][c]);
}

// dispatch answers Stay or Rebuild; Quit arises in runFrame itself, from the quit check.
enum Outcome { Stay, Rebuild, Quit };

// The quit check: leaves at once when nothing changed since the last save
// or load, otherwise asks.
bool quitConfirmed(Screens& s) {
    if (!s.ws.dataEdited) return true;
    s.channelsScreen.updateCursor();
    zDecision d(8, 25, "Data changed,\nQuit without saving?", warning_atr, 0);
    return d.choice() != 0;
}

// Carries out one menu command; Rebuild when the frame must be built anew.
Outcome dispatch(Screens& s, int code) {
    // The high byte is the pull-down and the low byte the item, both counted from 1 with
    // separators included: 0x106 is the sixth line of Files, Configure.
    switch (code) {
    case 0x101: return discLoad(s.ws, s.channelsScreen) ? Rebuild : Stay;
    case 0x102: discSave(s.ws); break;
    case 0x104: printOut(s.ws); break;
    case 0x106:
        if (configure(s.ws) == 1) return Rebuild;
        break;
    case 0x201:
        // Cleared first, so that a mark left by an earlier visit is not taken for a band change.
        s.ws.bandXchg = 0;
        s.hardwareScreen.edit();
        // The hardware screen sets bandXchg when the user changed the band;
        // currFile then names that band's default file.
        if (s.ws.bandXchg) {
            if (discRead(s.ws, s.ws.currFile) == DataFileResult::Read) {
                // extractImage puts the view on channel 1; initGroup must follow to fit it to the
                // current group before the title and the rows are drawn.
                s.channelsScreen.extractImage();
                s.channelsScreen.initGroup();
                s.channelsScreen.title();
            } else {
                s.ws.currFile = "            ";
            }
        }
        s.channelsScreen.drawMainPage();
        break;
    case 0x202:   // a dealer with a sub CPU fitted gets the short form
        if ((s.ws.privilege == 0 && s.ws.option.subCpu != cpuNone ? s.optionScreen.edit_d() : s.optionScreen.edit()) != 0) return Rebuild;
        break;
    case 0x203: s.scanScreen.edit(); break;
    case 0x204: s.miscScreen.psedit(); break;
    case 0x205:
        s.frontScreen.edit();
        s.frontScreen.checkPri();
        break;
    case 0x206: s.frontScreen.editKeyFunction(); break;
    case 0x207: s.emergenScreen.edit(); break;
    case 0x208: s.mktScreen.edit(); break;
    case 0x209: s.miscScreen.edit(); break;
    case 0x301: s.signalScreen.editAni(); break;
    case 0x302: s.signalScreen.editDtmf(); break;
    case 0x303: s.signalScreen.editDtmfC(); break;
    case 0x304: s.signalScreen.editPage(); break;
    case 0x305: s.signalScreen.edit2tone(); break;
    case 0x306: s.signalScreen.edit2toneCd(); break;
    case 0x401: help.display(500); break;
    case 0x402: showAbout(); break;
    case 0x501:
        // Data read with cpuChange at 0 keeps the present frame and its menus.
        if (upload(s.ws, s.channelsScreen) != UploadResult::NotRead && s.ws.cpuChange) return Rebuild;
        break;
    case 0x502: download(s.ws); break;
    case 0x601: s.channelsScreen.editGroup(); break;
    case 0x602: s.channelsScreen.editGroupTag(); break;
    case 0x603: longFlagList(s.ws.channels) ? s.channelsScreen.editTxClk() : s.channelsScreen.editSTxClk(); break;
    case 0x604: longFlagList(s.ws.channels) ? s.channelsScreen.editRxClk() : s.channelsScreen.editSRxClk(); break;
    case 0x605: longFlagList(s.ws.channels) ? s.channelsScreen.editOptClk() : s.channelsScreen.editSOptClk(); break;
    case 0x606: longFlagList(s.ws.channels) ? s.channelsScreen.editKarn() : s.channelsScreen.editSKarn(); break;
    default: break;   // separators, items chosen with Space
    }
    return Stay;
}

} // namespace

// The item's offset in its range is added to the range's first topic: 0x283 gives 7 + 2 = 9. A
// separator such as 0x183 is in no range and gives -1.
int menuHelpTopic(int code) {
    for (const HelpRange& h : helpTopics)
        if (code >= h.first && code <= h.last) return h.topic + (code - h.first);
    return -1;
}

void showAbout() {
    zNotice n(6, 18, warning_atr,
              "           QM57 for ZR-560\n"
              "     Programming tool  v 1.20(USA)\n"
              "\n"
              "  Dealer and factory programming of the\n"
              "    ZR-560 portable FM transceiver\n"
              "\n"
              "   QM57 development team, all rights\n"
              "  reserved. Press any key to continue.",
              1);
    n.wait();
}


namespace {

// An event the menu bar did not take: the main screen's own keys, then the
// channel list. True when the user has quit.
bool listEvent(Screens& s, zEvent& ev, int buttons, int& redraw) {
    // Read by the next tui.source call; a plain mouse movement is the one event here that sets it
    // to 0.
    redraw = 1;
    if (ev.type != KEY_EVENT) {
        if (ev.type == MOUSE_EVENT && ev.code == MOUSE_MOVE) redraw = 0;
        // The scroll bar gets the event first; the list sees just what the bar ignored or
        // cancelled.
        int r = s.channelsScreen.scroll(ev, buttons);
        if (r == IGNORED || r == CANCELLED) s.channelsScreen.process_event(ev);
        return false;
    }
    switch ((uint16_t)ev.code) {
    case platform::keys::F1: s.channelsScreen.help(); break;
    case platform::keys::F2: s.channelsScreen.incGroup(); break;
    case platform::keys::ShiftF9: dumpData(s.ws); break;
    case platform::keys::CtrlF1:
        if (quitConfirmed(s)) return true;
        dispParams(s);
        break;
    default: s.channelsScreen.process_event(ev); break;
    }
    return false;
}

// The frame and its event loop: Quit or Rebuild.
Outcome runFrame(Screens& s) {
    // Must precede title(), which then drops the scroll bar of the former frame and makes a new
    // one.
    reset_vsb = 1;
    // The menu description is chosen once per frame, so a changed sub CPU reaches the menus
    // through a new frame.
    zTUI tui(scr_spec, msg_spec, menuSpecFor(s.ws.option.subCpu), statusText, nullptr, nullptr);
    zEvent ev(NO_EVENT, 0, 0, 0, 0);
    int redraw = 1;
    hideCursor();
    zRTClock clock(0, 70, (uint8_t)menu1_atr[1]);

    writeLabels();
    // initGroup sets the channel bounds from which the scroll bar and the rows are computed, so it
    // goes first.
    s.channelsScreen.initGroup();
    s.channelsScreen.title();
    s.channelsScreen.drawMainPage();
    dispParams(s);
    zEQ.showmouse();   // the start steps hid it until the screen was drawn

    for (;;) {
        showCursor(s);
        int buttons = 0;
        int r = tui.source(ev, buttons, redraw);
        if (r == IGNORED) {
            if (listEvent(s, ev, buttons, redraw)) return Quit;
            continue;
        }
        if (r < 0) continue;   // Ctrl-Break, a closed pull-down, a scroll bar
        // Bit 0x80 marks a help request: 0x184 is help on item 0x104, Print, and leads to topic 4.
        if (r & 0x80) {        // F1 on a menu item
            int topic = menuHelpTopic(r);
            if (topic >= 0) help.display(topic);
            continue;
        }
        hideCursor();
        if (dispatch(s, r) == Rebuild) {
            if (r != 0x106) s.ws.cpuChange = 0;   // a new configuration keeps it
            return Rebuild;
        }
        // EXit passes through dispatch with Stay and is decided here; a refusal falls through to
        // the normal refresh.
        if (r == 0x108 && quitConfirmed(s)) return Quit;
        dispParams(s);
        redraw = 1;
    }
}

} // namespace

// The error handler goes in ahead of the start steps, so it is in place while the start file is
// read. oneTimeStart clears firstRun, so a rebuilt frame does not load that file again.
int qm57(Screens& s) {
    zCEHandler ceh(crit_err_handler);
    if (firstRun) oneTimeStart(s.ws, s.channelsScreen);
    Outcome o = runFrame(s);
    ceh.previous();
    return o == Quit ? 1 : 0;
}
