#include "ctl/text_commands.h"

#include "core/datafile.h"
#include "ctl/commands.h"
#include "ctl/datafile.h"
#include "ctl/foreign_csv.h"
#include "ctl/toml_form.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace ctl {

namespace {

// Equal but for the case of ASCII letters.
bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// A data file into a personality of its own.
bool loadInto(const std::string& given, Personality& p, std::string* name, FILE* err) {
    *name = dataFileName(given);
    DataFileResult r = readDataFile(name->c_str(), p);
    if (r != DataFileResult::Read) {
        std::fprintf(err, "qm57ctl: %s\n", loadMessage(r, *name).c_str());
        return false;
    }
    p.extractImage();
    return true;
}

int writeText(const Options& o, const std::string& text, FILE* out, FILE* err) {
    if (o.output.empty()) {
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
            std::fprintf(err, "qm57ctl: the output could not be written\n");
            return exitFile;
        }
        return exitDone;
    }
    if (!platform::writeFileSafely(o.output, text.data(), text.size())) {
        std::fprintf(err, "qm57ctl: Problem writing to file %s\n", o.output.c_str());
        return exitFile;
    }
    return exitDone;
}

bool endsWith(const std::string& s, const char* tail) {
    std::size_t n = std::strlen(tail);
    return s.size() >= n && equalNoCase(s.substr(s.size() - n), tail);
}

// A name or a cell for a message: control bytes as '?'.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += c < 0x20 || c == 0x7F ? '?' : char(c);
    return out;
}

void report(FILE* err, const std::string& file, int line, const std::string& key, const std::string& why) {
    std::string where = printable(file) + ":" + std::to_string(line) + ": ";
    if (!key.empty()) where += printable(key) + ": ";
    std::fprintf(err, "%s%s\n", where.c_str(), printable(why).c_str());
}

} // namespace

int exportOther(const Options& o, FILE* out, FILE* err) {
    if (o.format.empty() || o.format == "csv") return -1;
    auto p = std::make_unique<Personality>();
    std::string name;
    if (!loadInto(o.files[0], *p, &name, err)) return exitFile;
    return writeText(o, o.format == "toml" ? exportText(*p) : exportForeignCsv(*p), out, err);
}

int importOther(const Options& o, FILE*, FILE* err) {
    const std::string& in = o.files.back();
    bool toml = o.format == "toml" || (o.format.empty() && endsWith(in, ".toml"));
    std::string text;
    switch (readTextFile(in, &text)) {
    case ReadText::ok: break;
    case ReadText::notOpened:
        std::fprintf(err, "qm57ctl: Problem opening file %s\n", printable(in).c_str());
        return exitFile;
    case ReadText::tooLarge:
        std::fprintf(err, "qm57ctl: %s is too large\n", printable(in).c_str());
        return exitUsage;
    }
    bool foreign = !toml && isForeignCsv(text);
    if (!toml && !foreign) {
        if (o.files.size() == 2) return -1;
        std::fprintf(err, "qm57ctl: %s is no TOML text (name it .toml or give --format toml); a channel table "
                          "goes with import FILE IN.csv\n", printable(in).c_str());
        return exitUsage;
    }

    auto p = std::make_unique<Personality>();
    std::string baseName;
    if (o.files.size() == 2) {
        if (!loadInto(o.files[0], *p, &baseName, err)) return exitFile;
    } else if (o.output.empty()) {
        std::fprintf(err, "qm57ctl: a whole text needs -o FILE (or --into FILE to change a file)\n");
        return exitUsage;
    } else {
        blankPersonality(*p);
    }

    bool failed = false;
    if (toml) {
        TextImport how;
        how.partial = o.files.size() == 2;
        how.manufacturer = o.manufacturer;
        for (const TextError& e : importText(text, *p, how)) {
            report(err, in, e.line, e.key, e.reason);
            failed = true;
        }
    } else {
        ForeignImport r = importForeignCsv(text, *p);
        for (const ForeignNote& e : r.errors) report(err, in, e.line, e.column, e.text);
        if (r.errors.empty() && !o.quiet)
            for (const ForeignNote& e : r.notes) report(err, in, e.line, e.column, e.text);
        failed = !r.errors.empty();
    }
    if (failed) {
        std::fprintf(err, "qm57ctl: nothing written\n");
        return exitUsage;
    }
    std::string target = o.output.empty() ? baseName : dataFileName(o.output);
    WriteResult s = writeDataFile(target.c_str(), *p);
    if (s != WriteResult::Written) {
        std::fprintf(err, "qm57ctl: %s\n", saveMessage(s, target).c_str());
        return exitFile;
    }
    return exitDone;
}

} // namespace ctl
