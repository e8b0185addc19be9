// The hardware block's screens: its values in the main screen header and
// the "Hardware Parameters" screen, with the band change.
#pragma once
#include "core/hardware.h"
#include "core/workspace.h"

class ChannelsScreen;

class HardwareScreen {
public:
    // The band change starts the channel list anew.
    HardwareScreen(Workspace& ws, ChannelsScreen& list) : ws(ws), list(list) {}

    // Band, step set, first IF and reference in the main screen header.
    void dispParams();

    // The "Hardware Parameters" screen (genOpt: item 1..12's value text).
    void genOpt(int item);
    void edit();

private:
    // Asks, then switches the band: band defaults, the band's default file
    // as the current file, and every channel frequency reset.
    void changeBand();

    Workspace& ws;
    ChannelsScreen& list;
};
