#include "params/option.h"

#include "tui/colours.h"
#include "core/workspace.h"
#include "core/channel.h"
#include "channels/editor.h"
#include "core/layout.h"
#include "core/front.h"
#include "core/misc.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "core/signal.h"

#include <cstring>


// The "Option" screen, with all ten items or (edit_d) without
// "DTMF 16 Keypad".

namespace {
const ParamItem optionItems[] = {
    {"LCD Display", 'D', 2, "Set LCD display to Normal or Invert", "<RETURN>"},
    {"Lighting", 'L', 0, "Disable / Enable Lighting", "<RETURN>"},
    {"Beep", 'B', 0, "Disable / Enable Beep", "<RETURN>"},
    {"ScaN List", 'N', 3, "User Scan list or Dealer Scan list Select", "<RETURN>"},
    {"Key Lock", 'K', 0, "Disable / Enable Key Lock", "<RETURN>"},
    {"SQ Threshold", 'S', 0, "Adjust Squelch threshold level", "<RETURN>"},
    {"Encryption Device", 'E', 0, "Determine Encryption device installed", "<RETURN>"},
    {"DTMF 16 Keypad", 'T', 1, "Determine DTMF 16 Keypad installed", "<RETURN>"},
    {"DTMF Receiver", 'R', 5, "Determine DTMF Decode function", "<RETURN>"},
    {"Sub CPU", 'C', 4, "Determine Sub CPU is connected or not", "<RETURN>"},
};
constexpr int optionCount = 10, optionCountD = 9;
constexpr int keypadItem = 8;
constexpr int optionRow = 5, optionCol = 20, optionHelp = 69;
constexpr int maxSqThreshold = 12;
zBitVec16 optionMakerItems(0x03FF), optionDealerItems(0x003F);

// Item d of the screen without the keypad item is this item of the full one.
int fullItem(int d) { return d < keypadItem ? d : d + 1; }

ParamScreen& optionMenu() {
    static ParamScreen s(optionItems, optionCount, 29, 19, 73);
    return s;
}
ParamScreen& optionMenuD() {
    static const ParamItem items[optionCountD] = {optionItems[0], optionItems[1], optionItems[2],
                                                  optionItems[3], optionItems[4], optionItems[5],
                                                  optionItems[6], optionItems[8], optionItems[9]};
    static ParamScreen s(items, optionCountD, 29, 19, 73);
    return s;
}

// Writes the value text of full item `item` as item `at` of screen s.
void putValue(const OptionParams& o, ParamScreen& s, int at, int item) {
    // "Enabled" when the "...Off" field is 0.
    auto enabledWhenClear = [](unsigned v) { return disEnStr[v ? 0 : 1]; };
    switch (item) {
    case 1: s.setValue(at, "%s", layout::nameOf(dcsDataStr, o.lcdDisplay, "?")); break;
    case 2: s.setValue(at, "%s", enabledWhenClear(o.lightingOff)); break;
    case 3: s.setValue(at, "%s", enabledWhenClear(o.beepOff)); break;
    case 4: s.setValue(at, "%s", layout::nameOf(scanListStr, o.scanList, "?")); break;
    case 5: s.setValue(at, "%s", layout::nameOf(disEnStr, o.keyLockEnable, "?")); break;
    case 6: s.setValue(at, "%2d", o.sqThreshold); break;
    case 7: s.setValue(at, "%s", layout::nameOf(yesnoStr, o.encryptionDevice, "?")); break;
    case 8: s.setValue(at, "%s", layout::nameOf(yesnoStr, o.dtmf16Keypad, "?")); break;
    case 9: s.setValue(at, "%s", layout::nameOf(yesnoStr, o.dtmfReceiver, "?")); break;
    case 10: s.setValue(at, "%s", cpuText(o.subCpu)); break;
    default: break;
    }
}

// After a change of the encryption device or the DTMF receiver: the
// encryption type and the ACC keys follow what is fitted.
void alignEncryption(Workspace& ws) {
    const OptionParams& o = ws.option;
    if (o.encryptionDevice == 1 || o.dtmfReceiver == 0) ws.misc.encType = 0;
    if (o.encryptionDevice == 0 && ws.misc.encType == 0) ws.front.removeAcc();
}

// The Sub CPU setting cycles 0, 1, 2, 5; a value the list does not know
// (one read from an image) goes to 0.
uint8_t nextSubCpu(unsigned v) {
    unsigned n = v + 1;
    if (n > cpuTrunk) return cpuNone;
    if (n == 3 || n == 4) return cpuTrunk;
    return uint8_t(n);
}

// A new Sub CPU: every paging code is reset (and every two-tone code off),
// and only the trunking unit keeps the groups' priority channels.
void subCpuChanged(Workspace& ws) {
    OptionParams& o = ws.option;
    ws.cpuChange = 1;
    for (auto& code : ws.signalling.pageCode) {
        std::memcpy(code, "---", 4);
        if (o.subCpu == cpuTwoTone) code[0] = 0;
    }
    if (o.subCpu != cpuTrunk)
        for (auto& pri : ws.channels.groupPriority) pri = 0;
    if (o.subCpu != cpuNone) o.dtmf16Keypad = 1;
}

void optionAction(Workspace& ws, int item) {
    OptionParams& o = ws.option;
    ws.dataEdited = 1;
    switch (item) {
    case 1: o.lcdDisplay = toggleValue(o.lcdDisplay); break;
    case 2: o.lightingOff = toggleValue(o.lightingOff); break;
    case 3: o.beepOff = toggleValue(o.beepOff); break;
    case 4: o.scanList = toggleValue(o.scanList); break;
    case 5: o.keyLockEnable = toggleValue(o.keyLockEnable); break;
    case 6: {
        ParamScreen& s = optionMenu();
        int entry = o.sqThreshold;
        platform::video().attr = (uint8_t)menu1_atr[4];
        Number_editor ed(2, 0);
        ed.edit(s.valueRow(optionRow, 6), s.valueColumn(optionCol), &entry, 0);
        o.sqThreshold = uint8_t(clampEntry(entry, 0, maxSqThreshold));
        break;
    }
    case 7:
        o.encryptionDevice = toggleValue(o.encryptionDevice);
        alignEncryption(ws);
        if (o.encryptionDevice == 0) ws.signalling.aniType = 0;
        break;
    case 8: o.dtmf16Keypad = o.subCpu == cpuNone ? toggleValue(o.dtmf16Keypad) : 1; break;
    case 9:
        o.dtmfReceiver = toggleValue(o.dtmfReceiver);
        alignEncryption(ws);
        break;
    case 10:
        o.subCpu = nextSubCpu(o.subCpu);
        subCpuChanged(ws);
        putValue(o, optionMenu(), keypadItem, keypadItem);
        break;
    default: break;
    }
}
} // namespace

void OptionScreen::genMenu(int item) { putValue(ws.option, optionMenu(), item, item); }

void OptionScreen::genMenu_d(int item) { putValue(ws.option, optionMenuD(), item, fullItem(item)); }

int OptionScreen::edit() {
    optionMenu().run({optionRow, optionCol, "Option", ws.privilege == 1 ? &optionMakerItems : &optionDealerItems,
                        optionHelp, false},
                       [this](int i) { optionAction(ws, i); }, [this](int i) { genMenu(i); });
    return ws.cpuChange;
}

int OptionScreen::edit_d() {
    optionMenuD().run({optionRow, optionCol, "Option", &optionDealerItems, optionHelp, false},
                        [this](int i) { optionAction(ws, fullItem(i)); }, [this](int i) { genMenu_d(i); });
    return ws.cpuChange;
}
