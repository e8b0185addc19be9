// Group allocation, group tags and the per-channel flag lists (transmit,
// receive and option clock shift, KARN). The screens themselves are members
// of Channels (channel.h); this header names what the shell and the tests
// need besides.
#pragma once
#include "core/channel.h"

// Channels a short flag list can hold; more than that take the scrolling list.
constexpr int shortFlagRows = 12;

// The shell's choice of form for a flag list: the scrolling one when more
// than twelve channels are in use and the highest enabled one is above 12.
bool longFlagList(const Channels& c);
