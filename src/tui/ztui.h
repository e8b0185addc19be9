// The application frame: menu bar, work area, status line and optional
// scroll bars, and the main loop's single source of events. source() gives
// a menu command code ((menu index + 1) x 256 + item), CANCELLED when a
// pull-down was closed, INTERRUPTED for a timer or break, a scroll bar's
// code, or IGNORED with the event for the main loop in `ev`.
#pragma once
#include "tui/mensys.h"
#include "tui/scroll.h"

#include <memory>

class zTUI {
public:
    zTUI(const zScreenSpec& work, const zScreenSpec& statusLine, const zMenSysSpec& menus,
         const char* statusText, const zScrollSpec* vsb, const zScrollSpec* hsb);
    ~zTUI();
    zTUI(const zTUI&) = delete;
    zTUI& operator=(const zTUI&) = delete;

    int source(zEvent& ev, int& buttons, int showStatus);
    void set_allowed(int index, zBitVec* v);
    void setvsb(int percent);
    void sethsb(int percent);
    int getvsb();
    int gethsb();
    // Rewrites the status line with statusText.
    void showStatus();

    std::unique_ptr<zScreenArea> work;
    std::unique_ptr<zScreenArea> statusLine;
    std::unique_ptr<zMenuSystem> menuSystem;
    std::unique_ptr<zScrollbar> vsb;
    std::unique_ptr<zScrollbar> hsb;
    const char* statusText = nullptr;
    int16_t status = 8;
};
