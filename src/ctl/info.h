// What the main screen's header tells about the current personality, and
// its group allocation, as lines of text.
#pragma once
#include <string>

namespace ctl {

std::string infoText();

} // namespace ctl
