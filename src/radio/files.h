// Reading and writing data files from the screens.
#pragma once
#include "core/datafile.h"
#include "core/workspace.h"

#include <string>

// Reads a data file into the personality's image and default split (see
// readDataFile), showing its own notice when the file cannot be opened or
// is too short. Once read, the personality no longer differs from the last
// load (`dataEdited`); on failure that stays as it was.
DataFileResult discRead(Workspace& ws, const char* name);
inline DataFileResult discRead(Workspace& ws, const std::string& name) { return discRead(ws, name.c_str()); }

// Formats every block into the image and writes the file (see
// writeDataFile); the caller shows what a failure means.
WriteResult discWrite(Workspace& ws, const char* name);
