/*
 * Shows the channels of one group as a scrolling table and edits them in place. Keys and mouse
 * clicks either move the cursor or reach edit, which changes the field under the cursor column in
 * the workspace; the row is then drawn again from the channel itself. firstChan, lastChan and
 * topChan are channel numbers from 1, while cursorChan is an index from 0, hence the many
 * cursorChan + 1. initGroup has to run after the group or the data changes, since drawing, paging
 * and the scroll bar work from its bounds.
 */
#include "channels/chan_ev.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "help/help.h"
#include "core/freqentry.h"
#include "core/hardware.h"
#include "core/misc.h"
#include "core/option.h"
#include "platform/backend.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "tui/feedback.h"
#include "core/signal.h"
#include "tui/bitvec.h"
#include "tui/bmenu.h"
#include "tui/eq.h"
#include "tui/menu.h"
#include "tui/notice.h"
#include "tui/scroll.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace keys = platform::keys;

// Set to 1 by the main screen for a new frame; title() puts it back to 0 once the old bar is
// dropped.
short reset_vsb = 0;

namespace {

// A table entry, or a marker for an index the table does not have.
const char* entry(const char* const* tab, unsigned n, unsigned i, const char* unknown) {
    // A two-bit field can hold 3 where the table has 3 entries; the marker is shown instead of
    // reading past its end.
    return i < n ? tab[i] : unknown;
}

void putText(int row, int col, const char* s, uint8_t attr) {
    platform::Video& v = platform::video();
    zEQ.hidemouse();
    for (; *s; ++s, ++col) v.put(row, col, (unsigned char)*s, attr);
    zEQ.showmouse();
}

bool isStep(const zEvent& ev) {
    return (ev.type == KEY_EVENT && (uint16_t)ev.code == keys::Space) ||
           (ev.type == MOUSE_EVENT && ev.code == RIGHT_DOWN);
}

void beep1800() { platform::backend().beep(1800, 100); }

} // namespace

// The widths here must agree with the column starts in init: the number and its blank take 4
// cells, so Pri starts at 4, the tag at 8 and the receive frequency at 17.
std::string channelRowText(const Personality& p, int group, const Channel& ch, int n) {
    char buf[128];
    int len = std::snprintf(buf, sizeof buf, "%3d %s%s%-8.8s %9.5f ", n,
                            p.channels.groupPriority[group] == n ? "P " : "- ",
                            (ch.modeBits & 0x08) ? "N " : "W ", ch.tag, ch.rxFreq);
    if (ch.modeBits & 0x20) len += std::snprintf(buf + len, sizeof buf - len, "---.----- ");
    else len += std::snprintf(buf + len, sizeof buf - len, "%9.5f ", ch.txFreq);

    // The low 7 bits are the tone index; bit 7 is a separate switch, shown below as a tick.
    const char* dec = toneText(ch.subAudio, ch.decTone & 0x7F);
    const char* enc = toneText(ch.subAudio, ch.encTone & 0x7F);
    const char* fmt = ch.subAudio == subCtcss ? "CTCSS %s %s "
                      : ch.subAudio == subDcs ? "DCS     %s   %s "
                                              : "----- ----- ----- ";
    len += std::snprintf(buf + len, sizeof buf - len, fmt, dec, enc);

    // The low three bits are the size, bit 3 the minus sign: 0x0B prints -3. Size 0 prints without
    // a sign, so 0x08 and 0x00 look alike.
    int sq = ch.tuning[1] & 0x0F, mag = sq & 7;
    len += std::snprintf(buf + len, sizeof buf - len, "%s %s %s %s %s %s %c%d %s %s %s ",
                         tickStr[ch.decTone >> 7], tickStr[ch.encTone >> 7],
                         pwrStr[(ch.modeBits >> 2) & 1], entry(pwrLoStr, 3, ch.modeBits & 3, "L?"),
                         scanStr[(ch.status >> 4) & 3], tickStr[(ch.optionBits >> 2) & 1],
                         mag == 0 ? ' ' : ((sq & 8) ? '-' : '+'), mag, tickStr[ch.signalBits >> 7],
                         tickStr[(ch.modeBits >> 4) & 1], entry(lockStr, 3, ch.optionBits & 3, "??"));
    // Code 10 prints as 0 and 11 to 15 as a question mark. Without a sub CPU and with dtmfReceiver
    // at 1 the row shows a dash whatever code is stored.
    int code = ch.signalBits & 0x0F;
    char sig = '-';
    if (code != 0 && !(p.option.subCpu == cpuNone && p.option.dtmfReceiver == 1))
        sig = code == 10 ? '0' : code < 10 ? char('0' + code) : '?';
    len += std::snprintf(buf + len, sizeof buf - len, "%c", sig);
    std::string row(buf, len > 0 ? size_t(len) : 0);
    // Pads or cuts to 79 cells, which leaves column 79 to the scroll bar.
    row.resize(79, ' ');
    return row;
}

// ---- Channel: drawing and the row editor -------------------------------

void ChannelsScreen::drawChan(Channel& c) {
    platform::Video& v = platform::video();
    // The number comes from the address, so c has to be the element in ws.channels itself, never a
    // copy.
    int n = int(&c - ws.channels.channel) + 1;
    uint8_t a = (uint8_t)((c.status & statusEnabled) ? channel_atr[1] : channel_atr[3]);
    putText(v.writeRow, v.writeCol, channelRowText(ws, currGroup, c, n).c_str(), a);
}

namespace {

// Steps a two-bit level 0 -> 1 -> 2 -> 0; a value with bit 1 set goes to 0.
unsigned char nextLevel(unsigned char bits) { return (bits & 2) ? 0 : (unsigned char)(bits + 1); }

// The signalling code after c, skipping empty paging slots; c itself when
// no other code is defined.
int nextSignalCode(const Personality& p, int c) {
    if (c >= 10) return 0;
    int n = c + 1;
    // Slot n - 1 belongs to code n; an empty one starts with 0 for two-tone but with a dash for
    // paging. From 2, with codes 3 and 4 empty and 5 filled, the result is 5; with nothing left it
    // is 0.
    if (p.option.subCpu == cpuTwoTone) {
        while (n <= 10 && p.signalling.pageCode[n - 1][0] == 0) ++n;
    } else if (p.option.subCpu != cpuSubsig) {
        while (n <= 10 && p.signalling.pageCode[n - 1][0] == '-') ++n;
    }
    return n > 10 ? 0 : n;
}

// A new transmit frequency: onto the band and the grid, its step code, the
// TX clock shift (VHF only) and the fine-tuning values.
void checkTx(const Personality& p, Channel& c) {
    core::enterFrequency(c, core::FreqSide::Tx, c.txFreq, p.hardware, p.channels);
}

int enterTx(const Personality& p, Channel& c, int row, int col, int key) {
    Freq_editor ed(9, 0);
    int r = ed.edit(row, col, &c.txFreq, key);
    // Runs whatever the editor returned, so the stored value goes through the band and grid step
    // after Esc too.
    checkTx(p, c);
    return r;
}

// Receive entry: the channel is enabled, and the transmit frequency
// follows the receive frequency by the default split, also after Esc.
int enterRx(const Personality& p, Channel& c, int row, int col, int key) {
    c.status |= statusEnabled;
    Freq_editor ed(9, 0);
    int r = ed.edit(row, col, &c.rxFreq, key);
    core::enterFrequency(c, core::FreqSide::Rx, c.rxFreq, p.hardware, p.channels, &p.misc.defaultSplit);
    return r;
}

// The tone list of the decode or encode column.
void chooseTone(Channel& c, bool decode) {
    uint8_t& tone = decode ? c.decTone : c.encTone;
    bool dcs = c.subAudio == subDcs;
    int count = toneCount(c.subAudio);
    // An index beyond the present table goes to 0; bit 7 is kept here and in the stores below.
    if ((tone & 0x7F) >= count) tone &= 0x80;
    static const zMenuData ctcssData = {ctcssCount, ctcssTab, nullptr, nullptr};
    static const zMenuData dcsData = {dcsCount, dcsTab, nullptr, nullptr};
    // Every tone and every code can be chosen, the last DCS code included.
    zBitVecX allowed(dcsCount);
    for (unsigned i = 0; i < allowed.size(); ++i) allowed.set(i);
    int r;
    {
        BigMenu list(9, decode ? 45 : 50, dcs ? 12 : 10, menu3_atr, &allowed,
                     dcs ? &dcsData : &ctcssData, nullptr, nullptr, 0);
        list.title(dcs ? "DCS" : "CTCSS");
        r = list.select((tone & 0x7F) + 1);
    }
    if (r < 1 || r > count) return;
    tone = (uint8_t)((tone & 0x80) | (r - 1));
    // A decode choice also fills an encode tone still at index 0; one already chosen is kept.
    if (decode && (c.encTone & 0x7F) == 0) c.encTone = (uint8_t)((c.encTone & 0x80) | (r - 1));
}

} // namespace

// Changes the field in column cursorCol and marks the data as edited on every call. The result is
// 1 except in the frequency columns, which pass on the editor's code; 2 and 3 make the callers
// move the cursor up or down. The row is not redrawn here, so callers use dispOneChan afterwards.
int ChannelsScreen::edit(Channel& c, zEvent& ev) {
    ws.dataEdited = 1;
    int row = LIST_FIRST_ROW + (cursorChan + 1 - topChan);
    int col = colPos[cursorCol];
    platform::video().attr = (uint8_t)channel_atr[2];
    bool step = isStep(ev);
    bool key = ev.type == KEY_EVENT;
    int keyCode = key ? (uint16_t)ev.code : 0;
    int result = 1;

    switch (cursorCol) {
    case 0:
        // Channel 1 can be enabled here but not disabled.
        if (step && !((c.status & 1) && cursorChan == 0)) c.status ^= 1;
        break;
    case 2: if (step) c.modeBits ^= 0x08; break;
    case 3:
        if (key) {
            TagEditor ed(8, 0);
            ed.edit(row, col, c.tag, keyCode);
        }
        break;
    case 4:
        if (key) result = enterRx(ws, c, row, col, keyCode);
        break;
    case 5:
        if (step) c.modeBits ^= 0x20;
        else if (key) result = enterTx(ws, c, row, col, keyCode);
        break;
    case 6:
        if (!step) break;
        // Steps up to DCS and then back to none. On the way back the tone indexes go to 0 while
        // their bit 7 stays.
        if (c.subAudio == subDcs) {
            c.subAudio = subNone;
            c.signalBits &= (unsigned char)~0x60;
            c.decTone &= 0x80;
            c.encTone &= 0x80;
        } else {
            ++c.subAudio;
        }
        // An index valid for DCS can lie past the CTCSS table; if either does, both go to 0.
        if (c.subAudio != subDcs && ((c.decTone & 0x7F) >= ctcssCount || (c.encTone & 0x7F) >= ctcssCount)) {
            c.decTone &= 0x80;
            c.encTone &= 0x80;
        }
        break;
    case 7:
    case 8: {
        if (c.subAudio == subNone) break;
        unsigned char& tone = cursorCol == 7 ? c.decTone : c.encTone;
        if (step) chooseTone(c, cursorCol == 7);
        // The complement pairs are DCS codes; a CTCSS tone has none.
        else if (keyCode == keys::F3 && c.subAudio == subDcs && (tone & 0x7F) < dcsCount)
            tone = (unsigned char)((tone & 0x80) | dcsComplement[tone & 0x7F]);
        break;
    }
    case 9: if (step) c.decTone ^= 0x80; break;
    case 10: if (step) c.encTone ^= 0x80; break;
    case 11: if (step) c.modeBits ^= 0x04; break;
    case 12: if (step) c.modeBits = (unsigned char)((c.modeBits & ~3) | nextLevel(c.modeBits & 3)); break;
    case 13:
        // Bits 4 and 5 count 0 to 3 and wrap: status 0x31 becomes 0x01, with the enable bit
        // untouched.
        if (step) c.status = (unsigned char)((c.status & ~0x30) | ((((c.status >> 4) & 3) + 1) & 3) << 4);
        break;
    case 14: if (step) c.optionBits ^= 0x04; break;
    case 15:
        // The nibble wraps without a carry into the upper half: 0x2F becomes 0x20. On screen the
        // steps are 0, +1 to +7, 0 again, then -1 to -7.
        if (step) c.tuning[1] = (unsigned char)((c.tuning[1] & 0xF0) | ((c.tuning[1] + 1) & 0x0F));
        break;
    case 16: if (step) c.signalBits ^= 0x80; break;
    case 17: if (step) c.modeBits ^= 0x10; break;
    case 18:
        if (step) c.optionBits = (unsigned char)((c.optionBits & ~3) | nextLevel(c.optionBits & 3));
        break;
    case 19: {
        if (!step) break;
        int cur = c.signalBits & 0x0F;
        // In this setup codes 0 to 9 stay as they are; a stored 10 or more still steps to 0.
        if (cur < 10 && ws.option.subCpu == cpuNone && ws.option.dtmfReceiver == 1) break;
        int n = nextSignalCode(ws, cur);
        if (n == 0) c.signalBits &= (unsigned char)~0x10;
        c.signalBits = (unsigned char)((c.signalBits & 0xF0) | n);
        // Only 0 can come back unchanged, when no code is defined after it.
        if (n == cur) beep1800();
        break;
    }
    default: break;
    }
    updateCursor();
    return result;
}

// ---- Channels: the list ------------------------------------------------


void ChannelsScreen::init() {
    // Start cells of the 20 columns, then 80 as the end. The raw copy below needs colPos to have
    // the same element type and length.
    static const int16_t cols[listCols] = {0, 4, 6, 8, 17, 27, 37, 43, 49, 55, 57, 59, 61, 64, 66, 68, 71, 73, 75, 78, 80};
    ws.channels.init();
    std::memcpy(colPos, cols, sizeof colPos);
    cursorCol = 0;
}

void ChannelsScreen::initGroup() {
    if (currGroup < 0 || currGroup > 9) currGroup = 0;
    // Skips empty groups; the try limit ends the search when all are empty.
    for (int tries = 0; tries < maxGroups && ws.channels.groupSize[currGroup] == 0; ++tries) currGroup = (currGroup + 1) % maxGroups;
    // A group of 16 starting at 33 gives firstChan 33, lastChan 48 and cursorChan 32. An empty
    // group gives lastChan one below firstChan, and drawMainPage then shows blank rows.
    firstChan = (int16_t)ws.channels.groupStart(currGroup);
    lastChan = (int16_t)(firstChan + ws.channels.groupSize[currGroup] - 1);
    cursorChan = (int16_t)(firstChan - 1);
    topChan = firstChan;
}


// Leaves firstChan and lastChan as they were; initGroup has to follow before the list is drawn.
void ChannelsScreen::tableRead() {
    topChan = 1;
    cursorChan = 0;
}

void ChannelsScreen::extractImage() {
    if (ws.extractImage()) ws.cpuChange = 1;
    tableRead();
}

void ChannelsScreen::title() {
    char buf[96];
    int g = currGroup;
    std::snprintf(buf, sizeof buf,
                  "GROUP %2d  TAG [%-8.8s]    (%3d Channels)                    %3d Channels Left ",
                  g + 1, ws.channels.groupTag[g], ws.channels.groupSize[g], ws.channels.chansLeft);
    std::string t(buf);
    t.resize(79, ' ');
    putText(LIST_TITLE_ROW, 0, t.c_str(), (uint8_t)main_atr[3]);

    for (int i = 0; i < 4; ++i) putText(8 + i, 0, listHeaderLine(i, ws.option.subCpu).c_str(), (uint8_t)main_atr[1]);

    // The bar is kept here and the table points at it, so that a table
    // replaced wholesale (reset to its defaults) never loses it.
    static std::unique_ptr<zScrollbar> bar;
    // bar owns the object and vsb only points at it, so both are cleared together and the next
    // test makes a new bar.
    if (reset_vsb) {   // its frame is gone with the old screen
        bar.reset();
        vsb = nullptr;
        reset_vsb = 0;
    }
    if (!vsb) {
        bar = std::make_unique<zScrollbar>(zScrollSpec{LIST_FIRST_ROW, 79, LIST_ROWS, main_atr}, 1, 0);
        vsb = bar.get();
    }
    vsbUpdate();
}

// The index counts from 0 and must be in view, as the row is not checked: with topChan 33, index
// 34 lands two rows below the first.
void ChannelsScreen::dispOneChan(int index) {
    platform::Video& v = platform::video();
    v.writeRow = LIST_FIRST_ROW + (index + 1 - topChan);
    v.writeCol = 0;
    drawChan(ws.channels.channel[index]);
}

void ChannelsScreen::drawMainPage() {
    for (int i = 0; i < LIST_ROWS; ++i) {
        int n = topChan + i;
        if (n <= lastChan) dispOneChan(n - 1);
        else putText(LIST_FIRST_ROW + i, 0, std::string(79, ' ').c_str(), (uint8_t)channel_atr[1]);
    }
    updateCursor();
}

void ChannelsScreen::scroll_up() {
    zEQ.hidemouse();
    platform::video().scroll(LIST_FIRST_ROW, 0, LIST_FIRST_ROW + LIST_ROWS - 1, 78, false,
                             (uint8_t)channel_atr[1]);
    zEQ.showmouse();
}

void ChannelsScreen::scroll_down() {
    zEQ.hidemouse();
    platform::video().scroll(LIST_FIRST_ROW, 0, LIST_FIRST_ROW + LIST_ROWS - 1, 78, true,
                             (uint8_t)channel_atr[1]);
    zEQ.showmouse();
}

void ChannelsScreen::updateCursor() {
    platform::video().setCursor(LIST_FIRST_ROW + (cursorChan + 1 - topChan), colPos[cursorCol]);
}

void ChannelsScreen::vsbUpdate() {
    int s = ws.channels.groupSize[currGroup];
    // The top's distance from the group's start, in percent of the window's travel: with 40
    // channels and topChan 7 past the first, 7 * 100 / 28 = 25. Groups of 12 or fewer fit the
    // window and are left out, which also avoids dividing by zero.
    if (vsb && s > 12) vsb->set((int16_t)((topChan - firstChan) * 100 / (s - 12)));
}

void ChannelsScreen::cursorUp() {
    if (cursorChan + 1 > topChan) {
        --cursorChan;
    } else if (cursorChan + 1 > firstChan) {
        scroll_down();
        --cursorChan;
        // Must change before dispOneChan, which works out the row from it.
        topChan = (short)(cursorChan + 1);
        dispOneChan(cursorChan);
    }
    updateCursor();
    vsbUpdate();
}

void ChannelsScreen::cursorDown() {
    if (cursorChan + 1 >= lastChan) return;
    if (cursorChan + 1 < topChan + 11) {
        ++cursorChan;
    } else {
        scroll_up();
        ++topChan;
        ++cursorChan;
        dispOneChan(cursorChan);
    }
    updateCursor();
    vsbUpdate();
}

void ChannelsScreen::pageUp() {
    if (topChan > firstChan) {
        // A page is 11 of the 12 rows, so one carries over: from 20 the top goes to 9, but never
        // above firstChan.
        topChan = (short)std::max<int>(topChan - 11, firstChan);
        drawMainPage();
    }
    cursorChan = (short)std::max<int>(cursorChan - 11, firstChan - 1);
    updateCursor();
}

void ChannelsScreen::pageDown() {
    if (lastChan - 12 >= topChan) {
        // Stopped at lastChan - 11 so that the last page is full: with 20 channels, top 1 goes to
        // 9, not 12.
        topChan = (short)std::min<int>(topChan + 11, lastChan - 11);
        drawMainPage();
    }
    cursorChan = (short)std::min<int>(cursorChan + 11, lastChan - 1);
    updateCursor();
}

void ChannelsScreen::incPriority() {
    if (currGroup < 0 || currGroup > 9) {
        zNotice n(15, 32, warning_atr, "<increment_priority> : Group out of range", 0);
        n.wait();
        return;
    }
    int me = cursorChan + 1;
    ws.channels.groupPriority[currGroup] = ws.channels.groupPriority[currGroup] == me ? 0 : me;
}

// Space or a right click on Pri: the cursor channel becomes the group's
// priority channel, or stops being it. Either way the personality changed.
void ChannelsScreen::togglePriority() {
    ws.dataEdited = 1;
    int p = ws.channels.groupPriority[currGroup];
    // Another channel's mark is removed first and its row redrawn if in view, so that incPriority
    // finds 0 and sets the new one: 5 becomes 0, then 8. The cursor's own row is left to the
    // caller.
    if (p != 0 && p != cursorChan + 1) {
        ws.channels.groupPriority[currGroup] = 0;
        if (p >= topChan && p <= lastChan && p < topChan + LIST_ROWS) dispOneChan(p - 1);
    }
    incPriority();
}

void ChannelsScreen::incGroup() {
    ++currGroup;
    initGroup();
    title();
    drawMainPage();
}

void ChannelsScreen::help() {
    int topic = 300 + cursorCol;
    if (cursorCol == 19 && ws.option.subCpu == cpuSubsig) topic = 320;
    ::help.display(topic);
}

// The row editor on the cursor channel, then the row and the cursor.
void ChannelsScreen::editCursorChannel(zEvent& ev) {
    int r = edit(ws.channels.channel[cursorChan], ev);
    dispOneChan(cursorChan);
    if (r == 2) cursorUp();
    else if (r == 3) cursorDown();
    updateCursor();
}

int ChannelsScreen::process_event(zEvent& ev) {
    if (ev.type == KEY_EVENT) return listKey(ev);
    if (ev.type == MOUSE_EVENT) return listMouse(ev);
    return IGNORED;
}

int ChannelsScreen::listKey(zEvent& ev) {
    uint16_t k = (uint16_t)ev.code;
    switch (k) {
    case keys::Up: cursorUp(); return HANDLED;
    case keys::Down: cursorDown(); return HANDLED;
    case keys::Left:
    case keys::CtrlLeft:
        if (cursorCol > 0) --cursorCol;
        updateCursor();
        return HANDLED;
    case keys::Right:
    case keys::CtrlRight:
        if (cursorCol < 19) ++cursorCol;
        updateCursor();
        return HANDLED;
    case keys::Home: cursorCol = 0; updateCursor(); return HANDLED;
    case keys::End: cursorCol = 19; updateCursor(); return HANDLED;
    case keys::PgUp: pageUp(); vsbUpdate(); return HANDLED;
    case keys::PgDn: pageDown(); vsbUpdate(); return HANDLED;
    case keys::CtrlHome:
        cursorCol = 0;
        cursorChan = (short)(firstChan - 1);
        if (topChan != firstChan) {
            topChan = firstChan;
            drawMainPage();
        } else updateCursor();
        vsbUpdate();
        return HANDLED;
    case keys::CtrlEnd:
        cursorCol = 19;
        cursorChan = (short)(lastChan - 1);
        if (lastChan - 12 > topChan) {
            topChan = (short)(lastChan - 11);
            drawMainPage();
        } else updateCursor();
        vsbUpdate();
        return HANDLED;
    case keys::F3:
        if (cursorCol == 7 || cursorCol == 8) {
            edit(ws.channels.channel[cursorChan], ev);
            dispOneChan(cursorChan);
            updateCursor();
        }
        return HANDLED;
    default: break;
    }
    // Keys without a character (function keys, Ins, Del, Alt combinations)
    // mean nothing on the list.
    if ((k & 0x7F) == 0) return HANDLED;
    bool enabled = ws.channels.channel[cursorChan].status & 1;
    // On Pri, edit has no case and changes no field; the call below still redraws the row with the
    // new mark.
    if (k == keys::Space && cursorCol == 1 && enabled) togglePriority();
    // A disabled channel accepts typed input in the Ch# column only, where it can be enabled
    // again.
    if (enabled || cursorCol == 0) {
        editCursorChannel(ev);
    } else {
        chirp();
        zNotice n(8, 20, warning_atr,
                  "Channel is disabled, please move\ncursor to the leftmost Ch# slot\n"
                  "and press SPACE bar to enable it.",
                  0);
        n.wait();
        updateCursor();
    }
    return HANDLED;
}

int ChannelsScreen::listMouse(zEvent& ev) {
    if (ev.code != LEFT_DOWN && ev.code != RIGHT_DOWN) return IGNORED;
    if (ev.row < LIST_FIRST_ROW || ev.row >= LIST_FIRST_ROW + LIST_ROWS) return IGNORED;
    int n = ev.row - LIST_FIRST_ROW + topChan;
    if (n > lastChan) return IGNORED;
    cursorChan = (short)(n - 1);
    // Finds the last column starting at or before the click: cell 30 gives column 5, since 27 <=
    // 30 < 37.
    int c = 0;
    while (c < 19 && colPos[c + 1] <= ev.col) ++c;
    cursorCol = (short)c;
    Channel& ch = ws.channels.channel[cursorChan];
    int r = 1;
    if (ev.code == RIGHT_DOWN) {
        if (ch.status & 1) {
            if (cursorCol == 1) togglePriority();
            else r = edit(ch, ev);
        } else if (cursorCol == 0) {
            // Set directly, as edit is not called for a disabled channel; dataEdited therefore has
            // to be set here too.
            ch.status |= 1;
            ws.dataEdited = 1;
        }
        dispOneChan(cursorChan);
        if (r == 2) cursorUp();
        else if (r == 3) cursorDown();
    } else if (cursorCol == 7 || cursorCol == 8) {
        edit(ch, ev);
    }
    updateCursor();
    return HANDLED;
}

int ChannelsScreen::scroll(zEvent& ev, int buttons) {
    if (!vsb) return IGNORED;
    int r = vsb->process_event(ev, buttons);
    int s = ws.channels.groupSize[currGroup];
    // The bar's step up: window and cursor both move by one channel, so the cursor keeps its
    // screen row.
    if (r == 0x2000) {
        if (topChan > firstChan) {
            scroll_down();
            --cursorChan;
            --topChan;
            dispOneChan(topChan - 1);
            vsbUpdate();
        }
    } else if (r == 0x2001) {
        if (lastChan - 12 >= topChan) {
            scroll_up();
            ++cursorChan;
            ++topChan;
            // The index of the bottom row, whose channel number is topChan + 11.
            dispOneChan(topChan + 10);
            vsbUpdate();
        }
    } else if (r >= 0x2200 && r <= 0x2200 + 100) {
        if (lastChan - firstChan > 12) {
            // Turns the bar's percentage back into a top row: 50 percent of 40 channels starting
            // at 1 gives 50 * 28 / 100 + 1 = 15. The cursor goes to that row.
            topChan = (short)((r - 0x2200) * (s - 12) / 100 + firstChan);
            cursorChan = (short)(topChan - 1);
            drawMainPage();
        }
    } else {
        return r;
    }
    updateCursor();
    return HANDLED;
}
