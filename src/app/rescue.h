// Unsaved edits outlive a hang-up or a termination: once the terminal is
// held, SIGHUP and SIGTERM write the personality to a rescue file beside
// the data file (core/rescue.h) when it was edited since the last save or
// load, give the terminal and the serial port back, say on standard error
// where the edits are, and end the program as the signal would.
#pragma once
#include "core/workspace.h"

// Sets the hook that does it (platform::signals::setRescueHook) for the
// shell's workspace `ws`, which must outlive the hook.
void installRescue(Workspace& ws);
