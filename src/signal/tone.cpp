#include "signal/tone.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/editor.h"
#include "help/help.h"
#include "params/misc.h"
#include "params/pscreen.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "signal/signal.h"
#include "tui/bmenu.h"
#include "tui/box.h"
#include "tui/eq.h"
#include "tui/menu.h"

#include <cstdio>

const char* const toneGrp[toneGroups] = {
    "    OFF    ", "MOTOROLA  1", "MOTOROLA  2", "MOTOROLA  3", "MOTOROLA  4", "MOTOROLA  5",
    "MOTOROLA  6", "MOTOROLA 10", "MOTOROLA 11", "GE/99 GRP A", "GE/99 GRP B", "GE/99 GRP C",
    "AVCALL2    ", "PLECTRON   ", "REACH GRP A", "REACH GRP B", "REACH GRP C", "REACH GRP D",
    "REACH GRP E",
};

const char* const toneFreq[10] = {
    " 330.5", " 349.0", " 368.5", " 389.0", " 410.8", " 433.7", " 457.9", " 483.5", " 510.5",
    " 539.0",
};

const char* const motGroup2[10] = {
    " 569.1", " 600.9", " 634.5", " 669.9", " 707.3", " 746.8", " 788.5", " 832.5", " 879.0",
    " 928.1",
};

const char* const motGroup3[10] = {
    " 288.5", " 296.5", " 304.7", " 313.0", " 953.7", " 979.9", "1006.9", "1034.7", "1063.2",
    "1092.4",
};

const char* const motGroup4[10] = {
    " 321.7", " 339.6", " 358.6", " 378.6", " 399.8", " 422.1", " 445.7", " 470.5", " 496.8",
    " 524.6",
};

const char* const motGroup5[10] = {
    " 553.9", " 584.8", " 617.4", " 651.9", " 688.3", " 726.8", " 767.4", " 810.2", " 855.5",
    " 903.2",
};

const char* const motGroup6[12] = {
    "1122.5", "1153.4", "1185.2", "1217.8", "1251.4", "1285.8", "1321.2", "1357.6", "1395.0",
    "1433.4", " 569.1", " 979.9",
};

const char* const motGroup11[10] = {
    "1472.9", "1513.5", "1555.2", "1590.0", "1642.0", "1687.2", "1733.7", "1781.5", "1830.5",
    "1881.0",
};

const char* const motGroup12[10] = {
    "1930.2", "1989.0", "2043.8", "2094.5", "2155.6", "2212.2", "2271.7", "2334.6", "2401.0",
    "2468.2",
};

const char* const geGroupA[10] = {
    " 682.5", " 592.5", " 757.5", " 802.5", " 847.5", " 892.5", " 937.5", " 547.5", " 727.5",
    " 637.5",
};

const char* const geGroupB[10] = {
    " 652.5", " 607.5", " 787.5", " 832.5", " 877.5", " 922.5", " 967.5", " 517.5", " 562.5",
    " 697.5",
};

const char* const geGroupC[11] = {
    " 667.5", " 712.5", " 772.5", " 817.5", " 862.5", " 907.5", " 952.5", " 532.5", " 577.5",
    " 622.5", " 742.5",
};

const char* const avcall2[16] = {
    " 312.6", " 346.7", " 384.6", " 426.6", " 473.2", " 524.8", " 582.1", " 645.7", " 716.1",
    " 794.3", " 881.0", " 977.2", "1083.9", "1202.3", "1333.5", "1479.1",
};

const char* const plectron[56] = {
    " 282.2", " 294.7", " 307.8", " 321.4", " 335.6", " 350.5", " 366.0", " 382.3", " 399.2",
    " 416.9", " 435.3", " 454.6", " 474.8", " 495.8", " 517.8", " 540.7", " 564.7", " 589.7",
    " 615.8", " 643.0", " 672.0", " 701.0", " 732.0", " 765.0", " 799.0", " 834.0", " 871.0",
    " 910.0", " 950.0", " 992.0", "1036.0", "1082.0", "1130.0", "1180.0", "1232.0", "1287.0",
    "1344.0", "1403.0", "1465.0", "1530.0", "1598.0", "1669.0", "1743.0", "1820.0", "1901.0",
    "1985.0", "2073.0", "2164.0", "2260.0", "2361.0", "2465.0", "2575.0", "2688.0", "2807.0",
    "2932.0", "3062.0",
};

const char* const reachA[10] = {
    "2704.0", "2612.0", "2523.0", "2437.0", "2354.0", "2274.0", "2196.0", "2121.0", "2049.0",
    "1980.0",
};

const char* const reachB[10] = {
    "1912.0", "1847.0", "1784.0", "1723.0", "1664.0", "1606.0", "1553.0", "1500.0", "1449.0",
    "1400.0",
};

const char* const reachC[10] = {
    "1608.0", "1553.0", "1500.0", "1449.0", "1400.0", "1352.0", "1306.0", "1261.0", "1219.0",
    "1177.0",
};

const char* const reachD[10] = {
    "1137.0", "1093.0", "1061.0", "1025.0", " 990.0", " 956.0", " 923.0", " 892.0", " 862.0",
    " 832.0",
};

const char* const reachE[10] = {
    " 804.0", " 776.0", " 750.0", " 725.0", " 700.0", " 676.0", " 653.0", " 631.0", " 609.0",
    " 588.0",
};

#define TONE_TABLE(t) ToneTable{t, (uint8_t)(sizeof t / sizeof t[0])}
const ToneTable toneTab[toneGroups - 1] = {
    TONE_TABLE(toneFreq),   TONE_TABLE(motGroup2), TONE_TABLE(motGroup3),  TONE_TABLE(motGroup4),
    TONE_TABLE(motGroup5),  TONE_TABLE(motGroup6), TONE_TABLE(motGroup11), TONE_TABLE(motGroup12),
    TONE_TABLE(geGroupA),   TONE_TABLE(geGroupB),  TONE_TABLE(geGroupC),   TONE_TABLE(avcall2),
    TONE_TABLE(plectron),   TONE_TABLE(reachA),    TONE_TABLE(reachB),     TONE_TABLE(reachC),
    TONE_TABLE(reachD),     TONE_TABLE(reachE),
};
#undef TONE_TABLE

static const char userGroup[] = "   USER    ";

const char* toneGroupText(unsigned group, bool userForm) {
    if (group == 0 || group > toneGroupUser) return toneGrp[0];
    if (userForm || group == toneGroupUser) return userGroup;
    return toneGrp[group];
}

void toneText(char* out, std::size_t size, unsigned group, unsigned tone, bool userForm) {
    if (group == 0 || group > toneGroupUser)
        std::snprintf(out, size, "------");
    else if (userForm)
        std::snprintf(out, size, "%3.3d", tone & 0xFF);
    else if (group < toneGroupUser && tone < toneTab[group - 1].count)
        std::snprintf(out, size, "%s", toneTab[group - 1].names[tone]);
    else // not a listed tone: the absolute number the radio gets
        std::snprintf(out, size, " #%3.3u ", (toneBaseOf(group) + tone) & 0xFF);
}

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

void SignalParams::gen2toneMenu(int item) {
    ParamScreen& s = twoToneScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", offOnStr[autoReset & 1]); break;
    case 2: s.setValue(2, "%s", groupCallText(groupCall)); break;
    case 3: s.setValue(3, "%s", dtmfCallStr[callTimes & 3]); break;
    case 4: s.setValue(4, "%s", type_str[toneFormat & 1]); break;
    default: break;
    }
}

void SignalParams::edit2tone() {
    auto act = [&](int item) {
        dataEdited = 1;
        switch (item) {
        case 1: autoReset = toggleValue(autoReset); break;
        case 2: groupCall = stepValue(groupCall, 2); break;
        case 3: callTimes = stepValue(callTimes, 3); break;
        case 4:
            // The codes of one form mean nothing in the other: all go off,
            // their tone values stay.
            toneFormat = toggleValue(toneFormat);
            for (auto& code : pageCode) code[0] = 0;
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

int editTone(SignalParams& s, int row, int second) {
    unsigned char* code = s.pageCode[row];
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

int SignalParams::editTone10(unsigned char* tone, int group, int second) {
    if (group < 1 || group >= toneGroupUser) return 0;
    // Ten tones of the group can be picked, even where it has more.
    ToneTable ten = toneTab[group - 1];
    if (ten.count > 10) ten.count = 10;
    return pickTone(ten, tone, second, 0);
}
int SignalParams::editTone11(unsigned char* tone, int, int second) { return pickTone(toneTab[10], tone, second, 0); }
int SignalParams::editTone16(unsigned char* tone, int, int second) { return pickTone(toneTab[11], tone, second, 0); }
int SignalParams::editTone56(unsigned char* tone, int, int second) { return pickTone(toneTab[12], tone, second, 12); }

int SignalParams::editFirst2tone(int row) { return editTone(*this, row, 0); }
int SignalParams::editSecond2tone(int row) { return editTone(*this, row, 1); }

int SignalParams::edit2toneGroup(int row) {
    unsigned char* code = pageCode[row];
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

void SignalParams::dispOneItem(int row, int col, int high) {
    zScreenArea* a = toneArea;
    if (!a || row < 0 || row > lastRow || col < 0 || col > lastCol) return;
    unsigned char* code = pageCode[row];
    bool user = toneFormat == 1;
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

void SignalParams::dispAllItems() {
    zScreenArea* a = toneArea;
    if (!a) return;
    for (int r = 0; r <= lastRow; ++r) {
        a->normal();
        a->rowcol(r + 1, 1);
        a->printf("%d", (r + 1) % 10);
        for (int c = 0; c <= lastCol; ++c) dispOneItem(r, c, 0);
    }
}

void SignalParams::edit2toneCd() {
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
        unsigned char* code = pageCode[row];
        bool user = toneFormat == 1;
        if (col == 0) {
            if (user)
                code[0] = code[0] == 0 ? toneGroupUser : 0;
            else
                edit2toneGroup(row);
            dataEdited = 1;
            dispOneItem(row, 1, 0);
            dispOneItem(row, 2, 0);
        } else {
            if (isOff(code)) return;
            col == 1 ? editFirst2tone(row) : editSecond2tone(row);
            dataEdited = 1;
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
                help.display(toneFormat == 1 ? helpUser : col == 0 ? helpGroup : helpTone);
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
