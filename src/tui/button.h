// A push button: a framed one-line label, 3 rows high and the label plus
// four columns wide.
#pragma once
#include "tui/screen.h"

class zButton : public zScreenArea, public zEventHandler {
public:
    zButton(int row, int col, const char* label, const char* attrs, int highlighted, int save, int shadow);
    ~zButton() override = default;

    // Left presses inside give the running count of presses; Esc and a
    // right press cancel; timer and break interrupt.
    int process_event(zEvent& ev, int& buttons) override;

    int16_t presses = 0;
};
