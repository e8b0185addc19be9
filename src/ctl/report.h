// The printed report of a personality as text: what the Print command
// sends to the printer, with LF line ends, in the terminal's UTF-8 (the
// page's CP437 cells as their characters, any other control byte than the
// line and page breaks escaped).
#pragma once
#include "core/personality.h"

#include <string>

namespace ctl {

enum class Report { ok, failed };

// `pages` keeps the form feeds between the pages; without it they are left
// out. `fileName` is the name the report's header shows.
Report reportText(const Personality& p, const std::string& fileName, bool pages, std::string* text);

} // namespace ctl
