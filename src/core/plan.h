// A plan (a data file made on one radio, or on none) put onto a given
// radio. Each radio keeps what is its own: the bytes and bits that no block
// formats (the software version at 0..1, the radio data at 2..25 and
// 600..767, the bits of 122..255 the hardware block does not own, the
// factory block 7168..7295 with the fine-tuning table and the serial
// number), and fine-tuning bytes in every channel that come from its own
// table, as the channel list's entry of a frequency takes them.
#pragma once
#include "core/personality.h"

namespace core {

// What `radio` (the image read from it) holds after a write of `plan`:
// the plan's blocks formatted over the radio's image, every channel
// re-tuned from the radio's table. The result's image is what the write
// sends; its blocks are read from that image alone; the default split,
// which no radio holds, is the plan's.
Personality planFor(const unsigned char* radio, const Personality& plan);

} // namespace core
