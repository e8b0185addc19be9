/*
 * Runs the commands on data files. Those here load their files into personalities of their own,
 * work on them in memory and hand the finished text or image to the output helpers, whose result
 * becomes the exit status. A file that cannot be loaded ends them with exitFile before any result
 * is put out. Import writes only after the whole CSV was accepted. Export and import requests go
 * to exportOther and importOther first.
 */
#include "ctl/commands.h"

#include "ctl/channel_csv.h"
#include "ctl/datafile.h"
#include "ctl/diff.h"
#include "ctl/info.h"
#include "ctl/json.h"
#include "ctl/logcmd.h"
#include "ctl/output.h"
#include "ctl/report.h"
#include "platform/cp437.h"
#include "ctl/text_commands.h"
#include "platform/files.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace ctl {

namespace {

// 4u << 20 is 4,194,304 bytes; a text of exactly this size is still accepted.
constexpr std::size_t maxCsvSize = 4u << 20;

// Each command works on a personality of its own, read from its file.
using Held = std::unique_ptr<Personality>;

// Resolves the name and reads the file into p. The resolved name is set on failure too, and it
// goes through printable before it is put in the message.
bool load(const std::string& given, std::string* name, Personality& p, FILE* err) {
    *name = dataFileName(given);
    DataFileResult l = loadFile(*name, p);
    if (l == DataFileResult::Read) return true;
    std::fprintf(err, "qm57ctl: %s\n", loadMessage(l, platform::printable(*name)).c_str());
    return false;
}

int show(const Options& o, FILE* out, FILE* err) {
    std::string name, text;
    Held p = std::make_unique<Personality>();
    if (!load(o.files[0], &name, *p, err)) return exitFile;
    if (reportText(*p, name, o.pages, &text) != Report::ok) {
        std::fprintf(err, "qm57ctl: the report could not be made\n");
        return exitFile;
    }
    return putOut(text, out, err);
}

int info(const Options& o, FILE* out, FILE* err) {
    std::string name;
    Held p = std::make_unique<Personality>();
    if (!load(o.files[0], &name, *p, err)) return exitFile;
    if (o.json) {
        nlohmann::json j = infoJson(*p);
        j["file"] = name;
        return putOut(jsonLine(j), out, err);
    }
    return putOut("File:        " + platform::printable(name) + "\n" + infoText(*p), out, err);
}

int exportCsv(const Options& o, FILE* out, FILE* err) {
    std::string name;
    Held p = std::make_unique<Personality>();
    if (!load(o.files[0], &name, *p, err)) return exitFile;
    std::string text = exportChannels(*p);
    if (o.output.empty()) return putOut(text, out, err);
    return writeOutput(o.output, text, o.force, err);
}

int importCsv(const Options& o, FILE*, FILE* err) {
    std::string name, text;
    Held p = std::make_unique<Personality>();
    if (!load(o.files[0], &name, *p, err)) return exitFile;
    const std::string csvName = platform::printable(o.files[1]);
    switch (readTextFile(o.files[1], &text)) {
    case ReadText::ok: break;
    case ReadText::notOpened:
        std::fprintf(err, "qm57ctl: Problem opening file %s\n", csvName.c_str());
        return exitFile;
    case ReadText::tooLarge:
        std::fprintf(err, "%s: more than %zu bytes is no channel table\n", csvName.c_str(), maxCsvSize);
        return exitUsage;
    }
    // Changes only p in memory; a faulty text leaves by the exitUsage return below before any
    // write.
    CsvImport im = importChannels(*p, text);
    if (!im.ignoredColumns.empty()) {
        std::string names;
        for (const std::string& c : im.ignoredColumns) names += (names.empty() ? "" : ", ") + c;
        std::fprintf(err, "%s:%d: warning: unknown columns ignored: %s\n", csvName.c_str(), im.headerLine, names.c_str());
    }
    if (!im.ok()) {
        for (const CsvError& e : im.errors) {
            if (e.column.empty()) std::fprintf(err, "%s:%d: %s\n", csvName.c_str(), e.line, e.reason.c_str());
            else std::fprintf(err, "%s:%d: %s: %s\n", csvName.c_str(), e.line, e.column.c_str(), e.reason.c_str());
        }
        // Only the first errors are kept while all are counted: with 60 faults and 50 listed, this
        // line says 10 more.
        if (im.errorCount > im.errors.size())
            std::fprintf(err, "%s: and %zu more errors\n", csvName.c_str(), im.errorCount - im.errors.size());
        std::fprintf(err, "qm57ctl: nothing written\n");
        return exitUsage;
    }
    // The file edited is written back; another is replaced only with --force.
    if (o.output.empty()) return writeDataOutput(name, *p, true, err);
    // The output name gets the same extension and case lookup as an input name, so the overwrite
    // check below looks at the file that would really be replaced.
    std::string target = dataFileName(o.output);
    if (int r = checkOutput(target, o.force, err); r != exitDone) return r;
    return writeDataOutput(target, *p, o.force, err);
}

int diff(const Options& o, FILE* out, FILE* err) {
    std::string nameA, nameB;
    Held a = std::make_unique<Personality>(), b = std::make_unique<Personality>();
    if (!load(o.files[0], &nameA, *a, err) || !load(o.files[1], &nameB, *b, err)) return exitFile;
    std::vector<std::string> lines = differences(*a, *b);
    std::string text;
    if (o.json) text = jsonLine({{"a", nameA}, {"b", nameB}, {"differences", lines}});
    else
        for (auto& l : lines) text += l + "\n";
    // A failure to put out the text outranks the comparison, so exitDiffer is returned only after
    // putOut reported success.
    int r = putOut(text, out, err);
    if (r != exitDone) return r;
    return lines.empty() ? exitDone : exitDiffer;
}

} // namespace

ReadText readTextFile(const std::string& name, std::string* text) {
    int fd = platform::openRead(name);
    if (fd < 0) return ReadText::notOpened;
    text->clear();
    char buf[65536];
    for (;;) {
        // A read shorter than the buffer is taken as the end. A file of exactly 65536 bytes
        // therefore needs a second round, which gets 0 bytes.
        std::size_t got = platform::readAll(fd, buf, sizeof buf);
        text->append(buf, got);
        // Checked after each block, so the text never grows more than one block beyond the limit
        // before the file is closed and refused.
        if (text->size() > maxCsvSize) {
            platform::closeFile(fd);
            return ReadText::tooLarge;
        }
        if (got < sizeof buf) break;
    }
    platform::closeFile(fd);
    return ReadText::ok;
}

int runFileCommand(const Options& o, FILE* out, FILE* err) {
    switch (o.command) {
    case Command::show: return show(o, out, err);
    case Command::info: return info(o, out, err);
    case Command::exportCsv:
        // A negative result means that exportOther did not take the request, and the CSV export
        // follows; 0 or more is the final exit status.
        if (int r = exportOther(o, out, err); r >= 0) return r;
        return exportCsv(o, out, err);
    case Command::importCsv:
        if (int r = importOther(o, out, err); r >= 0) return r;
        return importCsv(o, out, err);
    case Command::diff: return diff(o, out, err);
    case Command::log: return showLog(o, out, err);
    case Command::backups: return listBackups(o, out, err);
    default: return exitUsage;
    }
}

} // namespace ctl
