// The JSON forms of qm57ctl's output (--json): one object per radio, file
// or log row, written on one line.
#pragma once
#include "core/personality.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ctl {

// Who a radio is: serial number, software version, band and the groups
// (number, size, first and last channel, tag).
nlohmann::json identityJson(const Personality& p);

// A text of the radio's memory (a serial number, a tag) up to its NUL or
// `size` bytes, as UTF-8: CP437 characters above 0x7F in their Unicode
// form; control bytes are kept (JSON escapes them, a terminal must).
std::string radioText(const char* field, std::size_t size);

// One line of JSON and its LF; a string that is no UTF-8 is shown with
// stand-ins instead of failing.
std::string jsonLine(const nlohmann::json& j);

} // namespace ctl
