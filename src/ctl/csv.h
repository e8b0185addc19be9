// Comma-separated values as RFC 4180 has them, and as spreadsheets save
// them: fields separated by commas (or, in a file whose first line holds
// semicolons and no comma, by semicolons, as spreadsheets with a decimal
// comma write it), records by CR LF, LF or CR alone; a field in double
// quotes may hold separators, quotes (doubled) and line breaks. A UTF-8
// byte-order mark at the start is skipped.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct Record {
    int line = 0; // the line of the file the record starts on, from 1
    std::vector<std::string> fields;
};

enum class Parse { ok, unterminatedQuote, textAfterQuote, tooManyFields };

// Reads a text one record at a time, so that only one record is held at
// once. Records with no text in any field (empty lines, lines of
// separators only) are passed over.
class Reader {
public:
    // `text` must outlive the reader. A record with more than `maxFields`
    // fields is a fault.
    explicit Reader(std::string_view text, std::size_t maxFields = 1024);

    // The next record: false at the end of the text or at a fault.
    bool next(Record& rec);

    Parse status() const { return status_; }
    int faultLine() const { return faultLine_; } // where the fault is, when there is one
    char separator() const { return sep_; }      // ',' or ';'

private:
    bool endOfLine(std::size_t at) const;
    void skipLineEnd();
    bool fail(Parse p, int line);

    std::string_view text_;
    std::size_t maxFields_;
    std::size_t at_ = 0;
    int line_ = 1;
    char sep_ = ',';
    Parse status_ = Parse::ok;
    int faultLine_ = 0;
};

struct Result {
    Parse status = Parse::ok;
    int line = 0; // where the fault is, when there is one
    char separator = ',';
    std::vector<Record> records;
};

// Every record of a whole text at once (the records before a fault too).
Result parse(std::string_view text);

// A field as it is written: quoted when it holds a comma, a quote, a line
// break or a space at either end.
std::string quote(const std::string& field);
// One record and its CR LF.
std::string line(const std::vector<std::string>& fields);

const char* reason(Parse p);

} // namespace csv
