// What the main screen's header tells about a personality, and its group
// allocation, as lines of text fit for a terminal (the values read from a
// damaged file have their control bytes escaped).
#pragma once
#include "core/personality.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ctl {

std::string infoText(const Personality& p);

// The same as one JSON object: the identity (serial, version, band,
// groups) and step, first_if_mhz, ref_xtal_mhz, split_mhz (0 for
// simplex), channels, enabled and sub_cpu.
nlohmann::json infoJson(const Personality& p);

} // namespace ctl
