// The settings kept between runs in "QM57.CFG" (core/config.h) as the
// program holds them: the display type, the toolkit's colour sets and the
// COM and LPT port of the workspace.
#pragma once
#include "core/config.h"
#include "core/workspace.h"
#include "tui/colours.h"

// 0 colour, 1 monochrome (before any file was read).
extern short vduType;

// Loads the file; a missing, short or damaged one is replaced by defaults
// (monochrome unless the file told the display type) and written again.
void readConfig(Workspace& ws);
// Writes the file from the current values; a failure is silent.
void writeConfig(const Workspace& ws);
