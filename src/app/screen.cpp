/*
 * Static tables that describe the menu system. Position ties them together: the nth label,
 * comment, hot key and mask bit belong to the same item, and that position also forms the code the
 * main loop dispatches on. The three descriptions share the bar, the pull-downs and the Alt keys
 * and differ in their masks alone. Moving an item therefore means changing its table entries, its
 * mask bit and its dispatch code together.
 */
#include "app/screen.h"

#include "app/config.h"


// Menu bar. The hot letter's position is counted after the leading space.
static const char* top_line[6] = {" Files", " Common", " Signalling", " Help", " Radio", " ChAnnel"};
// The low byte is the letter and the high byte its place in the label, from 0: 0x0241 is A (0x41)
// at place 2 of ChAnnel.
static const unsigned short tlab[6] = {0x0046, 0x0043, 0x0053, 0x0048, 0x0052, 0x0241};
const zMenuData mbar = {6, top_line, nullptr, tlab};
// Alt key codes in bar order, with the scan code in the high byte and no character: 0x2100 is
// Alt-F for Files, 0x1E00 Alt-A for ChAnnel.
const unsigned short initkeys[6] = {0x2100, 0x2E00, 0x1F00, 0x2300, 0x1300, 0x1E00};

#define SEPARATOR "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"

static const char* file_opts[8] = {"Open File", "Save File", SEPARATOR, "Print",
                                   SEPARATOR,   "Configure", SEPARATOR, "EXit"};
static const char* file_cmts[8] = {"Retrieve screen data from disk", "Save screen data to disk", "",
                                   "Print Parameters", "", "Configure QM57", "", "Return to DOS"};
// Separators hold a slot with 0 here and an empty comment, which keeps EXit at item 8, code 0x108.
static const unsigned short file_hot[8] = {0x004F, 0x0053, 0, 0x0050, 0, 0x0043, 0, 0x0158};
const zMenuData file_menu = {8, file_opts, file_cmts, file_hot};

static const char* common_opts[9] = {"Hardware",    "Option",       "Scanning",
                                     "Power Saving", "Front Panel", "Key Function",
                                     "Emergency",   "Marketing",    "MIscellaneous"};
static const char* common_cmts[9] = {"Hardware dependent data",   "Accessories...",
                                     "Scanning options",          "Power Saving parameters",
                                     "Front Panel options",       "Define Key Function",
                                     "Emergency related parameters", "Market related parameters",
                                     "Miscellaneous parameters/options"};
static const unsigned short common_hot[9] = {0x0048, 0x004F, 0x0053, 0x0050, 0x0046,
                                             0x004B, 0x0045, 0x004D, 0x0149};
const zMenuData data_menu = {9, common_opts, common_cmts, common_hot};

static const char* signal_opts[6] = {"ANI", "DTMF", "DTMF Code", "Paging Code", "2Tone", "2Tone Table"};
static const char* signal_cmts[6] = {"ANI Timing, ANI Code and Emergency Code",
                                     "DTMF Timing and Parameters", "DTMF Code", "Paging Code",
                                     "2 Tone Parameters", "2 Tone Frequency Table"};
static const unsigned short signal_hot[6] = {0x0041, 0x0044, 0x0543, 0x0050, 0x0032, 0x0154};
const zMenuData signal_menu = {6, signal_opts, signal_cmts, signal_hot};

static const char* help_opts[2] = {"Get Started", "About"};
static const char* help_cmts[2] = {"Overview features and options on QM57", "Information on QM57"};
static const unsigned short help_hot[2] = {0x0047, 0x0041};
const zMenuData help_menu = {2, help_opts, help_cmts, help_hot};

static const char* radio_opts[2] = {"Upload", "Download"};
static const char* radio_cmts[2] = {"Read data from radio", "Program radio with data"};
static const unsigned short radio_hot[2] = {0x0055, 0x0044};
const zMenuData radio_menu = {2, radio_opts, radio_cmts, radio_hot};

static const char* group_opts[6] = {"Channel Allocations", "Group Alpha Tag", "TX Clock Shift",
                                    "RX Clock Shift", "Option Clock Shift", "CHannel KARN"};
static const char* group_cmts[6] = {"Change Group to Channel Number Allocations",
                                    "Edit Group Alpha Tag",
                                    "Edit Channels TX Clock Shift",
                                    "Edit Channels RX Clock Shift",
                                    "Edit Channels Option Clock Shift",
                                    "Select Channels KARN function"};
static const unsigned short group_hot[6] = {0x0043, 0x0047, 0x0054, 0x0052, 0x004F, 0x0148};
const zMenuData group_menu = {6, group_opts, group_cmts, group_hot};

const zMenuData* const menus[6] = {&file_menu, &data_menu, &signal_menu,
                                   &help_menu, &radio_menu, &group_menu};

// Bit 0 is the first item. 0x00AB sets bits 0, 1, 3, 5 and 7, which leaves out the separators at
// 2, 4 and 6.
zBitVec16 file_act(0x00AB);
zBitVec16 com_act(0x01FF);
zBitVec16 signal_act_page(0x000F);
// 0x0037 sets bits 0 to 2, 4 and 5: Paging Code is out, both 2Tone items are in.
zBitVec16 signal_act_2tone(0x0037);
zBitVec16 signal_act_subsig(0x0007);
zBitVec16 help_act(0x0003);
zBitVec16 radio_act(0x0003);
// Bit 4 is clear, so Option Clock Shift cannot be chosen; 0x003F below allows all six.
zBitVec16 group_act_page(0x002F);
zBitVec16 group_act_subsig(0x003F);

// Same order as menus. The three arrays point at shared masks, so a bit changed in file_act shows
// in all three descriptions.
zBitVec* accept_page[6] = {&file_act, &com_act, &signal_act_page, &help_act, &radio_act, &group_act_page};
zBitVec* accept_2tone[6] = {&file_act, &com_act, &signal_act_2tone, &help_act, &radio_act, &group_act_page};
zBitVec* accept_subsig[6] = {&file_act, &com_act, &signal_act_subsig, &help_act, &radio_act, &group_act_subsig};

const zMenSysSpec menu_spec_page = {&mbar, menu_atr, accept_page, menus, initkeys};
const zMenSysSpec menu_spec_2tone = {&mbar, menu_atr, accept_2tone, menus, initkeys};
const zMenSysSpec menu_spec_subsig = {&mbar, menu_atr, accept_subsig, menus, initkeys};

// The result refers to a static description, so it stays valid from frame to frame.
const zMenSysSpec& menuSpecFor(int subCpu) {
    if (subCpu == 1) return menu_spec_2tone;
    if (subCpu == 2) return menu_spec_subsig;
    return menu_spec_page;
}
