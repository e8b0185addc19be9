#include "ctl/commands.h"
#include "ctl/legacy_globals.h"

#include "ctl/channel_csv.h"
#include "ctl/datafile.h"
#include "ctl/diff.h"
#include "ctl/info.h"
#include "ctl/report.h"
#include "platform/files.h"

#include <memory>

namespace ctl {

namespace {

constexpr std::size_t maxCsvSize = 4u << 20;

bool load(const std::string& given, std::string* name, FILE* err) {
    *name = dataFileName(given);
    DataFileResult l = loadFile(*name);
    if (l == DataFileResult::Read) return true;
    std::fprintf(err, "qm57ctl: %s\n", loadMessage(l, *name).c_str());
    return false;
}

int put(const std::string& text, FILE* out, FILE* err) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        std::fprintf(err, "qm57ctl: the output could not be written\n");
        return exitFile;
    }
    return exitDone;
}

int show(const Options& o, FILE* out, FILE* err) {
    std::string name, text;
    if (!load(o.files[0], &name, err)) return exitFile;
    if (reportText(name, o.pages, &text) != Report::ok) {
        std::fprintf(err, "qm57ctl: the report could not be made\n");
        return exitFile;
    }
    return put(text, out, err);
}

int info(const Options& o, FILE* out, FILE* err) {
    std::string name;
    if (!load(o.files[0], &name, err)) return exitFile;
    return put("File:        " + name + "\n" + infoText(), out, err);
}

int exportCsv(const Options& o, FILE* out, FILE* err) {
    std::string name;
    if (!load(o.files[0], &name, err)) return exitFile;
    std::string text = exportChannels();
    if (o.output.empty()) return put(text, out, err);
    if (!platform::writeFileSafely(o.output, text.data(), text.size())) {
        std::fprintf(err, "qm57ctl: Problem writing to file %s\n", o.output.c_str());
        return exitFile;
    }
    return exitDone;
}

int importCsv(const Options& o, FILE*, FILE* err) {
    std::string name, text;
    if (!load(o.files[0], &name, err)) return exitFile;
    const std::string& csvName = o.files[1];
    switch (readTextFile(csvName, &text)) {
    case ReadText::ok: break;
    case ReadText::notOpened:
        std::fprintf(err, "qm57ctl: Problem opening file %s\n", csvName.c_str());
        return exitFile;
    case ReadText::tooLarge:
        std::fprintf(err, "%s: more than %zu bytes is no channel table\n", csvName.c_str(), maxCsvSize);
        return exitUsage;
    }
    std::vector<CsvError> errors = importChannels(text);
    if (!errors.empty()) {
        for (const CsvError& e : errors) {
            if (e.column.empty()) std::fprintf(err, "%s:%d: %s\n", csvName.c_str(), e.line, e.reason.c_str());
            else std::fprintf(err, "%s:%d: %s: %s\n", csvName.c_str(), e.line, e.column.c_str(), e.reason.c_str());
        }
        std::fprintf(err, "qm57ctl: nothing written\n");
        return exitUsage;
    }
    std::string target = o.output.empty() ? name : dataFileName(o.output);
    WriteResult s = saveFile(target);
    if (s != WriteResult::Written) {
        std::fprintf(err, "qm57ctl: %s\n", saveMessage(s, target).c_str());
        return exitFile;
    }
    return exitDone;
}

int diff(const Options& o, FILE* out, FILE* err) {
    std::string nameA, nameB;
    auto a = std::make_unique<Personality>(), b = std::make_unique<Personality>();
    if (!load(o.files[0], &nameA, err)) return exitFile;
    keep(*a);
    if (!load(o.files[1], &nameB, err)) return exitFile;
    keep(*b);
    std::vector<std::string> lines = differences(*a, *b);
    std::string text;
    for (auto& l : lines) text += l + "\n";
    int r = put(text, out, err);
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
        std::size_t got = platform::readAll(fd, buf, sizeof buf);
        text->append(buf, got);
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
    case Command::exportCsv: return exportCsv(o, out, err);
    case Command::importCsv: return importCsv(o, out, err);
    case Command::diff: return diff(o, out, err);
    default: return exitUsage;
    }
}

} // namespace ctl
