#include "params/scan.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "params/misc.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "radio/layout.h"
#include "radio/link.h"

const char* const dwTab[11] = {"500", "750", "1000", "1250", "1500", "1750", "2000", "2250", "2500", "2750", "3000"};
const char* const scan1Tab[16] = {"0.25", "0.5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"};
const char* const scan2Tab[16] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "25", "30", "40", "50", "60"};
const char* const revertCh[4] = {"Start Channel    ", "Home Channel     ", "PRI Channel      ", "Last Busy Channel"};

const char* dwText(unsigned dwTimer) { return layout::nameOf(dwTab, dwTimer, "????"); }

ScanParams scan;

namespace {
using S = ScanParams;

// The home channel: its position in its group from 0, and its group from 0
// (the whole byte is written; only bits 3-0 are read).
constexpr layout::Bits homePosByte{60, 7, 0};
constexpr layout::Bits homeGroupByte{61, 7, 0};
constexpr layout::Bits homeGroupBits{61, 3, 0};

const layout::Field<S> scanFields[] = {
    QM57_FIELD(S, homeScan, 94, 5, 5),
    QM57_FIELD(S, talkBack, 94, 4, 4),
    QM57_FIELD(S, dwTimer, 94, 3, 0),
    QM57_FIELD(S, resume2, 95, 7, 4),
    QM57_FIELD(S, resume1, 95, 3, 0),
    QM57_FIELD(S, revert, 112, 4, 3),
    QM57_FIELD(S, scanEdit, 113, 3, 3),
    QM57_FIELD(S, scanBeep, 113, 2, 2),
    QM57_FIELD(S, priBeep, 113, 1, 1),
};
} // namespace

unsigned char findGroup(unsigned char chan) {
    unsigned sum = 0;
    for (int g = 0; g < maxGroups; ++g) {
        sum += channels.groupSize[g];
        if (chan <= sum) return (unsigned char)(g + 1);
    }
    return maxGroups;
}

unsigned char makeRelChan(unsigned char chan) {
    unsigned c = chan;
    for (int g = 0; g < maxGroups; ++g) {
        if (channels.groupSize[g] >= c) return (unsigned char)c;
        c -= channels.groupSize[g];
    }
    return (unsigned char)c;
}

unsigned makeAbsChan(unsigned group, unsigned pos) {
    // Groups past the tenth do not exist: their channels lie beyond all
    // groups.
    unsigned sum = pos;
    for (unsigned g = 1; g < group && g <= maxGroups; ++g) sum += channels.groupSize[g - 1];
    return sum;
}

ScanParams::ScanParams()
    : dwTimer(4), resume1(3), resume2(3), talkBack(0), revert(0), scanEdit(1), scanBeep(1), priBeep(1),
      homeScan(0), homeChannel(1), homeGroup(1) {}

void ScanParams::fitHome() {
    if (homeChannel > totalChans) homeChannel = (uint8_t)totalChans;
    if (homeChannel < 1) homeChannel = 1;
    if (homeGroup < 1 || homeGroup > maxGroups || findGroup(homeChannel) != homeGroup) homeGroup = findGroup(homeChannel);
}

int ScanParams::setHomeChannel(int entry) {
    if (entry > (int)totalChans) return 0;
    homeChannel = (uint8_t)(entry < 1 ? 1 : entry);
    homeGroup = findGroup(homeChannel);
    return 1;
}

void ScanParams::format(unsigned char* img) {
    fitHome();
    layout::put(img, homePosByte, makeRelChan(homeChannel) - 1u);
    layout::put(img, homeGroupByte, homeGroup - 1u);
    layout::formatAll(*this, img, scanFields);
}

void ScanParams::extract(const unsigned char* img) {
    homeGroup = (uint8_t)(layout::get(img, homeGroupBits) + 1);
    unsigned chan = makeAbsChan(homeGroup, layout::get(img, homePosByte) + 1);
    homeChannel = (uint8_t)(chan < totalChans ? chan : totalChans);
    fitHome();
    layout::extractAll(*this, img, scanFields);
}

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

ParamScreen& scanScreen() {
    static ParamScreen s(scanItems, 10, 39, 20, 75);
    return s;
}
} // namespace

void ScanParams::genMenu(int item) {
    ParamScreen& s = scanScreen();
    switch (item) {
    case 1: s.setValue(1, "%s msecs", dwText(dwTimer)); break;
    case 2: s.setValue(2, "%s Secs", layout::nameOf(scan1Tab, resume1, "?")); break;
    case 3: s.setValue(3, "%s Secs", layout::nameOf(scan2Tab, resume2, "?")); break;
    case 4: s.setValue(4, "%s", disEnStr[homeScan & 1]); break;
    case 5: s.setValue(5, "%-3d (Group %-2d)", homeChannel, homeGroup); break;
    case 6: s.setValue(6, "%s", disEnStr[talkBack & 1]); break;
    case 7: s.setValue(7, "%s", layout::nameOf(revertCh, revert, "Unknown")); break;
    case 8: s.setValue(8, "%s", disEnStr[scanEdit & 1]); break;
    case 9: s.setValue(9, "%s", disEnStr[scanBeep & 1]); break;
    case 10: s.setValue(10, "%s", disEnStr[priBeep & 1]); break;
    default: break;
    }
}

void ScanParams::edit() {
    // The group sizes may have changed since the home channel was set: show
    // the channel and group the radio will get.
    fitHome();
    ParamScreen& s = scanScreen();
    auto act = [&](int item) {
        dataEdited = 1;
        switch (item) {
        case 1: dwTimer = stepValue(dwTimer, 10); break;
        case 2: resume1 = stepValue(resume1, 15); break;
        case 3: resume2 = stepValue(resume2, 15); break;
        case 4: homeScan = toggleValue(homeScan); break;
        case 5: {
            int entry = homeChannel;
            platform::video().attr = (uint8_t)menu1_atr[4];
            Number_editor ed(3, 0);
            ed.edit(s.valueRow(scanRow, 5), s.valueColumn(scanCol), &entry, 0);
            if (!setHomeChannel(entry)) chirp();
            break;
        }
        case 6: talkBack = toggleValue(talkBack); break;
        case 7: revert = stepValue(revert, 3); break;
        case 8: scanEdit = toggleValue(scanEdit); break;
        case 9: scanBeep = toggleValue(scanBeep); break;
        case 10: priBeep = toggleValue(priBeep); break;
        default: break;
        }
    };
    s.run({scanRow, scanCol, "Scan Parameters", nullptr, 89, false}, act, [this](int i) { genMenu(i); });
}
