#include "channels/chanaloc.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "tui/screen.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "help/help.h"
#include "core/option.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "tui/feedback.h"
#include "tui/bitvec.h"
#include "tui/bmenu.h"
#include "tui/menu.h"
#include "tui/notice.h"

#include <algorithm>
#include <cstdio>

namespace {

// ---- Group allocation and group tags ------------------------------------

constexpr int groupRowLen = 34;
constexpr int helpAlloc = 40, helpGroupTag = 41;
constexpr int spaceOffset = 20;   // a zMenu reports Space on item i as i + 20

// The ten rows are shared by the two group screens (only one is open at a
// time) and rebuilt from the channel table before each list and after every
// change of a group.
struct GroupTables {
    char rows[maxGroups][groupRowLen + 1] = {};
    const char* rowPtrs[maxGroups];
    char allocComment[73];
    char tagComment[74];
    const char* allocComments[maxGroups];
    const char* tagComments[maxGroups];
    zMenuData alloc, tags;
    zBitVec16 allowed{1023};

    GroupTables() {
        std::snprintf(allocComment, sizeof allocComment, "%-72s",
                      "Press <SPACE> to Disable/Enable  VTS and Group Scan");
        // The key goes at the right end of the line, as on the other screens.
        std::snprintf(tagComment, sizeof tagComment, "%-63s  %s", "Edit Group alpha tag", "<RETURN>");
        for (int g = 0; g < maxGroups; ++g) {
            rowPtrs[g] = rows[g];
            allocComments[g] = allocComment;
            tagComments[g] = tagComment;
        }
        alloc = zMenuData{maxGroups, rowPtrs, allocComments, nullptr};
        tags = zMenuData{maxGroups, rowPtrs, tagComments, nullptr};
    }
};

GroupTables& groupTables() {
    static GroupTables t;
    return t;
}

// The list's frame is drawn again first: a shorter title must not leave
// pieces of the longer one behind.
void allocTitle(zMenu& list, const Channels& c, int group) {
    char t[40];
    std::snprintf(t, sizeof t, "Group %d  (%2d left)", group + 1, c.chansLeft);
    list.normal();
    list.box(uint8_t(menu3_atr[0]), 0, 0, list.maxRow + 1, list.maxCol + 1);
    list.title(t);
}

// An open field in the list shows in the set's hot-letter colour.
void fieldColour() { platform::video().attr = uint8_t(menu3_atr[4]); }

// Enter on a group's row: a new size, refused with a notice when the
// channels left do not cover it.
void resizeGroup(Workspace& ws, int g) {
    Channels& c = ws.channels;
    int old = c.groupSize[g];
    c.chansLeft = int16_t(c.chansLeft + old);
    int size = old;
    fieldColour();
    Number_editor ed(3, 0);
    ed.edit(g + 10, 41, &size, 0);
    size = std::clamp(size, 0, maxChans);
    if (c.chansLeft - size < 0) {
        chirp();
        zNotice n(15, 32, warning_atr, "Too many channels", 1);
        n.wait();
        c.chansLeft = int16_t(c.chansLeft - old);
    } else {
        c.groupSize[g] = uint8_t(size);
        c.chansLeft = int16_t(c.chansLeft - size);
    }
    // The table always keeps at least one channel.
    if (c.chansLeft == maxChans) {
        c.groupSize[g] = 1;
        c.chansLeft = maxChans - 1;
    }
    if (c.groupSize[g] == 0) c.groupPriority[g] = 0;
    ws.dataEdited = 1;
}

// Space on a group's row: the next state of its two scan flags. VTS needs
// the trunking unit; group scan is cleared again by the row when none of
// the group's channels is in a scan list.
bool stepGroupFlags(Workspace& ws, int g) {
    Channels& c = ws.channels;
    if (c.groupSize[g] == 0) {
        c.groupFlags[g] = 0;
        return false;
    }
    int f = c.groupFlags[g] + 1;
    if ((f & groupVts) && ws.option.subCpu != cpuTrunk) ++f;
    if (f > 3) f = 0;
    c.groupFlags[g] = uint8_t(f);
    ws.dataEdited = 1;
    return true;
}

// A break closes a list like Esc: the changes made so far stay.
bool closes(int r) { return r == CANCELLED || r == INTERRUPTED; }

// ---- Per-channel flag lists ----------------------------------------------

struct FlagScreen {
    uint8_t mask;   // bit of Channel::optionBits
    const char* title;
    int topic;
};
const FlagScreen txClk{0x40, "TX CLK Shift", 42};
const FlagScreen rxClk{0x20, "RX CLK Shift", 43};
const FlagScreen optClk{0x80, "OPT CLK Shift", 44};
const FlagScreen karn{0x08, "KARN", 45};

constexpr int flagRowLen = 13;
constexpr int flagRowRoom = 24;   // room to spare for the formatting

// One row per channel for the four lists, kept for the whole run; the
// scrolling list's description covers all 200, the short ones 1 to 12.
struct FlagTables {
    char rows[maxChans][flagRowRoom];
    const char* rowPtrs[maxChans];
    char comment[74];
    const char* comments[maxChans];
    zMenuData full;
    zMenuData shortForm[shortFlagRows];
    zBitVec16 shortAllowed{4095};

    FlagTables() {
        std::snprintf(comment, sizeof comment, "%-73s", "F1 for Help    <ENTER> to Toggle");
        for (int n = 1; n <= maxChans; ++n) {
            std::snprintf(rows[n - 1], sizeof rows[n - 1], " Ch%3d:      ", n);
            rowPtrs[n - 1] = rows[n - 1];
            comments[n - 1] = comment;
        }
        full = zMenuData{maxChans, rowPtrs, comments, nullptr};
        for (int k = 1; k <= shortFlagRows; ++k) shortForm[k - 1] = zMenuData{uint16_t(k), rowPtrs, comments, nullptr};
    }
};

FlagTables& flagTables() {
    static FlagTables t;
    return t;
}

// A row keeps the 13 characters the buffers start with, so that a short
// list of one channel is still wide enough for "[OPT CLK Shift]".
void genFlagRow(const Channels& c, int n, uint8_t mask) {
    if (n < 1 || n > maxChans) return;
    char text[flagRowRoom];
    std::snprintf(text, sizeof text, " Ch%3d:  %s ", n, tickStr[(c.channel[n - 1].optionBits & mask) ? 1 : 0]);
    std::snprintf(flagTables().rows[n - 1], flagRowRoom, "%-*s", flagRowLen, text);
}

bool enabled(const Channels& c, int n) { return (c.channel[n - 1].status & statusEnabled) != 0; }

void toggleFlag(Workspace& ws, int n, const FlagScreen& s) {
    Channels& c = ws.channels;
    c.channel[n - 1].optionBits ^= s.mask;
    ws.dataEdited = 1;
    genFlagRow(c, n, s.mask);
}

// The scrolling list cannot report F1 as item | 0x80: channels 128 to 200
// have that bit themselves. It reports helpRequest | item instead.
class FlagList : public BigMenu {
public:
    static constexpr int helpRequest = 0x1000;

    FlagList(int items, zBitVec* allowed, zScreenArea* comments)
        : zRectangle(9, 28, 12 + 2, menuWidest(&flagTables().full) + 4),
          BigMenu(9, 28, 12, menu3_atr, allowed, &flagTables().full, comments, nullptr, items) {}

    int process_event(zEvent& ev, int& buttons) override {
        int r = BigMenu::process_event(ev, buttons);
        if (r > 0 && ev.type == KEY_EVENT && uint16_t(ev.code) == platform::keys::F1) return helpRequest | item();
        return r;
    }
};

void longList(Workspace& ws, int cursorChan, const FlagScreen& s, int last) {
    const Channels& c = ws.channels;
    zScreenArea msg(msg_spec, 0, 0);
    int total = std::min<int>(ws.channels.totalChans, maxChans);
    zBitVecX allowed{unsigned(total)};
    for (int n = 1; n <= total; ++n)
        if (enabled(c, n)) allowed.set(unsigned(n - 1));
    for (int n = 1; n <= last; ++n) genFlagRow(c, n, s.mask);

    FlagList list(last, &allowed, &msg);
    list.title(s.title);
    // The channel list's cursor stays in its group: a disabled cursor
    // channel only moves this list's start to the last enabled channel.
    int cur = cursorChan + 1;
    int start = cur >= 1 && cur <= last && enabled(c, cur) ? cur : last;
    for (;;) {
        int r = list.select(start);
        if (closes(r)) break;
        if (r & FlagList::helpRequest) {
            start = r & ~FlagList::helpRequest;
            ::help.display(s.topic);
            list.refresh(start);
        } else if (r >= 1 && r <= last) {
            toggleFlag(ws, r, s);
            list.refresh(r);
            start = r;
        }
    }
}

void shortList(Workspace& ws, const FlagScreen& s, int last) {
    const Channels& c = ws.channels;
    zScreenArea msg(msg_spec, 0, 0);
    FlagTables& t = flagTables();
    for (int n = 1; n <= last; ++n) {
        if (enabled(c, n)) t.shortAllowed.set(unsigned(n - 1));
        else t.shortAllowed.reset(unsigned(n - 1));
        genFlagRow(c, n, s.mask);
    }
    zMenu list(9, 28, menu3_atr, &t.shortAllowed, &t.shortForm[last - 1], &msg, nullptr, 1);
    list.title(s.title);
    for (;;) {
        int r = list.select(0);
        if (closes(r)) break;
        if (r & 0x80) {
            ::help.display(s.topic);
        } else if (r >= 1 && r <= last) {
            toggleFlag(ws, r, s);
            list.refresh();
        }
    }
}

// Both forms of every flag list: the short one serves up to twelve
// channels, the scrolling one the rest. With no enabled channel there is
// nothing to list, and the user is told so.
void flagScreen(Workspace& ws, int cursorChan, const FlagScreen& s) {
    int last = ws.channels.totalActiveChan();
    if (last == 0) {
        zNotice n(12, 24, warning_atr, "No channel is enabled:\nthere is nothing to list.", 1);
        n.wait();
    } else if (last > shortFlagRows) {
        longList(ws, cursorChan, s, last);
    } else {
        shortList(ws, s, last);
    }
}

} // namespace

bool longFlagList(const Channels& c) { return c.totalChans > shortFlagRows && uint8_t(c.totalActiveChan()) > shortFlagRows; }

void ChannelsScreen::genNrMenu(int group) {
    if (group < 1 || group > maxGroups) return;
    int g = group - 1;
    uint8_t& f = ws.channels.groupFlags[g];
    if (ws.channels.groupSize[g] == 0) f = 0;
    if ((f & groupVts) && ws.option.subCpu != cpuTrunk) f = uint8_t(f & ~groupVts);
    if (f & groupScan) {
        bool scanned = false;
        int first = ws.channels.groupStart(g);
        for (int n = first; n < first + ws.channels.groupSize[g] && n <= maxChans; ++n)
            if (ws.channels.channel[n - 1].scanMode() != 0) scanned = true;
        if (!scanned) f = uint8_t(f & ~groupScan);
    }
    std::snprintf(groupTables().rows[g], groupRowLen + 1, "Group %2d   %3d channels  %s%s", group, ws.channels.groupSize[g],
                  (f & groupScan) ? "Scan " : "     ", (f & groupVts) ? "VTS" : "   ");
}

void ChannelsScreen::genGrpTagMenu(int group) {
    if (group < 1 || group > maxGroups) return;
    std::snprintf(groupTables().rows[group - 1], groupRowLen + 1, "Group %2d   %-8.8s ", group, ws.channels.groupTag[group - 1]);
}

void ChannelsScreen::editGroup() {
    {
        zScreenArea msg(msg_spec, 0, 0);
        for (int g = 1; g <= maxGroups; ++g) genNrMenu(g);
        GroupTables& t = groupTables();
        zMenu list(9, 28, menu3_atr, &t.allowed, &t.alloc, &msg, nullptr, 1);
        allocTitle(list, ws.channels, currGroup);
        for (;;) {
            int r = list.select(0);
            if (closes(r)) break;
            if (r & 0x80) {
                ::help.display(helpAlloc);
            } else if (r >= 1 && r <= maxGroups) {
                currGroup = int16_t(r - 1);
                resizeGroup(ws, r - 1);
                allocTitle(list, ws.channels, currGroup);
                genNrMenu(r);
                list.refresh();
            } else if (r > spaceOffset && r <= spaceOffset + maxGroups) {
                int g = r - spaceOffset;
                currGroup = int16_t(g - 1);
                if (stepGroupFlags(ws, g - 1)) {
                    genNrMenu(g);
                    list.refresh();
                }
            }
        }
    }
    int sum = 0;
    for (int g = 0; g < maxGroups; ++g) sum += ws.channels.groupSize[g];
    ws.channels.totalChans = uint16_t(sum);
    initGroup();
    title();
    drawMainPage();
}

void ChannelsScreen::editGroupTag() {
    {
        zScreenArea msg(msg_spec, 0, 0);
        for (int g = 1; g <= maxGroups; ++g) genGrpTagMenu(g);
        GroupTables& t = groupTables();
        zMenu list(9, 28, menu3_atr, &t.allowed, &t.tags, &msg, nullptr, 1);
        list.title("Group Tag");
        for (;;) {
            int r = list.select(0);
            if (closes(r)) break;
            if (r & 0x80) {
                ::help.display(helpGroupTag);
            } else if (r >= 1 && r <= maxGroups) {
                currGroup = int16_t(r - 1);
                fieldColour();
                TagEditor ed(tagLen, 0);
                ed.edit(r + 9, 41, ws.channels.groupTag[r - 1], 0);
                ws.dataEdited = 1;
                genGrpTagMenu(r);
                list.refresh();
            }
        }
    }
    initGroup();
    title();
    drawMainPage();
}

void ChannelsScreen::editTxClk() { flagScreen(ws, cursorChan, txClk); }
void ChannelsScreen::editRxClk() { flagScreen(ws, cursorChan, rxClk); }
void ChannelsScreen::editOptClk() { flagScreen(ws, cursorChan, optClk); }
void ChannelsScreen::editKarn() { flagScreen(ws, cursorChan, karn); }
void ChannelsScreen::editSTxClk() { flagScreen(ws, cursorChan, txClk); }
void ChannelsScreen::editSRxClk() { flagScreen(ws, cursorChan, rxClk); }
void ChannelsScreen::editSOptClk() { flagScreen(ws, cursorChan, optClk); }
void ChannelsScreen::editSKarn() { flagScreen(ws, cursorChan, karn); }

void ChannelsScreen::genTxClkMenu(int n) { genFlagRow(ws.channels, n, txClk.mask); }
void ChannelsScreen::genRxClkMenu(int n) { genFlagRow(ws.channels, n, rxClk.mask); }
void ChannelsScreen::genOptClkMenu(int n) { genFlagRow(ws.channels, n, optClk.mask); }
void ChannelsScreen::genKarnMenu(int n) { genFlagRow(ws.channels, n, karn.mask); }
