// The channel table as CSV: one row per channel in use, in order, with the
// values as the channel list shows them, and every other bit of the
// channel record in columns of its own so that an export read back in
// gives the same image.
//
// Import checks each value as the row editor would take it and applies
// the rows to the channel table only when the whole text is right.
#pragma once
#include <string>
#include <vector>

namespace ctl {

// The header line's column names, in order.
const std::vector<std::string>& channelColumns();

// The text of every column for channel n of the current table.
std::vector<std::string> channelRow(int n);
// The columns that carry record bytes as they are.
bool isByteColumn(std::size_t column);

// The channels 1..totalChans of the current table.
std::string exportChannels();

struct CsvError {
    int line;
    std::string column; // empty for a fault of the whole line
    std::string reason;
};

// Applies a CSV text to the current channel table. Nothing changes when
// any error is found; every error is listed, in the order of the text.
std::vector<CsvError> importChannels(const std::string& text);

} // namespace ctl
