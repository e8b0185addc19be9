// A scrolling pop-up list: more items than lines, a window of `visible`
// lines and a vertical scroll bar in the right frame. Results as for zMenu
// (without Space and hot letters): the item number, item | 0x80 for F1,
// CANCELLED, INTERRUPTED.
#pragma once
#include "tui/menu.h"
#include "tui/scroll.h"

#include <memory>

class BigMenu : public zScreenArea, public zEventHandler {
public:
    BigMenu(int row, int col, int visible, const char* attrs, zBitVec* allowed, const zMenuData* data,
            zScreenArea* comments, platform::Cell* userSave, int items);
    ~BigMenu() override;

    void disp_options();
    void display(int line);
    void refresh(int item);
    void title(const char* text);
    int widest(const zMenuData* d) const { return menuWidest(d); }
    void modify(int line, int on);
    void spot(int line);
    int hot(char c);
    void scroll(int down);
    int process_event(zEvent& ev, int& buttons) override;
    int select(int initial);

    // Item i (from 1) can be chosen.
    bool choosable(int item) const;
    // The cursor's item.
    int item() const { return topItem + line; }

    int16_t line = 1;
    int16_t count = 0;
    int16_t visible = 0;
    int16_t topItem = 0;
    const zMenuData* data = nullptr;
    zScreenArea* comments = nullptr;
    int16_t selectable = 1;
    int16_t textWidth = 0;
    zBitVec* allowed = nullptr;
    int16_t disabledAttr = 0;
    int16_t hotAttr = 0;
    platform::Cell* userSave = nullptr;
    std::unique_ptr<zScrollSpec> scrollSpec;
    std::unique_ptr<zScrollbar> scrollBar;

private:
    int lastTop() const { return count > visible ? count - visible : 0; }
    int lines() const { return visible < count ? visible : count; }
    void setBar();
    void stepCursor(int dir);
    void findChoosable(bool forward);
};
