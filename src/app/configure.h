// The Configure command of the Files menu: display type, COM port and
// printer port. Returns 1 when a setting changed (the configuration file
// has then been written and the main screen must be rebuilt), else 0.
#pragma once
#include "core/workspace.h"

int configure(Workspace& ws);
// Writes the current value into the text of Configure item 1, 2 or 3.
void genMenu(const Workspace& ws, int item);
