// The channel table's screens: the channel list (chan_ev.cpp) and the
// group allocation and flag lists (chanaloc.cpp), over the table in core.
#pragma once
#include "core/channel.h"
#include "core/personality.h"
