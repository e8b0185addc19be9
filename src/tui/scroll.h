// A scroll bar: one cell wide, an arrow at each end and a slider on a
// shaded track. Presses on the arrows give scroll codes (repeating while
// the button stays down); the slider can be dragged or moved by a press on
// the track, and reports its position in percent when released.
#pragma once
#include "tui/screen.h"

struct zScrollSpec {
    int16_t row, col;   // cell of the first arrow
    int16_t length;     // cells, both arrows included
    const char* attrs;
};

// Scroll codes of process_event.
enum {
    SCROLL_UP = 0x2000,
    SCROLL_DOWN = 0x2001,
    SCROLL_LEFT = 0x2100,
    SCROLL_RIGHT = 0x2101,
    SCROLL_VPERCENT = 0x2200,   // + percent, vertical slider released
    SCROLL_HPERCENT = 0x2300,   // + percent, horizontal slider released
};

class zScrollbar : public zScreenArea, public zEventHandler {
public:
    zScrollbar(const zScrollSpec& spec, int vertical, int save);
    ~zScrollbar() override = default;

    // Slider to (trackLen - 1) * percent / 100.
    void set(int percent);
    // Slider to position p of the track.
    void set_abs(int p);
    int percent();
    // One step of the bar's mouse handling: 1 first arrow, 2 second arrow,
    // 0 slider moved, 3 dragged off the bar, -1 anything else.
    int handler(zEvent& ev, int& buttons);
    int process_event(zEvent& ev, int& buttons) override;

    int16_t trackLen = 0;
    int16_t vertical = 1;
    int16_t firstRow = 0, firstCol = 0;
    int16_t lastRow = 0, lastCol = 0;
    int16_t pos = 0;
    int16_t dragStart = 0;
    int16_t repeating = 0;
    int16_t repeatPolls = 300;   // polls, a millisecond apart, before an arrow repeats

private:
    void cell(int p, unsigned char ch, uint8_t a);   // p counts from the first arrow
    int slideTo(const zEvent& ev);
    void endDrag();
};
