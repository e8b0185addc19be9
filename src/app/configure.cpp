/*
 * Shows a three-item menu where choosing an item steps its setting to the next value and leaves
 * the menu open. genMenu() rewrites the value part of the shared item text before each refresh.
 * Settings change at once; leaving the menu only decides whether the file is written.
 */
#include "app/configure.h"

#include "app/config.h"
#include "app/globals.h"
#include "app/screen.h"
#include "tui/bitvec.h"
#include "tui/menu.h"
#include "tui/screen.h"

#include <cstdio>
#include <cstring>

namespace {
// Values start at column 10 of each 17-byte text, which leaves room for six characters and the
// terminator.
constexpr int ValueCol = 10;
char cfgItems[3][17] = {"VDU Type  Color ", "COM Port        ", "LPT Port        "};
const char* cfgOpts[3] = {cfgItems[0], cfgItems[1], cfgItems[2]};
const char* cfgCmts[3] = {"Configure Screen Colors", "Set COM port to COM1 to COM4",
                          "Set LPT port to LPT1 or LPT2"};
const zMenuData cfgMenu = {3, cfgOpts, cfgCmts, nullptr};
} // namespace

void genMenu(const Workspace& ws, int item) {
    if (item < 1 || item > 3) return;
    char* value = cfgItems[item - 1] + ValueCol;
    size_t room = sizeof cfgItems[0] - ValueCol;
    if (item == 1) std::snprintf(value, room, "%-6s", vduType ? "Mono" : "Color");
    else if (item == 2) std::snprintf(value, room, "COM%d", (ws.comPort & 3) + 1);
    else std::snprintf(value, room, "LPT%d", (ws.lpt & 1) + 1);
}

int configure(Workspace& ws) {
    zScreenArea status(msg_spec, 0, 0);
    const short oldVdu = vduType;
    const unsigned short oldCom = ws.comPort;
    const short oldLpt = ws.lpt;
    for (int i = 1; i <= 3; ++i) genMenu(ws, i);

    zBitVec16 allowed(0x0007);
    zMenu menu(8, 20, menu1_atr, &allowed, &cfgMenu, &status, nullptr, 0);
    menu.title("Configuration");
    int item = 1;
    for (;;) {
        int r = menu.select(item);
        if (r == CANCELLED || r == INTERRUPTED) break;
        if (r < 1 || r > 3) continue;
        item = r;
        if (r == 1) {
            vduType = vduType ? 0 : 1;
            setDefaultColours(vduType);
        } else if (r == 2) {
            // Wraps round: from 3 (COM4), 4 & 3 gives 0 (COM1).
            ws.comPort = (unsigned short)((ws.comPort + 1) & 3);
        } else {
            ws.lpt = ws.lpt ? 0 : 1;
        }
        genMenu(ws, r);
        menu.refresh();
    }
    // Compares with the values at entry, so stepping the COM port four times counts as no change.
    if (vduType == oldVdu && ws.comPort == oldCom && ws.lpt == oldLpt) return 0;
    writeConfig(ws);
    return 1;
}
