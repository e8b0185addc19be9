// What the channel list's row editor does with a typed value, for the
// imports of qm57ctl: the checks of a frequency and of a tone name, and
// what a frequency entry sets in a channel besides the frequency (the step
// code, the clock-shift bits and the fine-tuning bytes of the radio's
// table).
#pragma once
#include "core/channel.h"
#include "core/hardware.h"

#include <string>

namespace ctl {

// The frequency is brought onto the band and its steps first.
void enterRxFreq(const Hardware& hw, const Channels& table, Channel& c, double f);
void enterTxFreq(const Hardware& hw, const Channels& table, Channel& c, double f);
// Why the row editor would not keep a frequency as it stands, or "".
std::string freqFault(const Hardware& hw, double f);
// A tone by the name the channel list shows ("67" for "67.0" too), -1 when
// the table of the sub-audio type has none such.
int toneIndexOf(int subAudio, const std::string& name);

} // namespace ctl
