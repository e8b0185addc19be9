// A fresh workspace and every screen on it, as the shell builds them: a
// test that holds one starts from the defaults and leaves nothing behind.
#pragma once
#include "app/qm57.h"

struct FreshScreens {
    Workspace ws;
    Screens screens{ws};
    ChannelsScreen& channelsScreen = screens.channelsScreen;
    HardwareScreen& hardwareScreen = screens.hardwareScreen;
    OptionScreen& optionScreen = screens.optionScreen;
    ScanScreen& scanScreen = screens.scanScreen;
    MiscScreen& miscScreen = screens.miscScreen;
    FrontScreen& frontScreen = screens.frontScreen;
    EmergenScreen& emergenScreen = screens.emergenScreen;
    MarketingScreen& mktScreen = screens.mktScreen;
    SignalScreen& signalScreen = screens.signalScreen;
};
