/*
 * Runs the screens that edit the ANI, DTMF and paging code settings directly in ws.signalling. The
 * gen methods turn one stored value into the text of one menu item, and the edit methods run a
 * menu whose callback changes the value, sets ws.dataEdited and, for the code lists, calls the gen
 * method again. The ANI and DTMF settings go through ParamScreen::run, the two code lists through
 * runCodeMenu. Items are numbered from 1, but mask bits and arrays from 0. The masks and the
 * screens outlive a visit, so their state carries over to the next one.
 */
#include "signal/signal.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "channels/editor.h"
#include "help/help.h"
#include "core/misc.h"
#include "core/option.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "tui/feedback.h"
#include "tui/menu.h"

#include <cstring>
#include <functional>


// The ANI, DTMF and paging code screens.

zBitVec16 aniMask(0x003F);
zBitVec16 dtmfMask(0x007F);
// Bits 0 to 3 and 6: in two-tone mode items 1 to 4 and 7 stay selectable, while Answer Back (5)
// and Call Times (6) do not.
zBitVec16 dtmfToneMask(0x004F);
// Ten bits for ten items; the DTMF code list and the paging code list both use this mask.
zBitVec16 dtmfCodeMask(0x03FF);

namespace {
const ParamItem aniItems[] = {
    {"ANI Type", 'N', 1, "ANI Type DTMF/Option ANI", "<RETURN>"},
    {"ANI Transmit", 'T', 4, "ANI Transmit Method", "<RETURN>"},
    {"ANI Delay", 'D', 4, "Delay Time between PTT pressed and first code out", "<RETURN>"},
    {"ANI Speed", 'S', 4, "Time Duration for each digit", "<RETURN>"},
    {"ANI Code", 'C', 4, "ANI Code (Max. 15 digits)", "<RETURN>"},
    {"Emergency Code", 'E', 0, "Emergency Code (Max. 15 digits)", "<RETURN>"},
};
const ParamItem dtmfItems[] = {
    {"DTMF Pause Code", 'T', 1, "Specify DTMF Pause Character('-'means Disabled)", "<RETURN>"},
    {"Pause Time", 'A', 1, "Select DTMF Pause Time", "<RETURN>"},
    {"DTMF Speed", 'D', 0, "DTMF Transmit Speed", "<RETURN>"},
    {"DTMF Monitor", 'M', 5, "DTMF Monitor mode", "<RETURN>"},
    {"Answer Back", 'B', 7, "Enabled/Disabled Answer Back function", "<RETURN>"},
    {"Call Times", 'C', 0, "Number of times of alert tone will be emitted on paging call receive", "<RETURN>"},
    {"DTMF Keypad", 0, 0, "Disable DTMF Keypad", "<RETURN>"},
};
const ParamItem dtmfCodeItems[] = {
    {"DTMF  1", 0, 0, "", nullptr}, {"DTMF  2", 0, 0, "", nullptr}, {"DTMF  3", 0, 0, "", nullptr},
    {"DTMF  4", 0, 0, "", nullptr}, {"DTMF  5", 0, 0, "", nullptr}, {"DTMF  6", 0, 0, "", nullptr},
    {"DTMF  7", 0, 0, "", nullptr}, {"DTMF  8", 0, 0, "", nullptr}, {"DTMF  9", 0, 0, "", nullptr},
    {"DTMF 10", 0, 0, "", nullptr},
};
// The tenth label reads 0, but the item is still number 10 and its code is at index 9.
const ParamItem pageItems[] = {
    {"PAGE  1", 0, 0, "", nullptr}, {"PAGE  2", 0, 0, "", nullptr}, {"PAGE  3", 0, 0, "", nullptr},
    {"PAGE  4", 0, 0, "", nullptr}, {"PAGE  5", 0, 0, "", nullptr}, {"PAGE  6", 0, 0, "", nullptr},
    {"PAGE  7", 0, 0, "", nullptr}, {"PAGE  8", 0, 0, "", nullptr}, {"PAGE  9", 0, 0, "", nullptr},
    {"PAGE  0", 0, 0, "", nullptr},
};
constexpr int menuRow = 7, menuCol = 20;
// Items 2 to 6 of the ANI screen: the DTMF ANI's settings and codes.
constexpr unsigned aniDtmfItems = 0x003E;
// An item number, not a bit number: editDtmf shifts by one less, which gives mask 0x0002.
constexpr int pauseTimeItem = 2;

ParamScreen& aniScreen() {
    // Built on the first call and kept, so the gen methods and the edit method work on the same
    // value texts.
    static ParamScreen s(aniItems, 6, 32, 16, 73);
    return s;
}
ParamScreen& dtmfScreen() {
    static ParamScreen s(dtmfItems, 7, 29, 18, 77);
    return s;
}
ParamScreen& dtmfCodeScreen() {
    static ParamScreen s(dtmfCodeItems, dtmfCodes, 26, 11, 0);
    return s;
}
ParamScreen& pageScreen() {
    static ParamScreen s(pageItems, pageSlots, 20, 11, 0);
    return s;
}

void setItems(zBitVec& mask, unsigned items, bool on) {
    // Only the bits named in items change; the rest of the mask stays as it was. With 0x003E the
    // loop touches bits 1 to 5, which are items 2 to 6.
    for (unsigned i = 0; i < 16; ++i)
        if (items >> i & 1) on ? mask.set(i) : mask.reset(i);
}

// Edits a code in place at its value text on a screen opened at the usual
// place.
void editCode(const ParamScreen& s, int item, char* code, int width) {
    platform::video().attr = (uint8_t)menu1_atr[4];
    CodeEditor ed(width, 0);
    // The field's position is worked out from menuRow and menuCol, so a menu using this must be
    // opened at those same constants, or the editor appears away from the value.
    ed.edit(s.valueRow(menuRow, item), s.valueColumn(menuCol), code, 0);
}

// The code lists: no help line area, one help topic for every item.
// act(result) gets the chosen item (1..count) or Space on it (item + 20);
// the menu is redrawn after it.
void runCodeMenu(const ParamScreen& s, const char* title, int topic, const std::function<void(int)>& act) {
    zMenu menu(menuRow, menuCol, menu1_atr, &dtmfCodeMask, s.data(), nullptr, nullptr, 0);
    menu.title(title);
    for (;;) {
        int r = menu.select(0);
        if (r == CANCELLED) break;
        if (r <= 0) continue;
        // Bit 0x80 marks a request for help. Space on the last item gives 10 + 20 = 30, far below
        // 0x80, so the two cannot be confused. This test has to come before act, which takes its
        // argument as an item number.
        if (r & 0x80) {
            help.display(topic);
            continue;
        }
        act(r);
        menu.refresh();
    }
}

// A DTMF paging code as the radio stores it: three digits, or none.
bool isPageCode(const unsigned char* code) {
    const char* c = reinterpret_cast<const char*>(code);
    // The tests run left to right and stop at the first failure, so a short code is not read past
    // its terminator: "12" fails at c[2].
    return isDigitChar(c[0]) && isDigitChar(c[1]) && isDigitChar(c[2]) && c[3] == 0;
}
// The first character alone decides, so "-12" counts as empty too.
bool isEmptyPage(const unsigned char* code) { return code[0] == '-'; }
} // namespace

void SignalScreen::genAniMenu(int item) {
    ParamScreen& s = aniScreen();
    if (item >= 2 && ws.signalling.aniType == 1) { // Option ANI: its settings are not ours
        // Fifteen blanks, the width of the code fields, cover whatever value was shown before.
        s.setValue(item, "%15s", "");
        return;
    }
    switch (item) {
    // Masking the value here and below keeps the table index in range whatever a loaded image
    // held: & 1 allows 0 and 1, & 3 allows 0 to 3.
    case 1: s.setValue(1, "%s", aniTypeStr[ws.signalling.aniType & 1]); break;
    case 2: s.setValue(2, "%s", aniTxStr[ws.signalling.aniTx & 1]); break;
    case 3: s.setValue(3, "%s", aniDelayStr[ws.signalling.aniDelay & 3]); break;
    case 4: s.setValue(4, "%s", aniSpeedStr[ws.signalling.aniSpeed & 3]); break;
    case 5: s.setValue(5, "%-15s", ws.signalling.aniCode); break;
    case 6: s.setValue(6, "%-15s", ws.signalling.emergencyCode); break;
    default: break;
    }
}

void SignalScreen::editAni() {
    // Option ANI and an encryption device exclude each other.
    if (ws.option.encryptionDevice != 0) {
        aniMask.set(0);
    } else {
        ws.signalling.aniType = 0;
        aniMask.reset(0);
        setItems(aniMask, aniDtmfItems, true);
    }
    // The mask may still have these items enabled from an earlier visit, so they are switched off
    // before the menu opens.
    if (ws.signalling.aniType == 1) setItems(aniMask, aniDtmfItems, false);

    ParamScreen& s = aniScreen();
    auto act = [&](int item) {
        ws.dataEdited = 1;
        switch (item) {
        case 1:
            ws.signalling.aniType = toggleValue(ws.signalling.aniType);
            // Items 2 to 6 can be chosen only with type 0. All five are written again because
            // their texts change between real values and blanks.
            setItems(aniMask, aniDtmfItems, ws.signalling.aniType == 0);
            for (int i = 2; i <= 6; ++i) genAniMenu(i);
            break;
        case 2: ws.signalling.aniTx = toggleValue(ws.signalling.aniTx); break;
        case 3: ws.signalling.aniDelay = stepValue(ws.signalling.aniDelay, 3); break;
        case 4: ws.signalling.aniSpeed = stepValue(ws.signalling.aniSpeed, 3); break;
        case 5: editCode(s, 5, ws.signalling.aniCode, codeLen); break;
        case 6: editCode(s, 6, ws.signalling.emergencyCode, codeLen); break;
        default: break;
        }
    };
    s.run({menuRow, menuCol, "ANI Setting", &aniMask, 199, false}, act, [this](int i) { genAniMenu(i); });
}

void SignalScreen::genDtmfMenu(int item) {
    ParamScreen& s = dtmfScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", ws.signalling.pauseCode); break;
    case 2:
        // Zero stands for half a second, the other values for whole seconds. The trailing blanks
        // make "3 sec" as wide as "0.5 sec", so no old characters remain.
        if (ws.signalling.pauseTime == 0)
            s.setValue(2, "0.5 sec");
        else
            s.setValue(2, "%d sec  ", ws.signalling.pauseTime & 7);
        break;
    case 3: s.setValue(3, "%s", dtmfSpeedStr[ws.signalling.dtmfSpeed & 1]); break;
    case 4: s.setValue(4, "%s", disEnStr[ws.signalling.dtmfMonitor & 1]); break;
    case 5: s.setValue(5, "%s", offOnStr[ws.signalling.answerBack & 1]); break;
    case 6: s.setValue(6, "%s", dtmfCallStr[ws.signalling.callTimes & 3]); break;
    case 7: s.setValue(7, "%s", disEnStr[ws.signalling.dtmfKeypad & 1]); break;
    default: break;
    }
}

void SignalScreen::editDtmf() {
    // A reference, so that the change to the Pause Time item in act reaches the mask the running
    // menu was given.
    zBitVec16& mask = twoToneMode(ws.option) ? dtmfToneMask : dtmfMask;
    ParamScreen& s = dtmfScreen();
    auto act = [&](int item) {
        ws.dataEdited = 1;
        switch (item) {
        case 1:
            editCode(s, 1, ws.signalling.pauseCode, 1);
            // A pause code of '-' means there is no pause character, so Pause Time cannot be
            // chosen until another character is entered.
            setItems(mask, 1u << (pauseTimeItem - 1), ws.signalling.pauseCode[0] != '-');
            break;
        case 2: ws.signalling.pauseTime = stepValue(ws.signalling.pauseTime, 7); break;
        case 3: ws.signalling.dtmfSpeed = toggleValue(ws.signalling.dtmfSpeed); break;
        case 4: ws.signalling.dtmfMonitor = toggleValue(ws.signalling.dtmfMonitor); break;
        case 5: ws.signalling.answerBack = toggleValue(ws.signalling.answerBack); break;
        case 6: ws.signalling.callTimes = stepValue(ws.signalling.callTimes, 3); break;
        case 7: ws.signalling.dtmfKeypad = toggleValue(ws.signalling.dtmfKeypad); break;
        default: break;
        }
    };
    s.run({menuRow, menuCol, "DTMF Setting", &mask, 209, false}, act, [this](int i) { genDtmfMenu(i); });
}

void SignalScreen::genDtmfcMenu(int item) {
    if (item >= 1 && item <= dtmfCodes) dtmfCodeScreen().setValue(item, "%s", ws.signalling.dtmfCode[item - 1]);
}

void SignalScreen::editDtmfC() {
    ParamScreen& s = dtmfCodeScreen();
    // The kept screen may hold texts from an earlier visit or another data file, so every item is
    // written before the menu opens.
    for (int i = 1; i <= dtmfCodes; ++i) genDtmfcMenu(i);
    runCodeMenu(s, "DTMF Code", 220, [&](int r) {
        if (r > dtmfCodes) return; // Space chooses nothing here
        editCode(s, r, ws.signalling.dtmfCode[r - 1], codeLen);
        ws.dataEdited = 1;
        genDtmfcMenu(r);
    });
}

void SignalScreen::genPageMenu(int item) {
    if (item < 1 || item > pageSlots) return;
    unsigned char* code = ws.signalling.pageCode[item - 1];
    // A slot that holds no DTMF paging code (a two-tone code left from the
    // other Sub CPU, or a code of fewer than three digits) is stored as
    // none, and shown so.
    if (!isPageCode(code)) {
        // Four bytes, to include the terminator. Displaying a slot can therefore change the stored
        // data; afterwards it holds either three digits or "---" with its decode flag off, and
        // editPage relies on that.
        std::memcpy(code, "---", 4);
        ws.signalling.pageDecode[item - 1] = 0;
    }
    pageScreen().setValue(item, "%s %s", reinterpret_cast<const char*>(code), ws.signalling.pageDecode[item - 1] ? "DEC" : "   ");
}

void SignalScreen::editPage() {
    ParamScreen& s = pageScreen();
    for (int i = 1; i <= pageSlots; ++i) genPageMenu(i);
    runCodeMenu(s, "Paging Code", 230, [&](int r) {
        if (r > 20) { // Space: the "DEC" flag of a code that is set
            // Undoes the offset for Space and turns the item into an index: Space on item 3
            // arrives as 23 and gives 2.
            int i = r - 20 - 1;
            if (i >= pageSlots || isEmptyPage(ws.signalling.pageCode[i])) return;
            ws.signalling.pageDecode[i] = toggleValue(ws.signalling.pageDecode[i]);
            ws.dataEdited = 1;
            genPageMenu(i + 1);
            return;
        }
        int i = r - 1;
        char* code = reinterpret_cast<char*>(ws.signalling.pageCode[i]);
        char before[4];
        // Three digits and the terminator. The slot went through genPageMenu before the menu
        // opened, so this copy is always fit to be put back.
        std::memcpy(before, code, 4);
        editCode(s, r, code, 3);
        // The radio takes three digits or none: a shorter code is refused
        // and the one before it stays.
        if (!isEmptyPage(ws.signalling.pageCode[i]) && !isPageCode(ws.signalling.pageCode[i])) {
            chirp();
            std::memcpy(code, before, 4);
        }
        // Comes after the restore, so it judges the code that is really kept. An entry such as
        // "-12" is not refused above; it loses its flag here, and genPageMenu then stores it as
        // "---".
        if (isEmptyPage(ws.signalling.pageCode[i])) ws.signalling.pageDecode[i] = 0;
        ws.dataEdited = 1;
        genPageMenu(r);
    });
}
