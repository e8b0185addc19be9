// The steps that run once, at the first activation of the main screen:
// reset the channel table, load the start data file, time the busy loop.
#pragma once

class ChannelsScreen;
struct Workspace;

void oneTimeStart(Workspace& ws, ChannelsScreen& list);

// Measures how many turns of the counting loop make a millisecond and
// stores them as the machine's delay calibration (platform/clock.h).
void calibrateDelay();
