// Channel lists in the CSV layout that other radio programmers and
// repeater directories exchange (Location, Name, Frequency, Duplex, Offset,
// Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity, Mode, TStep, Skip,
// Power, Comment, ...): recognised by its header, mapped onto the channel
// table, and written from it.
#pragma once
#include "core/personality.h"

#include <string>
#include <vector>

namespace ctl {

// Whether a text's first line is that layout's header.
bool isForeignCsv(const std::string& text);

struct ForeignNote {
    int line;
    std::string column; // empty for a fault of the whole line
    std::string text;
};

struct ForeignImport {
    std::vector<ForeignNote> errors; // what the radio cannot hold: nothing is applied
    std::vector<ForeignNote> notes;  // what was fitted (a name shortened, ...)
};

// Applies the rows to the channel table of `p` as the row editor would
// take them; nothing changes when any row has an error.
ForeignImport importForeignCsv(const std::string& text, Personality& p);

// The channels 1..totalChans in that layout.
std::string exportForeignCsv(const Personality& p);

} // namespace ctl
