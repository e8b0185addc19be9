// The marketing block's screens: its values in the main screen header and
// "Marketing Parameters".
#pragma once
#include "core/mkt.h"
#include "core/workspace.h"

class MarketingScreen {
public:
    explicit MarketingScreen(Workspace& ws) : ws(ws) {}
    // Serial number and software version in the main screen header.
    void dispParams();

    // The "Marketing Parameters" screen (genMenu: item 1..2's value text).
    void genMenu(int item);
    void edit();

private:
    Workspace& ws;
};

