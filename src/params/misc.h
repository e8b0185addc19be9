// The miscellaneous block's screens: the default split in the main screen
// header, "Miscellaneous" and "Power Saving" (misc1.cpp).
#pragma once
#include "core/misc.h"
#include "core/workspace.h"

class MiscScreen {
public:
    explicit MiscScreen(Workspace& ws) : ws(ws) {}
    // The default split in the main screen header.
    void dispParams();

    // The "Miscellaneous" screen (genMenu: item 1..12's value text).
    void genMenu(int item);
    void edit();
    // The "Power Saving" screen (genPsMenu: item 1..11's value text).
    void genPsMenu(int item);
    void psedit();

private:
    Workspace& ws;
};

