// The shell's own start-up state, and the session the screens share.
#pragma once
#include "core/session.h"

#include <string>

extern short firstRun;       // the one-time start steps have not run yet
extern short fileArgs;       // data-file arguments seen on the command line
extern std::string startDir; // the current directory at start
