// The main screen's frame: the work area and status line, the menu bar with
// its six pull-downs, and the three menu descriptions that differ in which
// Signalling and ChAnnel items can be chosen, by the fitted sub CPU.
#pragma once
#include "tui/bitvec.h"
#include "tui/menu.h"
#include "tui/mensys.h"
#include "tui/screen.h"


extern const zMenuData mbar;
extern const zMenuData file_menu, data_menu, signal_menu, help_menu, radio_menu, group_menu;
extern const zMenuData* const menus[6];
extern const unsigned short initkeys[6];

extern zBitVec16 file_act, com_act, signal_act_page, signal_act_2tone, signal_act_subsig,
    help_act, radio_act, group_act_page, group_act_subsig;

extern zBitVec* accept_page[6];
extern zBitVec* accept_2tone[6];
extern zBitVec* accept_subsig[6];

extern const zMenSysSpec menu_spec_page;
extern const zMenSysSpec menu_spec_2tone;
extern const zMenSysSpec menu_spec_subsig;

// The description for a sub CPU setting: 1 two-tone, 2 SUBSIG, else paging.
const zMenSysSpec& menuSpecFor(int subCpu);
