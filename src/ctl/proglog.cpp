/*
 * Records radio operations in a SQLite database and reports each fault as a LogResult with a text
 * for the user. Opening runs in a fixed order: directory and file checks, the connection, then
 * setUp(), which looks at version and tables before it changes anything. begin() inserts a row and
 * hands out its id; noteRadio(), noteBackup() and finish() fill that row in through update(). Each
 * of these statements commits by itself, so what was noted earlier stays when a run is cut short.
 * query() reads the rows back, oldest first.
 */
#include "ctl/proglog.h"

#include "core/personality.h"
#include "ctl/json.h"
#include "platform/private.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <thread>

namespace ctl {

namespace {

// Each step brings the schema from version N to N + 1; version 0 is an
// empty database.
const char* const migrations[] = {
    // 0 -> 1: the log as first kept.
    "CREATE TABLE operations ("
    " id INTEGER PRIMARY KEY,"
    " started TEXT NOT NULL, ended TEXT,"
    " user TEXT NOT NULL DEFAULT '', host TEXT NOT NULL DEFAULT '',"
    " device TEXT NOT NULL DEFAULT '', command TEXT NOT NULL,"
    " serial TEXT NOT NULL DEFAULT '', band TEXT NOT NULL DEFAULT '', version TEXT NOT NULL DEFAULT '',"
    " plan_file TEXT NOT NULL DEFAULT '', plan_sha256 TEXT NOT NULL DEFAULT '',"
    " backup_path TEXT NOT NULL DEFAULT '', backup_sha256 TEXT NOT NULL DEFAULT '',"
    " outcome TEXT NOT NULL DEFAULT 'unfinished', step TEXT NOT NULL DEFAULT '',"
    " part_written INTEGER NOT NULL DEFAULT 0, message TEXT NOT NULL DEFAULT '');",
    // 1 -> 2: the questions asked of the log (one radio, since a time)
    // answered without reading every row.
    "CREATE INDEX operations_serial ON operations (serial, started);"
    "CREATE INDEX operations_started ON operations (started);",
};
// A new step and a higher logSchemaVersion must come together. The index of a step is the version
// it starts from, so steps are added at the end and keep their places.
static_assert(sizeof migrations / sizeof *migrations == logSchemaVersion);

// A prepared statement, finalized however the call ends.
class Statement {
public:
    // When preparing fails, st_ stays null and the code is kept for prepared(). Finalizing a null
    // statement does nothing.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return rc_; }
    // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the text, so a
    // temporary such as the result of utcNow() may be bound.
    void bind(int i, const std::string& s) { sqlite3_bind_text(st_, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
    int step() { return sqlite3_step(st_); }
    // NULL becomes "". The length is asked for after the text, because fetching the text may
    // convert the value and change its size.
    std::string text(int col) {
        const unsigned char* t = sqlite3_column_text(st_, col);
        return t ? std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(st_, col))) : "";
    }
    int64_t integer(int col) { return sqlite3_column_int64(st_, col); }

private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

LogResult good() { return {LogStatus::ok, ""}; }

// "a/log" gives "a", "/log" gives "/" and a bare "log" gives ".".
std::string dirOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The log's directory made for the user alone: at every level from the
// data directory down when it lies there (as the log's own place does),
// else the directory itself.
platform::PrivateCheck makeLogDir(const std::string& dir) {
    std::string top = platform::dataHome();
    while (top.size() > 1 && top.back() == '/') top.pop_back();
    // The slash belongs to the comparison: with the data directory "/d", "/d/x" lies below it but
    // "/dx" does not. The data directory itself also takes this branch.
    if (dir.size() <= top.size() || dir.compare(0, top.size() + 1, top + "/") != 0)
        return platform::makePrivateDir(dir, {});
    std::vector<std::string> below;
    // With top "/d" and dir "/d/a/b" this collects "a" and "b". When no slash is left, find gives
    // npos, which min cuts to the end of dir; the next p is then past it and the loop ends.
    for (std::size_t p = top.size() + 1, e; p <= dir.size(); p = e + 1) {
        e = std::min(dir.find('/', p), dir.size());
        std::string level = dir.substr(p, e - p);
        // A ".." could lead out of the data directory, so the levels are given up and dir is
        // handled as a whole.
        if (level == "..") return platform::makePrivateDir(dir, {});
        if (!level.empty() && level != ".") below.push_back(level);
    }
    return platform::makePrivateDir(top, below);
}

} // namespace

// These words are stored in the rows. Changing one leaves older rows with the old word, and
// "unfinished" must match the column's default.
const char* outcomeName(LogOutcome o) {
    switch (o) {
    case LogOutcome::unfinished: return "unfinished";
    case LogOutcome::verified: return "verified";
    case LogOutcome::written: return "written";
    case LogOutcome::read: return "read";
    case LogOutcome::matched: return "matched";
    case LogOutcome::differs: return "differs";
    case LogOutcome::failed: return "failed";
    }
    return "";
}

// none gives "", which is also the column's default, so a row without a failed step looks the same
// before and after finish().
const char* stepName(LogStep s) {
    switch (s) {
    case LogStep::none: return "";
    case LogStep::open: return "open";
    case LogStep::backup: return "backup";
    case LogStep::band: return "band";
    case LogStep::serial: return "serial";
    case LogStep::log: return "log";
    case LogStep::write: return "write";
    case LogStep::verify: return "verify";
    case LogStep::read: return "read";
    case LogStep::restore: return "restore";
    }
    return "";
}

LogRadio logRadioOf(const Personality& p) {
    const char* v = p.mkt.swVersion;
    std::size_t vlen = sizeof p.mkt.swVersion;
    if (v[0] == '0') ++v, --vlen;   // "01.00" shows as "1.00", as the header has it
    // The comparison serves as the index: 1 for bandUhf, 0 for any other band. vlen was shortened
    // together with v, so the text still ends at the end of the field.
    return {radioText(p.mkt.serialNo, sizeof p.mkt.serialNo), bandStr[p.hardware.band == bandUhf],
            radioText(v, vlen)};
}

// Lies below dataHome(), so makeLogDir() handles "qm57" as a level of its own.
std::string logPath() {
    return platform::dataHome() + "/qm57/log.sqlite";
}

bool logTime(const std::string& given, std::string* stamp) {
    // The shapes taken, '9' for a digit.
    static const char* const shapes[] = {"9999-99-99", "9999-99-99T99:99", "9999-99-99T99:99:99"};
    std::string g = given;
    // A time to the minute has 16 characters, so 17 or more may end in Z. A date with Z has 11,
    // keeps it and then fits no shape.
    if (g.size() > 16 && g.back() == 'Z') g.pop_back();   // only after a time
    bool fits = false;
    // The shapes are 10, 16 and 19 characters long, so at most one of them is compared character
    // by character.
    for (const char* shape : shapes) {
        std::string s = shape;
        if (s.size() != g.size()) continue;
        fits = true;
        for (std::size_t i = 0; i < s.size() && fits; ++i)
            fits = s[i] == '9' ? g[i] >= '0' && g[i] <= '9' : g[i] == s[i];
        if (fits) break;
    }
    if (!fits) return false;
    // The two digits at p, or 0 when the text ends before them: "2026-12-25" has nothing at 11, 14
    // and 17 and so means midnight. The shape check has made sure that stoi meets digits.
    auto at = [&](std::size_t p) { return p + 2 <= g.size() ? std::stoi(g.substr(p, 2)) : 0; };
    std::tm tm{};
    tm.tm_year = std::stoi(g.substr(0, 4)) - 1900;
    tm.tm_mon = at(5) - 1;
    tm.tm_mday = at(8);
    tm.tm_hour = at(11);
    tm.tm_min = at(14);
    tm.tm_sec = at(17);
    // timegm rewrites its argument to a real date, hence the copy. 2026-02-30 comes back as 2
    // March, differs from tm and is refused. Hours, minutes and seconds are held to their ranges
    // separately.
    std::tm back = tm;
    if (timegm(&back) == -1 || back.tm_mday != tm.tm_mday || back.tm_mon != tm.tm_mon || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 59)
        return false;
    char buf[32];
    // The full form is written whatever was given: "2026-12-25T18:29" becomes
    // "2026-12-25T18:29:00Z", which compares as text with the stamps in the rows.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    *stamp = buf;
    return true;
}

ProgLog::~ProgLog() { sqlite3_close_v2(db_); }

// `what` completes the sentence "could not be ...", so callers pass "opened", "read" or "written".
LogResult ProgLog::fault(int rc, const std::string& what) {
    LogResult r;
    std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // Extended codes hold the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        r.status = LogStatus::locked;
        r.message = "the programming log " + path_ + " is locked by another program (" + what + ")";
        return r;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        r.status = LogStatus::damaged;
        r.message = "the programming log " + path_ + " is damaged (" + why + "); it is left as it is";
        return r;
    case SQLITE_FULL: why = "the disk is full"; break;
    default: break;
    }
    r.status = LogStatus::failed;
    r.message = "the programming log " + path_ + " could not be " + what + " (" + why + ")";
    return r;
}

// One string may hold several statements, as the step with the two indexes does. sqlite3_exec
// stops at the first that fails.
LogResult ProgLog::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? good() : fault(rc, "written");
}

LogResult ProgLog::open(const std::string& path, int busyMillis) { return start(path, busyMillis, true); }

LogResult ProgLog::openToRead(const std::string& path, int busyMillis) {
    return start(path, busyMillis, false);
}

LogResult ProgLog::start(const std::string& path, int busyMillis, bool create) {
    // Opening again on the same object drops the earlier connection first; closing a null one does
    // nothing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_ = path;
    if (create) {
        platform::PrivateCheck dir = makeLogDir(dirOf(path));
        if (dir.result != platform::PrivateResult::Ok)
            return {LogStatus::unsafe, "the programming log cannot be kept: " + platform::privateText(dir)};
    }
    // Made 0600 here, before SQLite opens it by name; the directory is the
    // user's alone, so the name cannot be swapped in between. The check
    // closes no descriptor of the file that could drop the locks of
    // another connection of this process.
    platform::PrivateCheck file = platform::checkPrivateFile(path, create);
    // db_ stays null here: query() then gives no rows, while begin() and update() report that the
    // log is not open.
    if (!create && file.result == platform::PrivateResult::Missing) return good();
    if (file.result != platform::PrivateResult::Ok)
        return {LogStatus::unsafe, "the programming log cannot be used: " + platform::privateText(file)};
    // Without SQLITE_OPEN_CREATE, SQLite makes no file of its own here. Reading also opens for
    // writing, since setUp() may have to switch to WAL or migrate an older log.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return fault(rc, "opened");
    sqlite3_extended_result_codes(db_, 1);
    busyMillis_ = busyMillis;
    // Set before setUp(), so that its first statements already wait for a lock.
    sqlite3_busy_timeout(db_, busyMillis);
    LogResult r = setUp();
    if (!r.ok()) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    return r;
}

LogResult ProgLog::setUp() {
    int version = 0;
    int64_t tables = 0;
    {
        // The header first, in one read: a file that is no database fails
        // here, before anything could be written into it, and the version
        // and the tables are seen as one writer left them.
        Statement v(db_, "SELECT (SELECT user_version FROM pragma_user_version),"
                         " (SELECT count(*) FROM sqlite_schema)");
        int rc = v.prepared() == SQLITE_OK ? v.step() : v.prepared();
        if (rc != SQLITE_ROW) return fault(rc, "read");
        version = int(v.integer(0));
        tables = v.integer(1);
    }
    // Refused before the journal mode or the schema is touched.
    if (version > logSchemaVersion)
        return {LogStatus::newer, "the programming log " + path_ + " was made by a newer version (schema " +
                                      std::to_string(version) + "); it is left as it is"};
    // 0 is the version of any database that never set one. With tables present it belongs to
    // something else; without tables it is a new, empty file to be migrated.
    if (version == 0 && tables != 0) return notALog();
    {
        // Only the first row is needed: it says "ok" or names the first problem. The check reads
        // through the database at each opening, so its time grows with the log.
        Statement check(db_, "PRAGMA quick_check");
        int rc = check.prepared() == SQLITE_OK ? check.step() : check.prepared();
        if (rc != SQLITE_ROW) return fault(rc, "read");
        if (check.text(0) != "ok")
            return {LogStatus::damaged,
                    "the programming log " + path_ + " is damaged (" + check.text(0) + "); it is left as it is"};
    }
    // Comes after the checks because changing the mode writes to the file, and before migrate()
    // because SQLite cannot switch to WAL inside a transaction.
    LogResult r = useWal();
    if (!r.ok()) return r;
    return version < logSchemaVersion ? migrate() : good();
}

LogResult ProgLog::notALog() const {
    return {LogStatus::foreign, path_ + " is a database, but not a programming log; it is left as it is"};
}

LogResult ProgLog::useWal() {
    {
        Statement mode(db_, "PRAGMA journal_mode");
        int rc = mode.step();
        if (rc != SQLITE_ROW) return fault(rc, "read");
        // WAL mode is stored in the file, so later openings usually end here without writing.
        if (mode.text(0) == "wal") return good();
    }
    // Two connections changing the mode at once may be told "busy" at
    // once, without the busy handler's wait: they try again until the
    // busy timeout is over.
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(busyMillis_);
    for (;;) {
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        int rc = wal.prepared() == SQLITE_OK ? wal.step() : wal.prepared();
        if (rc == SQLITE_ROW) return good();
        // Only a busy database is worth another try; any other error is reported at once. The
        // steady clock keeps the limit right when the system time is changed.
        if ((rc & 0xff) != SQLITE_BUSY || Clock::now() >= until) return fault(rc, "opened");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

LogResult ProgLog::migrate() {
    // IMMEDIATE takes the write lock now, so the version read below cannot change before the
    // commit. A second process waits here, then finds version 2 and runs no step.
    LogResult r = exec("BEGIN IMMEDIATE");
    if (!r.ok()) return r;
    int version = -1;
    int64_t tables = -1;
    {
        // Another process may have brought it up to date meanwhile.
        Statement v(db_, "SELECT (SELECT user_version FROM pragma_user_version),"
                         " (SELECT count(*) FROM sqlite_schema)");
        if (v.step() == SQLITE_ROW) {
            version = int(v.integer(0));
            tables = v.integer(1);
        }
    }
    // -1 means that the version could not be read. The transaction is ended before returning, or
    // the lock would be held on.
    if (version < 0 || version > logSchemaVersion || (version == 0 && tables != 0)) {
        exec("ROLLBACK");
        return version < 0 ? fault(SQLITE_ERROR, "read") : notALog();
    }
    // Version 0 runs both steps, version 1 only the indexes.
    for (; version < logSchemaVersion; ++version) {
        r = exec(migrations[version]);
        if (!r.ok()) break;
    }
    if (r.ok()) r = exec(("PRAGMA user_version=" + std::to_string(logSchemaVersion)).c_str());
    if (r.ok()) r = exec("COMMIT");
    // The result of the rollback is dropped so that the first failure is the one reported.
    if (!r.ok()) exec("ROLLBACK");
    return r;
}

LogResult ProgLog::begin(const LogBegin& op, int64_t* id) {
    if (!db_) return {LogStatus::failed, "the programming log is not open"};
    // Columns not named here keep their defaults, so the row reads as "unfinished" until finish()
    // is called. RETURNING gives the id within the same statement.
    Statement ins(db_,
                  "INSERT INTO operations (started, user, host, device, command, plan_file, plan_sha256)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id");
    if (ins.prepared() != SQLITE_OK) return fault(ins.prepared(), "written");
    ins.bind(1, utcNow());
    ins.bind(2, platform::userName());
    ins.bind(3, platform::hostName());
    ins.bind(4, op.device);
    ins.bind(5, op.command);
    ins.bind(6, op.planFile);
    ins.bind(7, op.planSha256);
    int rc = ins.step();
    if (rc != SQLITE_ROW) return fault(rc, "written");
    *id = ins.integer(0);
    // The first step only delivers the id; the insert is complete and committed when this one
    // gives SQLITE_DONE.
    rc = ins.step();
    if (rc != SQLITE_DONE) return fault(rc, "written");
    return good();
}

// The SQL must number its parameters to match: ?1 is the id, values[0] is ?2, values[1] is ?3 and
// so on.
LogResult ProgLog::update(int64_t id, const char* sql, const std::vector<std::string>& values) {
    if (!db_) return {LogStatus::failed, "the programming log is not open"};
    Statement st(db_, sql);
    if (st.prepared() != SQLITE_OK) return fault(st.prepared(), "written");
    st.bind(1, id);
    for (std::size_t i = 0; i < values.size(); ++i) st.bind(int(i) + 2, values[i]);
    int rc = st.step();
    if (rc != SQLITE_DONE) return fault(rc, "written");
    // An UPDATE that finds no row is no error to SQLite, so an unknown id shows only in this
    // count.
    if (sqlite3_changes(db_) != 1)
        return {LogStatus::failed, "the programming log " + path_ + " has no row " + std::to_string(id)};
    return good();
}

LogResult ProgLog::noteRadio(int64_t id, const LogRadio& radio) {
    return update(id, "UPDATE operations SET serial = ?2, band = ?3, version = ?4 WHERE id = ?1",
                  {radio.serial, radio.band, radio.version});
}

LogResult ProgLog::noteBackup(int64_t id, const std::string& path, const std::string& sha256) {
    return update(id, "UPDATE operations SET backup_path = ?2, backup_sha256 = ?3 WHERE id = ?1", {path, sha256});
}

// All values are bound as text; the "+ 0" in the SQL turns "1" or "0" into a number for
// part_written.
LogResult ProgLog::finish(int64_t id, const LogEnd& end) {
    return update(id,
                  "UPDATE operations SET ended = ?2, outcome = ?3, step = ?4, part_written = ?5 + 0,"
                  " message = ?6 WHERE id = ?1",
                  {utcNow(), outcomeName(end.outcome), stepName(end.step), end.partWritten ? "1" : "0",
                   end.message});
}

LogResult ProgLog::query(const LogQuery& q, std::vector<LogRow>* rows) {
    rows->clear();
    if (!db_) return good();   // no log yet: no rows
    // An empty parameter switches its condition off. Times compare as text, which works because
    // stamps have a fixed width and run from year to second; q.since must therefore have the form
    // logTime() gives. The id orders rows begun in the same second.
    Statement st(db_,
                 "SELECT id, started, coalesce(ended, ''), user, host, device, command, serial, band, version,"
                 " plan_file, plan_sha256, backup_path, backup_sha256, outcome, step, part_written, message"
                 " FROM operations WHERE (?1 = '' OR serial = ?1) AND (?2 = '' OR started >= ?2)"
                 " ORDER BY started, id");
    if (st.prepared() != SQLITE_OK) return fault(st.prepared(), "read");
    st.bind(1, q.serial);
    st.bind(2, q.since);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        LogRow r;
        r.id = st.integer(0);
        std::string* cols[] = {&r.started,  &r.ended,      &r.user,       &r.host,         &r.device,
                               &r.command,  &r.serial,     &r.band,       &r.version,      &r.planFile,
                               &r.planSha256, &r.backupPath, &r.backupSha256, &r.outcome, &r.step};
        // cols follows the order of the SELECT: cols[0] takes column 1, cols[14] column 15. A
        // column added to one must be added to the other, and the numbers 15, 16 and 17 moved
        // along.
        for (int i = 0; i < 15; ++i) *cols[i] = st.text(i + 1);
        r.partWritten = st.integer(16) != 0;
        r.message = st.text(17);
        rows->push_back(std::move(r));
    }
    // The loop also ends on an error; rows then holds what was read up to that point.
    if (rc != SQLITE_DONE) return fault(rc, "read");
    return good();
}

std::string utcNow(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the caller's tm, so threads logging at once do not share a buffer.
    gmtime_r(&t, &tm);
    // Room for 31 characters and the final zero; the default form needs 20. A longer format needs
    // a larger buffer.
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

} // namespace ctl
