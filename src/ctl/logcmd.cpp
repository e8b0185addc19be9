/*
 * Reads rows from the programming log and renders them as text, JSON lines or CSV. Both commands
 * fetch their rows through readRows, build the whole output in a string and hand it to putOut, so
 * a log that cannot be read leaves nothing on the output, just a message on err and exitFile. The
 * backup list also hashes each file a row names and compares it with the logged digest. Strings
 * bound for the terminal go through printable, while JSON and CSV get them unescaped.
 */
#include "ctl/logcmd.h"

#include "ctl/commands.h"
#include "ctl/output.h"
#include "ctl/csv.h"
#include "ctl/json.h"
#include "platform/cp437.h"
#include "platform/digest.h"

#include <nlohmann/json.hpp>

namespace ctl {

namespace {

// The columns of the JSON and CSV forms, in order.
const char* const columns[] = {"id",          "started",     "ended",       "user",          "host",
                               "device",      "command",     "serial",      "band",          "version",
                               "plan_file",   "plan_sha256", "backup_path", "backup_sha256", "result",
                               "step",        "part_written", "message"};

// The order must match columns entry for entry: logRowJson pairs the two by index and logCsv
// prints columns as the header.
std::vector<std::string> cells(const LogRow& r) {
    return {std::to_string(r.id), r.started,   r.ended,      r.user,         r.host,      r.device,
            r.command,            r.serial,    r.band,       r.version,      r.planFile,  r.planSha256,
            r.backupPath,         r.backupSha256, r.outcome, r.step,         r.partWritten ? "yes" : "no",
            r.message};
}

// An outcome "failed" with step "verify" and a partial write reads "failed at verify,
// part-written".
std::string resultOf(const LogRow& r) {
    std::string s = r.outcome;
    if (!r.step.empty()) s += " at " + r.step;
    if (r.partWritten) s += ", part-written";
    return s;
}


// The rows the options ask for; false (told on err) when the log cannot
// be read.
bool readRows(const LogQuery& q, std::vector<LogRow>* rows, FILE* err) {
    ProgLog log;
    LogResult r = log.openToRead(logPath());
    // The query runs only on an opened log, so r holds the first failure and its message.
    if (r.ok()) r = log.query(q, rows);
    if (!r.ok()) std::fprintf(err, "qm57ctl: %s\n", printable(r.message).c_str());
    return r.ok();
}

} // namespace

std::string printable(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = platform::utf8CharLen(s, i);
        auto c = static_cast<unsigned char>(s[i]);
        // C1 controls U+0080 to U+009F are the two bytes C2 80 to C2 9F in UTF-8; C2 A0, the
        // no-break space, is beyond them and passes.
        bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
        // A single byte from 0x80 up cannot be a character of its own in UTF-8, so it is escaped
        // along with the controls and DEL.
        bool bad = (n == 1 && (c < 0x20 || c >= 0x7F)) || c1;
        if (bad) {
            char buf[8];
            for (std::size_t k = 0; k < n; ++k) {
                std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[i + k]));
                out += buf;
            }
        } else {
            out.append(s, i, n);
        }
        i += n;
    }
    return out;
}

std::string logText(const std::vector<LogRow>& rows) {
    std::string out;
    for (const LogRow& r : rows) {
        char head[256];
        // Only the short columns go through the fixed buffer, which cuts at 255 characters; paths
        // and messages are appended as strings and keep their full length.
        std::snprintf(head, sizeof head, "%-20s  %-8s  %-7s  ", r.started.c_str(),
                      r.serial.empty() ? "?" : printable(r.serial).c_str(), printable(r.command).c_str());
        out += head + printable(resultOf(r));
        if (!r.planFile.empty()) out += "  plan " + printable(r.planFile);
        if (!r.device.empty()) out += "  on " + printable(r.device);
        if (!r.message.empty()) out += ": " + printable(r.message);
        out += "\n";
    }
    return out;
}

nlohmann::json logRowJson(const LogRow& r) {
    std::vector<std::string> c = cells(r);
    nlohmann::json j = nlohmann::json::object();
    for (std::size_t i = 0; i < c.size(); ++i) j[columns[i]] = c[i];
    // The loop stored every cell as a string; these three are replaced to give a number, a null
    // for a row without an end, and a boolean.
    j["id"] = r.id;
    j["ended"] = r.ended.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.ended);
    j["part_written"] = r.partWritten;
    return j;
}

std::string logCsv(const std::vector<LogRow>& rows) {
    std::string out = csv::line(std::vector<std::string>(std::begin(columns), std::end(columns)));
    for (const LogRow& r : rows) out += csv::line(cells(r));
    return out;
}

const char* backupStateName(BackupState s) {
    switch (s) {
    case BackupState::kept: return "kept";
    case BackupState::changed: return "changed since";
    case BackupState::missing: return "missing";
    }
    return "";
}

std::vector<BackupEntry> backupsOf(const std::vector<LogRow>& rows) {
    std::vector<BackupEntry> out;
    for (const LogRow& r : rows) {
        if (r.backupPath.empty()) continue;
        // Starts as missing and stays so when sha256File gives no digest; otherwise an equal
        // digest means kept and a different one changed.
        BackupEntry e{r, BackupState::missing};
        std::string sha;
        if (platform::sha256File(r.backupPath, &sha))
            e.state = sha == r.backupSha256 ? BackupState::kept : BackupState::changed;
        out.push_back(std::move(e));
    }
    return out;
}

int showLog(const Options& o, FILE* out, FILE* err) {
    std::vector<LogRow> rows;
    if (!readRows({o.serial, o.since}, &rows, err)) return exitFile;
    std::string text;
    if (o.json) {
        for (const LogRow& r : rows) text += jsonLine(logRowJson(r));
    } else if (o.csv) {
        text = logCsv(rows);
    } else {
        text = logText(rows);
    }
    return putOut(text, out, err);
}

int listBackups(const Options& o, FILE* out, FILE* err) {
    std::vector<LogRow> rows;
    // The parser puts the optional serial number among the files, so files[0] is a serial here and
    // not a path.
    if (!readRows({o.files.empty() ? "" : o.files[0], ""}, &rows, err)) return exitFile;
    std::string text;
    for (const BackupEntry& e : backupsOf(rows)) {
        if (o.json) {
            text += jsonLine({{"serial", e.row.serial},
                              {"taken", e.row.started},
                              {"path", e.row.backupPath},
                              {"sha256", e.row.backupSha256},
                              {"state", backupStateName(e.state)}});
        } else {
            char head[256];
            std::snprintf(head, sizeof head, "%-20s  %-8s  %-13s  ", e.row.started.c_str(),
                          printable(e.row.serial).c_str(), backupStateName(e.state));
            text += head + printable(e.row.backupPath) + "\n";
        }
    }
    return putOut(text, out, err);
}

} // namespace ctl
