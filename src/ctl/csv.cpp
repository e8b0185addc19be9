/*
 * Turns CSV text into records and fields back into CSV lines. The parser walks the text once with
 * a single index and a line counter, and stops at the first fault with the records before it kept.
 * The writing side quotes fields so that separators, quotes and line breaks inside them survive a
 * later parse.
 */
#include "ctl/csv.h"
#include "ctl/legacy_globals.h"

namespace csv {

Result parse(const std::string& text) {
    Result r;
    int line = 1;
    std::size_t i = 0, n = text.size();
    while (i < n) {
        Record rec;
        rec.line = line;
        std::string field;
        bool blank = true;
        for (;;) {
            if (i < n && text[i] == '"') {
                blank = false;
                int start = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        r.status = Parse::unterminatedQuote;
                        r.line = start;
                        return r;
                    }
                    char c = text[i++];
                    // A doubled quote stands for one quote in the field, and a single one ends it:
                    // "a""b" gives a"b.
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // Line breaks inside quotes belong to the field but still count, so that the
                    // records after it carry the right line.
                    if (c == '\n') ++line;
                    field += c;
                }
                if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    r.status = Parse::textAfterQuote;
                    r.line = line;
                    return r;
                }
            } else {
                // An unquoted field ends at a comma, LF, CR LF or a CR that ends the text. A CR
                // elsewhere stays in the field.
                while (i < n && text[i] != ',' && text[i] != '\n' && !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') &&
                       !(text[i] == '\r' && i + 1 == n))
                    field += text[i++];
                if (!field.empty()) blank = false;
            }
            rec.fields.push_back(std::move(field));
            field.clear();
            if (i < n && text[i] == ',') {
                blank = false;
                // The next round pushes a field even at the end of the text, so "a," gives two
                // fields, the second empty.
                ++i;
                continue;
            }
            if (i < n && text[i] == '\r') ++i;
            if (i < n && text[i] == '\n') ++i;
            ++line;
            break;
        }
        if (!blank) r.records.push_back(std::move(rec));
    }
    return r;
}

std::string quote(const std::string& f) {
    bool needs = f.find_first_of(",\"\r\n") != std::string::npos ||
                 (!f.empty() && (f.front() == ' ' || f.back() == ' '));
    if (!needs) return f;
    std::string out = "\"";
    for (char c : f) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string line(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += quote(fields[i]);
    }
    return out + "\r\n";
}

const char* reason(Parse p) {
    switch (p) {
    case Parse::ok: return "";
    case Parse::unterminatedQuote: return "a quoted field is never closed";
    case Parse::textAfterQuote: return "text after the closing quote of a field";
    }
    return "";
}

} // namespace csv
