// The hardware block's screens: its values in the main screen header and
// the "Hardware Parameters" screen, with the band change.
#pragma once
#include "core/hardware.h"

class HardwareScreen {
public:
    // Band, step set, first IF and reference in the main screen header.
    void dispParams();

    // The "Hardware Parameters" screen (genOpt: item 1..12's value text).
    void genOpt(int item);
    void edit();

private:
    // Asks, then switches the band: band defaults, the band's default file
    // as the current file, and every channel frequency reset.
    void changeBand();
};

extern HardwareScreen hardwareScreen;
