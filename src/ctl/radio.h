// The commands that talk to the radio: read, write (with its backup and
// read-back, and the fleet loop of --repeat) and verify. Faults are told
// in the screens' words with the reason; the serial line is given back
// however a command ends, and a stop signal ends a transfer cleanly.
#pragma once
#include "ctl/options.h"

#include <cstdio>
#include <string>

namespace ctl {

// in: where --repeat reads the go-ahead for the next radio.
int runRadioCommand(const Options& o, FILE* in, FILE* out, FILE* err);

} // namespace ctl
