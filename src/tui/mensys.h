// The menu bar on row 0 with its pull-down menus. A pull-down opens with
// its Alt key, F10 (the first one), a click or a drag along the bar; Left
// and Right move to the neighbouring pull-down. A chosen item comes back as
// (menu index + 1) x 256 + the pull-down's result.
#pragma once
#include "tui/menu.h"

#include <memory>

struct zMenSysSpec {
    const zMenuData* bar;            // titles (" Files"...), hot positions counted after the blank
    const char* attrs;               // colour set of the bar and every pull-down
    zBitVec** accept;                // allowed vector of each pull-down
    const zMenuData* const* menus;   // items of each pull-down
    const uint16_t* initkeys;        // key that opens each pull-down
};

class zMenuSystem : public zScreenArea, public zEventHandler {
public:
    static constexpr int MaxTitles = 12;

    zMenuSystem(const zMenSysSpec& spec, zScreenArea* comments);
    ~zMenuSystem() override;

    void repaint();
    void modify(int index, int on);
    void set_allowed(int index, zBitVec* v);
    int handler(zEvent& ev, int buttons);
    int process_event(zEvent& ev, int& buttons) override;
    int active_menu() const { return activeMenu; }
    bool isOpen() const { return popup != nullptr; }

    const zMenuData* const* menus = nullptr;
    const char* attrs = nullptr;
    zBitVec** accept = nullptr;
    zScreenArea* comments = nullptr;
    std::unique_ptr<zMenu> popup;
    int16_t titleCol[MaxTitles] = {};
    int16_t titleWidth[MaxTitles] = {};
    int16_t disabledAttr = 0;
    int16_t titleCount = 0;
    int16_t activeMenu = 0;
    const char* const* titles = nullptr;
    const uint16_t* hot = nullptr;
    const uint16_t* initkeys = nullptr;
    int16_t status = 0;
    platform::Cell* userSave = nullptr;

private:
    int open(int index);
    void close();
    int titleAt(int col) const;
};
