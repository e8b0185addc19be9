// A box: a screen area with a frame of the colour set's style around it.
// All writing after construction stays inside the frame.
#pragma once
#include "tui/screen.h"

class zBox : public zScreenArea {
public:
    zBox(int row, int col, int height, int width, const char* attrs, int save);
    zBox(const zScreenSpec& spec, int save);
    ~zBox() override;

    // "[text]" in the middle of the top frame line, cut to fit.
    void title(const char* text);

private:
    void frame(const char* attrs);
};
