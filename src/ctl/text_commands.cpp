/*
 * Exports a personality as TOML or foreign CSV, and imports either form into a data file. Both
 * commands return -1 when the job belongs to the channel table's own CSV, so the caller can carry
 * on with that. An import first settles the input's form, then takes its base from a data file or
 * a blank personality, applies the text and writes only if no error was found. Faults in the text
 * are listed by line up to a limit.
 */
#include "ctl/text_commands.h"

#include "core/datafile.h"
#include "ctl/commands.h"
#include "ctl/datafile.h"
#include "ctl/foreign_csv.h"
#include "ctl/channel_csv.h"
#include "ctl/output.h"
#include "ctl/toml_form.h"
#include "platform/cp437.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace ctl {

namespace {

// Equal but for the case of ASCII letters.
bool equalNoCase(const std::string& a, const std::string& b) {
    // The casts keep bytes above 0x7F from reaching tolower as negative numbers, which it does not
    // accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// A data file into a personality of its own.
bool loadInto(const std::string& given, Personality& p, std::string* name, FILE* err) {
    *name = dataFileName(given);
    DataFileResult r = readDataFile(name->c_str(), p);
    if (r != DataFileResult::Read) {
        std::fprintf(err, "qm57ctl: %s\n", loadMessage(r, platform::printable(*name)).c_str());
        return false;
    }
    p.extractImage();
    return true;
}

int writeText(const Options& o, const std::string& text, FILE* out, FILE* err) {
    if (o.output.empty()) return putOut(text, out, err);
    return writeOutput(o.output, text, o.force, err);
}

bool endsWith(const std::string& s, const char* tail) {
    std::size_t n = std::strlen(tail);
    return s.size() >= n && equalNoCase(s.substr(s.size() - n), tail);
}

using platform::printable;

// One error line; past maxListedErrors only counted, and told at the end.
void report(FILE* err, std::size_t* told, const std::string& file, int line, const std::string& key,
            const std::string& why) {
    // The count goes up even when nothing is printed, so the caller can work out how many were
    // left out.
    if ((*told)++ >= maxListedErrors) return;
    std::string where = printable(file) + ":" + std::to_string(line) + ": ";
    if (!key.empty()) where += printable(key) + ": ";
    std::fprintf(err, "%s%s\n", where.c_str(), printable(why).c_str());
}

} // namespace

int exportOther(const Options& o, FILE* out, FILE* err) {
    // Checked before the file is loaded, so the channel table's export starts with nothing done.
    if (o.format.empty() || o.format == "csv") return -1;
    auto p = std::make_unique<Personality>();
    std::string name;
    if (!loadInto(o.files[0], *p, &name, err)) return exitFile;
    return writeText(o, o.format == "toml" ? exportText(*p) : exportForeignCsv(*p), out, err);
}

int importOther(const Options& o, FILE*, FILE* err) {
    const std::string& in = o.files.back();
    // An explicit --format decides; the name's ending counts only when no format was given.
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
        // With two files this may be the channel table's own CSV; with one there is no data file
        // to put a table into.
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
    std::size_t told = 0;
    if (toml) {
        TextImport how;
        // With a base file the text may hold just the changes; without one it describes the whole
        // personality.
        how.partial = o.files.size() == 2;
        how.manufacturer = o.manufacturer;
        for (const TextError& e : importText(text, *p, how)) {
            report(err, &told, in, e.line, e.key, e.reason);
            failed = true;
        }
    } else {
        ForeignImport r = importForeignCsv(text, *p);
        for (const ForeignNote& e : r.errors) report(err, &told, in, e.line, e.column, e.text);
        // Notes are shown only when there are no errors, so the count of further errors below
        // holds errors alone.
        if (r.errors.empty() && !o.quiet)
            for (const ForeignNote& e : r.notes) report(err, &told, in, e.line, e.column, e.text);
        failed = !r.errors.empty();
    }
    if (failed) {
        // told counts printed and unprinted lines alike: three past the limit gives "and 3 more
        // errors".
        if (told > maxListedErrors)
            std::fprintf(err, "%s: and %zu more errors\n", printable(in).c_str(), told - maxListedErrors);
        std::fprintf(err, "qm57ctl: nothing written\n");
        return exitUsage;
    }
    // The file edited is written back; another is replaced only with --force.
    if (o.output.empty()) return writeDataOutput(baseName, *p, true, err);
    std::string target = dataFileName(o.output);
    // An output that cannot be used ends the command here with its own exit code, before any data
    // is written.
    if (int r = checkOutput(target, o.force, err); r != exitDone) return r;
    return writeDataOutput(target, *p, o.force, err);
}

} // namespace ctl
