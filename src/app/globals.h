// The shell's own start-up state (the session the screens share is the
// workspace, core/workspace.h).
#pragma once
#include <string>

extern short firstRun;       // the one-time start steps have not run yet
extern short fileArgs;       // data-file arguments seen on the command line
extern std::string startDir; // the current directory at start
