// What the main screen's header tells about a personality, and its group
// allocation, as lines of text fit for a terminal (the values read from a
// damaged file have their control bytes escaped).
#pragma once
#include "core/personality.h"

#include <string>

namespace ctl {

std::string infoText(const Personality& p);

} // namespace ctl
