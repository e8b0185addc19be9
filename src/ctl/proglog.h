// The programming log: one row for every operation on a radio (read,
// write, verify, restore ...), kept in a SQLite database in the user's data
// directory so that a fleet run can be told afterwards radio by radio.
//
// A row is begun before the radio is touched and finished when the
// operation ends; what is learnt on the way (the radio's serial number,
// its backup) is noted as soon as it is known, so a run cut short still
// leaves its row. Several processes and threads may log at once: the
// database runs in WAL mode and waits for a lock up to a busy timeout.
// A database that cannot be opened, read or written is reported and left
// as it is, never replaced.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct Personality;

namespace ctl {

// How a log call ended.
enum class LogStatus {
    ok,
    unsafe,    // the directory or file is not the user's alone
    locked,    // another process held the database past the busy timeout
    damaged,   // not a database, or a damaged one
    newer,     // made by a newer program (its schema version is unknown)
    foreign,   // a database, but not a programming log
    failed,    // any other fault (full disk, I/O error, no such row)
};

struct LogResult {
    LogStatus status = LogStatus::failed;
    std::string message;   // why, for the user ("" when ok)
    bool ok() const { return status == LogStatus::ok; }
};

// How an operation ended.
enum class LogOutcome { unfinished, verified, written, read, matched, differs, failed };
// Where a failed operation stopped.
enum class LogStep { none, open, backup, band, serial, log, write, verify, read, restore };

const char* outcomeName(LogOutcome o);
const char* stepName(LogStep s);

// What is known before the radio is touched.
struct LogBegin {
    std::string command;      // "write", "read", ...
    std::string device;       // the serial device
    std::string planFile;     // the data file written or compared
    std::string planSha256;
};

// The radio, as soon as it has been read.
struct LogRadio {
    std::string serial, band, version;
};
// The radio's serial number, band and software version as the log keeps
// them (as `info` shows them).
LogRadio logRadioOf(const Personality& radio);

struct LogEnd {
    LogOutcome outcome = LogOutcome::failed;
    LogStep step = LogStep::none;   // where a failure stopped
    bool partWritten = false;       // the radio may hold part of the new data
    std::string message;
};

// A row as it is read back.
struct LogRow {
    int64_t id = 0;
    std::string started, ended;   // UTC, "2026-12-25T18:29:15Z"; ended "" while unfinished
    std::string user, host, device, command;
    std::string serial, band, version;
    std::string planFile, planSha256, backupPath, backupSha256;
    std::string outcome, step;
    bool partWritten = false;
    std::string message;
};

struct LogQuery {
    std::string serial;   // only this radio ("" for all)
    std::string since;    // only rows started at or after this UTC time ("" for all)
};

// The schema version this program writes (PRAGMA user_version).
constexpr int logSchemaVersion = 2;
// How long a call waits for another writer by default.
constexpr int logBusyMillis = 5000;

class ProgLog {
public:
    ProgLog() = default;
    ~ProgLog();
    ProgLog(const ProgLog&) = delete;
    ProgLog& operator=(const ProgLog&) = delete;

    // Opens (making it, and its directory, when missing) the log at
    // `path`: the file and its directory must be the user's own and
    // writable by nobody else. An older schema is brought up to date; a
    // damaged, foreign or newer database is refused and left untouched.
    LogResult open(const std::string& path, int busyMillis = logBusyMillis);
    // Opens an existing log only to read it; a missing file is no fault
    // (the log is then empty).
    LogResult openToRead(const std::string& path, int busyMillis = logBusyMillis);

    // A new row, stamped with the start time, user and host; *id names it.
    LogResult begin(const LogBegin& op, int64_t* id);
    LogResult noteRadio(int64_t id, const LogRadio& radio);
    LogResult noteBackup(int64_t id, const std::string& path, const std::string& sha256);
    // Stamps the end time and the outcome.
    LogResult finish(int64_t id, const LogEnd& end);

    LogResult query(const LogQuery& q, std::vector<LogRow>* rows);

private:
    LogResult start(const std::string& path, int busyMillis, bool create);
    LogResult fault(int rc, const std::string& what);
    LogResult exec(const char* sql);
    LogResult setUp();
    LogResult useWal();
    LogResult migrate();
    LogResult notALog() const;
    LogResult update(int64_t id, const char* sql, const std::vector<std::string>& values);
    sqlite3* db_ = nullptr;
    std::string path_;
    int busyMillis_ = logBusyMillis;
};

// $XDG_DATA_HOME/qm57/log.sqlite (else under ~/.local/share).
std::string logPath();

// A time given on the command line (YYYY-MM-DD, or with THH:MM[:SS] and
// an optional Z, read as UTC) in the form rows are stamped with; false
// when it is no such time.
bool logTime(const std::string& given, std::string* stamp);

// The time now in UTC, by default in the form rows are stamped with
// (2026-12-25T19:20:01Z); `format` is strftime's.
std::string utcNow(const char* format = "%Y-%m-%dT%H:%M:%SZ");

} // namespace ctl
