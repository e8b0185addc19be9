// The whole personality as a TOML text that people read, review and edit:
// every block's settings under the names and units of its screen, the
// groups and the channels, and the bytes no screen shows (radio data,
// factory data) in hexadecimal, so that a text read back gives the same
// file byte for byte.
//
// Reading a text checks every value as its screen would take it and
// changes the personality only when the whole text is right.
#pragma once
#include "core/personality.h"

#include <string>
#include <vector>

namespace ctl {

std::string exportText(const Personality& p);

struct TextError {
    int line;        // 0 when the fault has no line of its own
    std::string key; // "hardware.band", "channel.12.rx_mhz"; empty for a fault of the text
    std::string reason;
};

struct TextImport {
    // Only the keys present change `p` (apply a part of a plan to a file);
    // otherwise the text describes the whole personality and every channel
    // frequency is taken as typed.
    bool partial = false;
    bool manufacturer = false; // the privilege the manufacturer's fields need
};

// Applies a text to `p`. Every error is listed, in the order of the text's
// sections; on any error `p` is left as it was.
std::vector<TextError> importText(const std::string& text, Personality& p, TextImport how);

// A personality for a whole text to start from: the program's defaults,
// written into a blank image.
void blankPersonality(Personality& p);

} // namespace ctl
