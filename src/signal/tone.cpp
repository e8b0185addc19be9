#include "signal/tone.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "channels/editor.h"
#include "help/help.h"
#include "core/misc.h"
#include "params/pscreen.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "signal/signal.h"
#include "tui/bmenu.h"
#include "tui/box.h"
#include "tui/eq.h"
#include "tui/menu.h"

#include <cstdio>

// The "2 Tone Parameters" screen.

namespace {
const ParamItem twoToneItems[] = {
    {"Auto Reset", 'A', 0, "Automatic reset after scan resume time 2 expired", "<RETURN>"},
    {"Group Call", 'G', 0, "Group call selection", "<RETURN>"},
    {"Call Times", 'C', 0, "Number of times of alert tone will be emitted on paging call receive", "<RETURN>"},
    {"Tone Format", 'T', 0, "Choice between Standard 2 Tone and User defined 2 Tone", "<RETURN>"},
};

ParamScreen& twoToneScreen() {
    static ParamScreen s(twoToneItems, 4, 29, 16, 77);
    return s;
}
} // namespace

void SignalScreen::gen2toneMenu(int item) {
    ParamScreen& s = twoToneScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", offOnStr[ws.signalling.autoReset & 1]); break;
    case 2: s.setValue(2, "%s", groupCallText(ws.signalling.groupCall)); break;
    case 3: s.setValue(3, "%s", dtmfCallStr[ws.signalling.callTimes & 3]); break;
    case 4: s.setValue(4, "%s", type_str[ws.signalling.toneFormat & 1]); break;
    default: break;
    }
}

void SignalScreen::edit2tone() {
    auto act = [&](int item) {
        ws.dataEdited = 1;
        switch (item) {
        case 1: ws.signalling.autoReset = toggleValue(ws.signalling.autoReset); break;
        case 2: ws.signalling.groupCall = stepValue(ws.signalling.groupCall, 2); break;
        case 3: ws.signalling.callTimes = stepValue(ws.signalling.callTimes, 3); break;
        case 4:
            // The codes of one form mean nothing in the other: all go off,
            // their tone values stay.
            ws.signalling.toneFormat = toggleValue(ws.signalling.toneFormat);
            for (auto& code : ws.signalling.pageCode) code[0] = 0;
            break;
        default: break;
        }
    };
    twoToneScreen().run({7, 20, "2 Tone Parameters", nullptr, 239, false}, act, [this](int i) { gen2toneMenu(i); });
}

// The "2 TONE EDIT" table.

namespace {
constexpr int tableRow = 7, tableCol = 25, tableHeight = 13, tableWidth = 36;
constexpr int groupX = 4, groupWidth = 11;
constexpr int toneX[2] = {17, 25}; // first and second tone; one more for a tone number
constexpr int toneWidth = 6;
constexpr int lastRow = pageSlots - 1, lastCol = 2;
constexpr int helpGroup = 250, helpTone = 251, helpUser = 252;

bool isOff(const unsigned char* code) { return code[0] == 0 || code[0] > toneGroupUser; }

// Runs a pick list opened on item `initial` (0: where it stands) until an
// item is chosen or the list is left; help requests are passed over. The
// result of the list's select: the item from 1 (item + 20 for Space on a
// short list), or a result below 1.
template <class List> int pick(List& list, const char* title, int initial) {
    if (list.error) return 0;
    list.title(title);
    int r;
    do r = list.select(initial);
    while (r > 0 && (r & 0x80));
    return r;
}

// A pick list of tones at the place of the first or second tone's list;
// `visible` lines, or 0 for a list that shows every tone. Opens on the
// current tone and stores the one chosen: 1 when it changed.
int pickTone(const ToneTable& table, unsigned char* tone, int second, int visible) {
    const zMenuData data = {table.count, table.names, nullptr, nullptr};
    int row = 5, col = second ? 57 : 51;
    int initial = *tone < table.count ? *tone + 1 : 0;
    int r;
    if (visible) {
        BigMenu list(row, col, visible, menu3_atr, nullptr, &data, nullptr, nullptr, 0);
        r = pick(list, "2 TONE", initial);
    } else {
        zMenu list(row, col, menu3_atr, nullptr, &data, nullptr, nullptr, 0);
        r = pick(list, "2 TONE", initial);
        if (r > 20) r -= 20; // Space on a tone takes it too
    }
    if (r < 1 || r > table.count || r - 1 == *tone) return 0;
    *tone = (unsigned char)(r - 1);
    return 1;
}

// A tone of the user form: an absolute tone number typed in place.
int editToneNumber(int row, unsigned char* tone, int second) {
    int entry = *tone;
    platform::video().attr = (uint8_t)menu2_atr[4];
    Number_editor ed(3, 0);
    ed.edit(tableRow + 2 + row, tableCol + 1 + toneX[second ? 1 : 0] + 1, &entry, 0);
    // 255 marks a slot that is off: the numbers stop at 240.
    entry = clampEntry(entry, 0, 240);
    if (entry == *tone) return 0;
    *tone = (unsigned char)entry;
    return 1;
}

int editTone(SignalScreen& s, unsigned char* code, int row, int second) {
    unsigned group = code[0];
    unsigned char* tone = &code[second ? 2 : 1];
    if (group == toneGroupUser) return editToneNumber(row, tone, second);
    switch (group) {
    case 11: return s.editTone11(tone, (int)group, second);
    case 12: return s.editTone16(tone, (int)group, second);
    case 13: return s.editTone56(tone, (int)group, second);
    default: return s.editTone10(tone, (int)group, second);
    }
}
} // namespace

int SignalScreen::editTone10(unsigned char* tone, int group, int second) {
    if (group < 1 || group >= toneGroupUser) return 0;
    // Ten tones of the group can be picked, even where it has more.
    ToneTable ten = toneTab[group - 1];
    if (ten.count > 10) ten.count = 10;
    return pickTone(ten, tone, second, 0);
}
int SignalScreen::editTone11(unsigned char* tone, int, int second) { return pickTone(toneTab[10], tone, second, 0); }
int SignalScreen::editTone16(unsigned char* tone, int, int second) { return pickTone(toneTab[11], tone, second, 0); }
int SignalScreen::editTone56(unsigned char* tone, int, int second) { return pickTone(toneTab[12], tone, second, 12); }

int SignalScreen::editFirst2tone(int row) { return editTone(*this, ws.signalling.pageCode[row], row, 0); }
int SignalScreen::editSecond2tone(int row) { return editTone(*this, ws.signalling.pageCode[row], row, 1); }

int SignalScreen::edit2toneGroup(int row) {
    unsigned char* code = ws.signalling.pageCode[row];
    static const zMenuData groups = {toneGroups, toneGrp, nullptr, nullptr};
    int r;
    {
        BigMenu list(8, 16, 12, menu3_atr, nullptr, &groups, nullptr, nullptr, 0);
        r = pick(list, "TONE GROUP", code[0] < toneGroups ? code[0] + 1 : 0);
    }
    if (r < 1 || r > toneGroups || r - 1 == code[0]) return 0;
    code[0] = (unsigned char)(r - 1);
    // Indices past ten belong to the larger groups only.
    for (int t = 1; t <= 2; ++t)
        if (code[t] > 9) code[t] = 0;
    return 1;
}

void SignalScreen::dispOneItem(int row, int col, int high) {
    zScreenArea* a = toneArea;
    if (!a || row < 0 || row > lastRow || col < 0 || col > lastCol) return;
    unsigned char* code = ws.signalling.pageCode[row];
    bool user = ws.signalling.toneFormat == 1;
    if (col == 0) {
        // A character of a DTMF paging code left in the slot: off.
        if (code[0] > toneGroupUser) code[0] = code[1] = code[2] = 0;
        a->rowcol(row + 1, groupX);
        high ? a->hilite() : a->normal();
        a->printf("%11s", toneGroupText(code[0], user));
        a->normal();
        return;
    }
    bool number = user || code[0] == toneGroupUser;
    int x = toneX[col - 1];
    // A number is narrower than a tone name: clear the whole cell first.
    a->normal();
    a->rowcol(row + 1, x);
    a->printf("%*s", toneWidth + 1, "");
    char text[16];
    toneText(text, sizeof text, code[0], code[col], number);
    a->rowcol(row + 1, number ? x + 1 : x);
    high ? a->hilite() : a->normal();
    a->printf("%s", text);
    a->normal();
}

void SignalScreen::dispAllItems() {
    zScreenArea* a = toneArea;
    if (!a) return;
    for (int r = 0; r <= lastRow; ++r) {
        a->normal();
        a->rowcol(r + 1, 1);
        a->printf("%d", (r + 1) % 10);
        for (int c = 0; c <= lastCol; ++c) dispOneItem(r, c, 0);
    }
}

void SignalScreen::edit2toneCd() {
    zBox box(tableRow, tableCol, tableHeight, tableWidth, menu2_atr, 1);
    if (box.error) return;
    toneArea = &box;
    box.title(" 2 TONE EDIT ");
    box.rowcol(0, 7);
    box.puts("Group      1st     2nd");
    dispAllItems();
    int row = 0, col = 0;
    dispOneItem(row, col, 1);

    auto editCell = [&] {
        unsigned char* code = ws.signalling.pageCode[row];
        bool user = ws.signalling.toneFormat == 1;
        if (col == 0) {
            if (user)
                code[0] = code[0] == 0 ? toneGroupUser : 0;
            else
                edit2toneGroup(row);
            ws.dataEdited = 1;
            dispOneItem(row, 1, 0);
            dispOneItem(row, 2, 0);
        } else {
            if (isOff(code)) return;
            col == 1 ? editFirst2tone(row) : editSecond2tone(row);
            ws.dataEdited = 1;
        }
        dispOneItem(row, col, 1);
    };

    bool leave = false;
    while (!leave) {
        zEvent ev = zEQ.get(ALL_EVENTS, 1);
        int newRow = row, newCol = col;
        if (ev.type == MOUSE_EVENT) {
            if (ev.code == RIGHT_DOWN) break;
            if (ev.code != LEFT_DOWN) continue;
            // The whole framed box, frame included, is inside.
            int y = ev.row - box.top, x = ev.col - box.left;
            if (ev.row < tableRow || ev.row >= tableRow + tableHeight || ev.col < tableCol ||
                ev.col >= tableCol + tableWidth)
                break;
            if (x < groupX || x > 32 || y < 1 || y > pageSlots) continue;
            newRow = y - 1;
            newCol = x <= groupX + groupWidth - 1 ? 0 : (x >= toneX[0] && x < toneX[0] + toneWidth) ? 1 : 2;
        } else if (ev.type == KEY_EVENT) {
            switch ((uint16_t)ev.code) {
            case platform::keys::Esc: leave = true; break;
            case platform::keys::Enter:
            case platform::keys::Space: editCell(); break;
            case platform::keys::F1:
                help.display(ws.signalling.toneFormat == 1 ? helpUser : col == 0 ? helpGroup : helpTone);
                break;
            case platform::keys::Home:
            case platform::keys::CtrlLeft: newCol = 0; break;
            case platform::keys::End:
            case platform::keys::CtrlRight: newCol = lastCol; break;
            case platform::keys::Left: newCol = col == 0 ? lastCol : col - 1; break;
            case platform::keys::Right: newCol = col == lastCol ? 0 : col + 1; break;
            case platform::keys::Up: newRow = row > 0 ? row - 1 : 0; break;
            case platform::keys::Down: newRow = row < lastRow ? row + 1 : lastRow; break;
            case platform::keys::CtrlHome: newRow = 0, newCol = 0; break;
            case platform::keys::CtrlEnd: newRow = lastRow, newCol = lastCol; break;
            default: break;
            }
        }
        if (newRow != row || newCol != col) {
            dispOneItem(row, col, 0);
            row = newRow, col = newCol;
            dispOneItem(row, col, 1);
        }
    }
    toneArea = nullptr;
}
