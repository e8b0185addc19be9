// The option block's screen.
#pragma once
#include "core/option.h"
#include "core/workspace.h"

class OptionScreen {
public:
    explicit OptionScreen(Workspace& ws) : ws(ws) {}
    // The "Option" screen: edit with all ten items, edit_d without
    // "DTMF 16 Keypad" (genMenu: item 1..10's value text, genMenu_d: item
    // 1..9's). Both return cpuChange: non-zero when the Sub CPU setting
    // changed and the shell must build its menus anew.
    void genMenu(int item);
    void genMenu_d(int item);
    int edit();
    int edit_d();

private:
    Workspace& ws;
};

