// The printed report of the current personality as text: exactly what the
// Print command sends to the printer, with LF line ends.
#pragma once
#include <string>

namespace ctl {

enum class Report { ok, failed };

// `pages` keeps the form feeds between the pages; without it they are left
// out. `fileName` is the name the report's header shows.
Report reportText(const std::string& fileName, bool pages, std::string* text);

} // namespace ctl
