// The marketing block's screens: its values in the main screen header and
// "Marketing Parameters".
#pragma once
#include "core/mkt.h"

class MarketingScreen {
public:
    // Serial number and software version in the main screen header.
    void dispParams();

    // The "Marketing Parameters" screen (genMenu: item 1..2's value text).
    void genMenu(int item);
    void edit();
};

extern MarketingScreen mktScreen;
