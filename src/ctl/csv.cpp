#include "ctl/csv.h"

namespace csv {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// ';' when the first line holds a semicolon and no comma outside quotes.
char separatorOf(std::string_view text) {
    bool quoted = false, semicolon = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == ',') return ',';
        else if (c == ';') semicolon = true;
        else if (c == '\n' || c == '\r') break;
    }
    return semicolon ? ';' : ',';
}

} // namespace

Reader::Reader(std::string_view text, std::size_t maxFields) : text_(text), maxFields_(maxFields) {
    if (text_.substr(0, byteOrderMark.size()) == byteOrderMark) text_.remove_prefix(byteOrderMark.size());
    sep_ = separatorOf(text_);
}

bool Reader::endOfLine(std::size_t at) const { return text_[at] == '\n' || text_[at] == '\r'; }

void Reader::skipLineEnd() {
    const std::size_t n = text_.size();
    if (at_ < n && text_[at_] == '\r') {
        ++at_;
        if (at_ < n && text_[at_] == '\n') ++at_;
    } else if (at_ < n && text_[at_] == '\n') {
        ++at_;
    }
    ++line_;
}

bool Reader::fail(Parse p, int line) {
    status_ = p;
    faultLine_ = line;
    return false;
}

bool Reader::next(Record& rec) {
    const std::size_t n = text_.size();
    while (status_ == Parse::ok && at_ < n) {
        rec.line = line_;
        rec.fields.clear();
        bool text = false;
        for (;;) {
            std::string field;
            if (at_ < n && text_[at_] == '"') {
                int start = line_;
                ++at_;
                for (;;) {
                    if (at_ >= n) return fail(Parse::unterminatedQuote, start);
                    char c = text_[at_++];
                    if (c == '"') {
                        if (at_ < n && text_[at_] == '"') {
                            field += '"';
                            ++at_;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n' || (c == '\r' && !(at_ < n && text_[at_] == '\n'))) ++line_;
                    field += c;
                }
                if (at_ < n && text_[at_] != sep_ && !endOfLine(at_)) return fail(Parse::textAfterQuote, line_);
            } else {
                std::size_t start = at_;
                while (at_ < n && text_[at_] != sep_ && !endOfLine(at_)) ++at_;
                field.assign(text_.substr(start, at_ - start));
            }
            if (rec.fields.size() == maxFields_) return fail(Parse::tooManyFields, rec.line);
            if (!field.empty()) text = true;
            rec.fields.push_back(std::move(field));
            if (at_ < n && text_[at_] == sep_) {
                ++at_;
                continue;
            }
            skipLineEnd();
            break;
        }
        if (text) return true;
    }
    return false;
}

Result parse(std::string_view text) {
    Reader reader(text);
    Result r;
    r.separator = reader.separator();
    Record rec;
    while (reader.next(rec)) r.records.push_back(rec);
    r.status = reader.status();
    r.line = reader.faultLine();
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
    case Parse::tooManyFields: return "more fields than any table has";
    }
    return "";
}

} // namespace csv
