// What entering a frequency sets in a channel: the row editor, the CSV
// import and the fleet write's re-tuning all go through here.
#pragma once
#include "core/channel.h"
#include "core/hardware.h"

namespace core {

enum class FreqSide { Rx, Tx };

// Puts `freq`, brought onto the band and the step grid of `hw`, into the
// channel's receive or transmit frequency, with its step code, its
// clock-shift bits (transmit: VHF only) and the fine-tuning bytes of the
// row of `fine` that covers it (the table of the radio the channel is
// for). With `split` given, a receive entry also enters the transmit
// frequency at the new receive frequency plus the split, as the channel
// list does.
void enterFrequency(Channel& c, FreqSide side, double freq, const Hardware& hw, const Channels& fine,
                    const double* split = nullptr);

// Every channel's fine-tuning bytes looked up again in `fine` for the
// frequencies it holds, nothing else changed: a table planned on one radio
// made ready for another.
void retune(Channels& table, const Channels& fine);

} // namespace core
