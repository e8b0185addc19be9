// The channel table as CSV: one row per channel in use, in order, with the
// values as the channel list shows them, and every other bit of the
// channel record in columns of its own so that an export read back in
// gives the same image.
//
// Import checks each value as the row editor would take it and applies
// the rows to the channel table only when the whole text is right. It
// reads the table as spreadsheets save it too: separated by semicolons
// with decimal commas, with a byte-order mark, CR line ends, empty rows,
// DCS codes without their leading zero and columns of their own.
#pragma once
#include "core/personality.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ctl {

// The header line's column names, in order.
const std::vector<std::string>& channelColumns();

// The text of every column for channel n of p's table.
std::vector<std::string> channelRow(const Personality& p, int n);
// The columns that carry record bytes as they are.
bool isByteColumn(std::size_t column);

// The channels 1..totalChans of p's table.
std::string exportChannels(const Personality& p);

// A fault of the text. Column and reason are fit for a terminal: the cells
// and names they quote have their control bytes escaped and are cut short.
struct CsvError {
    int line;
    std::string column; // empty for a fault of the whole line
    std::string reason;
};

// The errors an import keeps; the others are only counted.
constexpr std::size_t maxListedErrors = 50;

struct CsvImport {
    std::vector<CsvError> errors; // the first maxListedErrors, in the order of the text
    std::size_t errorCount = 0;   // all of them
    int headerLine = 0;
    std::vector<std::string> ignoredColumns; // unknown names of the header, quoted as shown
    bool ok() const { return errorCount == 0; }
};

// Applies a CSV text to p's channel table. Nothing changes when any error
// is found.
CsvImport importChannels(Personality& p, const std::string& text);

} // namespace ctl
