// The main screen: menu bar with clock, header of radio values and program
// settings, the channel list of the current group, and the status line.
#pragma once
#include "channels/channel.h"
#include "core/workspace.h"
#include "params/emergen.h"
#include "params/front.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/mkt.h"
#include "params/option.h"
#include "params/scan.h"
#include "signal/signal.h"

constexpr const char* QM57_VERSION = "1.20";
constexpr const char* QM57_MARKET = "(USA)";
extern const char* const statusText;

// Every screen of the program, each on the workspace the shell hands in.
// The screens keep only their own places (cursor, group shown, menus);
// what they show and edit is the workspace's.
struct Screens {
    explicit Screens(Workspace& ws)
        : ws(ws), channelsScreen(ws), hardwareScreen(ws, channelsScreen), optionScreen(ws), scanScreen(ws),
          miscScreen(ws), frontScreen(ws), emergenScreen(ws), mktScreen(ws), signalScreen(ws) {}
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    Workspace& ws;
    ChannelsScreen channelsScreen;
    HardwareScreen hardwareScreen;
    OptionScreen optionScreen;
    ScanScreen scanScreen;
    MiscScreen miscScreen;
    FrontScreen frontScreen;
    EmergenScreen emergenScreen;
    MarketingScreen mktScreen;
    SignalScreen signalScreen;
};

// One frame of the main screen on the screens' workspace: 1 when the user
// has quit, 0 when the frame must be built anew.
int qm57(Screens& s);

void showAbout();

int menuHelpTopic(int code);
