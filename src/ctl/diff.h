// The differences between two personalities in words, one line each:
// parameters by the section and label of the printed report, channels by
// their number and column, groups by their number, and bytes that no field
// owns as ranges.
#pragma once
#include "ctl/datafile.h"

#include <string>
#include <vector>

namespace ctl {

std::vector<std::string> differences(const Personality& a, const Personality& b);

} // namespace ctl
