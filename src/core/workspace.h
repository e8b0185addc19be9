// The workspace: one personality being worked on, and the session around
// it: who edits it, which ports the user chose, the file it came from and
// whether it changed since, and the flags by which a screen asks the shell
// to rebuild its frame. The shell owns one and hands it to every screen;
// each qm57ctl command has its own; a test makes a fresh one.
//
// A workspace is a personality: every core function that takes a
// `const Personality&` takes the workspace as it is.
#pragma once
#include "core/personality.h"

#include <string>

struct Workspace : Personality {
    short privilege = 0;        // 0 dealer, 1 manufacturer
    unsigned short comPort = 0; // 0..3 for COM1..COM4
    short lpt = 0;              // 0 LPT1, 1 LPT2
    short cpuChange = 0;        // the sub CPU setting changed: rebuild the menu bar
    short dataEdited = 0;       // the personality differs from the last save/load
    short bandXchg = 0;         // the band was changed on the hardware screen
    // The current data file. The DOS program kept 80 characters; a POSIX
    // path may be longer, so the whole name is kept and only shown shortened.
    std::string currFile = "DEFAULTV.ZR5";
};
