// The channel table's screens, over the table in core: the channel list of
// the main screen with its row editor (chan_ev.cpp), and the group
// allocation, group tags and per-channel flag lists (chanaloc.cpp).
#pragma once
#include "core/channel.h"
#include "core/workspace.h"

#include <cstdint>

class zScrollbar;
struct zEvent;

constexpr int listCols = 21;

class ChannelsScreen {
public:
    explicit ChannelsScreen(Workspace& ws) : ws(ws) {}

    // The list's place: the channel at its top row, the cursor's channel
    // (from 0) and column, the group shown and its first and last channel.
    int16_t topChan = 1;
    int16_t cursorChan = 0;
    int16_t currGroup = 0;
    int16_t firstChan = 1;
    int16_t lastChan = maxChans;
    int16_t cursorCol = 0;
    int16_t colPos[listCols] = {0, 4, 6, 8, 17, 27, 37, 43, 49, 55, 57, 59, 61, 64, 66, 68, 71, 73, 75, 78, 80};
    zScrollbar* vsb = nullptr;

    // The table's init (only channel 1 enabled), and the cursor back in
    // the first column.
    void init();
    // Shows group currGroup (the next one that has channels) from its top.
    void initGroup();
    // After the table was read anew: the list starts from the top again.
    void tableRead();

    // The channel list of the main screen (chan_ev.cpp).
    void title();
    void drawMainPage();
    void dispOneChan(int index);
    void scroll_up();
    void scroll_down();
    int process_event(zEvent& ev);
    int scroll(zEvent& ev, int buttons);
    void cursorUp();
    void cursorDown();
    void pageUp();
    void pageDown();
    void updateCursor();
    void vsbUpdate();
    void incPriority();
    void incGroup();
    void help();
    // A channel's row at the write position, and its row editor.
    void drawChan(Channel& c);
    int edit(Channel& c, zEvent& ev);

    // Group allocation, group tags and the per-channel flag lists
    // (chanaloc.cpp).
    void editGroup();
    void editGroupTag();
    void genNrMenu(int group);
    void genGrpTagMenu(int group);
    void editTxClk();
    void editRxClk();
    void editOptClk();
    void editKarn();
    void editSTxClk();
    void editSRxClk();
    void editSOptClk();
    void editSKarn();
    void genTxClkMenu(int n);
    void genRxClkMenu(int n);
    void genOptClkMenu(int n);
    void genKarnMenu(int n);

    // Fills every block from the personality's image: the list starts from
    // its top again, and a new Sub CPU setting sets cpuChange.
    void extractImage();

private:
    Workspace& ws;

    void togglePriority();
    void editCursorChannel(zEvent& ev);
    int listKey(zEvent& ev);
    int listMouse(zEvent& ev);
};
