// The main screen: menu bar with clock, header of radio values and program
// settings, the channel list of the current group, and the status line.
#pragma once

constexpr const char* QM57_VERSION = "1.20";
constexpr const char* QM57_MARKET = "(USA)";
extern const char* const statusText;

// One activation of the main screen: 0 when the frame must be built again
// (a new sub CPU setting or a new configuration), 1 when the user quit.
int qm57();

// The About box.
void showAbout();

// The help topic of a help request from the menus, or -1 when there is none.
int menuHelpTopic(int code);
