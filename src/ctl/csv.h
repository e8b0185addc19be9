// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records by CR LF (a lone LF is taken too), a field in double quotes may
// hold commas, quotes (doubled) and line breaks.
#pragma once
#include <string>
#include <vector>

namespace csv {

struct Record {
    int line = 0; // the line of the file the record starts on, from 1
    std::vector<std::string> fields;
};

enum class Parse { ok, unterminatedQuote, textAfterQuote };

struct Result {
    Parse status = Parse::ok;
    int line = 0; // where the fault is, when there is one
    std::vector<Record> records;
};

// Splits a whole text into records. A blank line is no record.
Result parse(const std::string& text);

// A field as it is written: quoted when it holds a comma, a quote, a line
// break or a space at either end.
std::string quote(const std::string& field);
// One record and its CR LF.
std::string line(const std::vector<std::string>& fields);

const char* reason(Parse p);

} // namespace csv
