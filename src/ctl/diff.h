// The differences between two personalities in words, one line each:
// parameters by the section and label of the printed report, channels by
// their number and column, groups by their number, and bytes that no field
// owns as ranges. Each side is rendered from its own blocks alone, so every
// value a line gives is one that its file shows; the lines are fit for a
// terminal (control bytes escaped).
#pragma once
#include "core/personality.h"

#include <string>
#include <vector>

namespace ctl {

std::vector<std::string> differences(const Personality& a, const Personality& b);

} // namespace ctl
