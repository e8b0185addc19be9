// The steps that run once, at the first activation of the main screen:
// reset the channel table, load the start data file, time the busy loop.
#pragma once

void oneTimeStart();

// Measures how many turns of the counting loop make a millisecond and
// stores them in count_1ms.
void calibrateDelay();
