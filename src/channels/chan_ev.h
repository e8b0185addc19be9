// The channel list of the main screen and the in-place row editor: the
// members of Channel and Channels that draw and edit the list live in
// chan_ev.cpp; this header names what the list shows.
#pragma once
#include "core/channel.h"
#include "core/personality.h"

#include <string>

class Channel;

// Tells the channel list to make a new scroll bar at its next title (the
// shell sets it when it builds a new frame).
extern short reset_vsb;

// Screen rows of the list.
constexpr int LIST_TITLE_ROW = 7;
constexpr int LIST_FIRST_ROW = 12;
constexpr int LIST_ROWS = 12;


// The 79-character row text of channel number n (1-based) as the list of
// group `group` of personality p shows it.
std::string channelRowText(const Personality& p, int group, const Channel& ch, int n);
