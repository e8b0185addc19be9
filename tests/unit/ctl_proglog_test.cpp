// The programming log: rows round the database and back, the forms of
// `log` and `backups`, many writers at once, and the refusals that stop a
// write before the radio is touched (a locked, damaged, foreign, newer or
// unsafe log), each leaving the file as it was.
#include "ctl/logcmd.h"
#include "ctl/proglog.h"
#include "ctl/csv.h"
#include "platform/digest.h"
#include "platform/private.h"
#include "support/ctl_run.h"
#include "support/other_user.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <map>
#include <set>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using ctl::LogStatus;

// SQL run on a database directly, as another program would.
void sql(const std::string& path, const std::string& text) {
    // The handle is asserted inside a function that returns void, because the ASSERT macros leave
    // by a plain return. A failure here ends the helper and not the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    // On success msg stays null, which is why the output guards it; sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

int userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    // A file whose version cannot be read gives -1, which no test expects, so the fault shows up
    // at the caller's comparison.
    int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// One operation as the log hears of it, with members in the order of the calls that record them:
// begin, radio, backup, end. An empty backup means that call is left out.
struct Logged {
    ctl::LogBegin op;
    ctl::LogRadio radio;
    std::string backup, backupSha;
    ctl::LogEnd end;
};

// Takes one operation through its full life and returns the row's id. The id that begin hands out
// ties the later calls to the same row.
int64_t logOne(ctl::ProgLog& log, const Logged& l) {
    int64_t id = 0;
    EXPECT_TRUE(log.begin(l.op, &id).ok());
    EXPECT_TRUE(log.noteRadio(id, l.radio).ok());
    if (!l.backup.empty()) {
        EXPECT_TRUE(log.noteBackup(id, l.backup, l.backupSha).ok());
    }
    EXPECT_TRUE(log.finish(id, l.end).ok());
    return id;
}

// The samples are picked to differ where it counts. The second has a comma, quotes, a newline and
// an ESC byte to try the output forms, and the third shares its serial number with the first so
// that a query by serial finds two rows.
const Logged samples[] = {
    {{"write", "/dev/ttyUSB0", "plan.ZR5", std::string(64, 'a')},
     {"9D010001", "VHF", "1.00"},
     "/b/9D010001-1.ZR5",
     std::string(64, 'b'),
     {ctl::LogOutcome::verified, ctl::LogStep::none, false, ""}},
    {{"write", "/dev/ttyUSB1", "plan, \"fleet\".ZR5", std::string(64, 'c')},
     {"9D010002", "UHF", "1.00"},
     "",
     "",
     {ctl::LogOutcome::failed, ctl::LogStep::write, true, "lead cut\nat block 7\x1b[2J"}},
    {{"read", "/dev/ttyS0", "", ""},
     {"9D010001", "VHF", "1.02"},
     "",
     "",
     {ctl::LogOutcome::read, ctl::LogStep::none, false, ""}},
};

void expectRow(const ctl::LogRow& r, const Logged& l) {
    EXPECT_EQ(r.command, l.op.command);
    EXPECT_EQ(r.device, l.op.device);
    EXPECT_EQ(r.planFile, l.op.planFile);
    EXPECT_EQ(r.planSha256, l.op.planSha256);
    EXPECT_EQ(r.serial, l.radio.serial);
    EXPECT_EQ(r.band, l.radio.band);
    EXPECT_EQ(r.version, l.radio.version);
    EXPECT_EQ(r.backupPath, l.backup);
    EXPECT_EQ(r.backupSha256, l.backupSha);
    EXPECT_EQ(r.outcome, ctl::outcomeName(l.end.outcome));
    EXPECT_EQ(r.step, ctl::stepName(l.end.step));
    EXPECT_EQ(r.partWritten, l.end.partWritten);
    EXPECT_EQ(r.message, l.end.message);
    // The caller does not pass user and host; the log fills them in from the platform by itself.
    EXPECT_EQ(r.user, platform::userName());
    EXPECT_EQ(r.host, platform::hostName());
    std::string stamp;
    // logTime serves as a check here: a stamp it accepts has the form that the command line takes
    // too.
    EXPECT_TRUE(ctl::logTime(r.started, &stamp)) << r.started;
    EXPECT_TRUE(ctl::logTime(r.ended, &stamp)) << r.ended;
    // Comparing as text is enough, because stamps of one fixed width sort in time order.
    EXPECT_LE(r.started, r.ended);
}

// A default query has no serial and no start time, which selects all rows.
std::vector<ctl::LogRow> queryAll(ctl::ProgLog& log, ctl::LogQuery q = {}) {
    std::vector<ctl::LogRow> rows;
    EXPECT_TRUE(log.query(q, &rows).ok());
    return rows;
}

// The path is built from dir, so dir must stay the first member. Nothing makes data/qm57 here;
// opening the log does that.
struct LogDir {
    TempDir dir{false};
    std::string path = dir.file("data/qm57/log.sqlite");
};

} // namespace

TEST(ProgLog, RowsRoundTripAndAreQueriedBySerialAndTime) {
    LogDir d;
    ctl::ProgLog log;
    ASSERT_TRUE(log.open(d.path).ok());
    struct stat st;
    ASSERT_EQ(stat(d.dir.file("data/qm57").c_str(), &st), 0);
    // The directory and the file are for the owner alone, as later opens demand: looser modes are
    // refused as unsafe.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(d.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(userVersion(d.path), ctl::logSchemaVersion);

    for (const Logged& l : samples) logOne(log, l);
    // This is what a run that died halfway leaves behind: a row with its start but no end, which
    // must still be listed.
    int64_t open = 0;
    ASSERT_TRUE(log.begin({"write", "/dev/ttyS1", "x.ZR5", ""}, &open).ok());   // never finished

    std::vector<ctl::LogRow> rows = queryAll(log);
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 3; ++i) expectRow(rows[i], samples[i]);
    EXPECT_EQ(rows[3].outcome, "unfinished");
    EXPECT_EQ(rows[3].ended, "");

    // The query's members are serial and start time, and an empty one does not filter.
    rows = queryAll(log, {"9D010001", ""});
    ASSERT_EQ(rows.size(), 2u);
    expectRow(rows[0], samples[0]);
    expectRow(rows[1], samples[2]);

    // The first row a day older: --since then leaves it out.
    sql(d.path, "UPDATE operations SET started = '2026-01-01T00:00:00Z' WHERE id = 1");
    // The bound is inclusive: a row started at exactly the given second is still found, and one
    // second later it is gone. The other rows carry the time of this run, so they pass both
    // bounds.
    EXPECT_EQ(queryAll(log, {"", "2026-01-01T00:00:00Z"}).size(), 4u);
    rows = queryAll(log, {"", "2026-01-01T00:00:01Z"});
    ASSERT_EQ(rows.size(), 3u);
    expectRow(rows[0], samples[1]);
    // Both conditions must hold. Of the two rows with this serial, the first was moved back before
    // the bound, which leaves one.
    EXPECT_EQ(queryAll(log, {"9D010001", "2026-01-02T00:00:00Z"}).size(), 1u);
    EXPECT_TRUE(queryAll(log, {"", "2999-01-01T00:00:00Z"}).empty());

    EXPECT_EQ(log.finish(999, {}).status, LogStatus::failed);   // no such row
}

TEST(ProgLog, JsonAndCsvFormsReadBackFieldByField) {
    LogDir d;
    ctl::ProgLog log;
    ASSERT_TRUE(log.open(d.path).ok());
    for (const Logged& l : samples) logOne(log, l);
    std::vector<ctl::LogRow> rows = queryAll(log);
    ASSERT_EQ(rows.size(), 3u);

    // Through the command, as `qm57ctl log --json` and `--csv` print them.
    setenv("XDG_DATA_HOME", d.dir.file("data").c_str(), 1);
    // The log made above lies at qm57/log.sqlite under the directory just put in the environment,
    // so the command finds the same rows by its usual path.
    CtlRun json = runCtl({"log", "--json"});
    CtlRun csvRun = runCtl({"log", "--csv"});
    CtlRun text = runCtl({"log"});
    CtlRun one = runCtl({"log", "--json", "--serial", "9D010002"});
    // The variable is cleared before the first assertion, since an ASSERT that returned early
    // would leave it set for the tests that follow.
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(csvRun.status, 0) << csvRun.err;

    std::vector<nlohmann::json> objects;
    // Splitting at newlines works because JSON writes a newline inside a message as an escape, so
    // each object stays on one line.
    for (std::size_t p = 0; p < json.out.size();) {
        std::size_t e = json.out.find('\n', p);
        ASSERT_NE(e, std::string::npos);
        objects.push_back(nlohmann::json::parse(json.out.substr(p, e - p)));
        p = e + 1;
    }
    // The CSV text cannot be split by lines like the JSON: the second sample's message has a
    // newline inside its cell, so it needs a real parser.
    csv::Result c = csv::parse(csvRun.out);
    ASSERT_EQ(c.status, csv::Parse::ok);
    ASSERT_EQ(objects.size(), rows.size());
    // One record more than the rows, for the header.
    ASSERT_EQ(c.records.size(), rows.size() + 1);
    const std::vector<std::string>& head = c.records[0].fields;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ctl::LogRow& r = rows[i];
        const nlohmann::json& j = objects[i];
        std::map<std::string, std::string> cell;
        ASSERT_EQ(c.records[i + 1].fields.size(), head.size());
        // Cells are looked up by their header name, so the test does not depend on the order of
        // the columns.
        for (std::size_t k = 0; k < head.size(); ++k) cell[head[k]] = c.records[i + 1].fields[k];
        // Equal counts mean that a field added to one form and forgotten in the other fails here.
        EXPECT_EQ(j.size(), head.size());
        const std::pair<const char*, std::string> fields[] = {
            {"started", r.started},         {"ended", r.ended},
            {"user", r.user},               {"host", r.host},
            {"device", r.device},           {"command", r.command},
            {"serial", r.serial},           {"band", r.band},
            {"version", r.version},         {"plan_file", r.planFile},
            {"plan_sha256", r.planSha256},  {"backup_path", r.backupPath},
            {"backup_sha256", r.backupSha256}, {"result", r.outcome},
            {"step", r.step},               {"message", r.message},
        };
        for (auto& [name, want] : fields) {
            EXPECT_EQ(j.at(name).get<std::string>(), want) << name;
            EXPECT_EQ(cell.at(name), want) << name;
        }
        // The id and the part-written flag are compared apart from the table because JSON gives
        // them as a number and a boolean, while CSV has only text.
        EXPECT_EQ(j.at("id").get<int64_t>(), r.id);
        EXPECT_EQ(cell.at("id"), std::to_string(r.id));
        EXPECT_EQ(j.at("part_written").get<bool>(), r.partWritten);
        EXPECT_EQ(cell.at("part_written"), r.partWritten ? "yes" : "no");
    }
    EXPECT_EQ(objects[1].at("message"), "lead cut\nat block 7\x1b[2J");
    EXPECT_EQ(one.out.find("9D010001"), std::string::npos);
    EXPECT_NE(one.out.find("9D010002"), std::string::npos);

    // The text form keeps no control byte of a message.
    ASSERT_EQ(text.status, 0);
    for (char ch : text.out) EXPECT_TRUE(ch == '\n' || (unsigned char)ch >= 0x20) << int(ch);
    EXPECT_NE(text.out.find("failed at write, part-written"), std::string::npos) << text.out;
    // Control bytes appear as a backslash, x and two hex digits, so the newline before "at" turns
    // into "\x0a" directly followed by "at".
    EXPECT_NE(text.out.find("lead cut\\x0aat block 7\\x1b[2J"), std::string::npos) << text.out;
}

// A user who has not yet written a radio has no log, and for a reader that is an empty listing and
// no error.
TEST(ProgLog, NoLogYetShowsNothing) {
    TempDir d(false);
    setenv("XDG_DATA_HOME", d.path.c_str(), 1);
    CtlRun r = runCtl({"log"});
    CtlRun b = runCtl({"backups"});
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(b.status, 0);
    EXPECT_TRUE(d.entries().empty());   // reading makes nothing
}

// Writers released at once by closing one pipe: four processes and four
// threads, each with its own connection, on a log that does not exist
// yet, so that they also race to make it.
TEST(ProgLog, EightWritersAtOnceLoseNoRow) {
    LogDir d;
    constexpr int perWriter = 25, processes = 4, threads = 4;
    // Nothing is ever written to this pipe. A reader blocks until the last copy of the write end
    // is closed, and then all the readers see the end of file together.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    // "" when every call succeeded, else the first fault.
    auto writer = [&](int who) -> std::string {
        char c;
        // End of file gives 0 and ends the loop; only a read broken off by a signal is tried
        // again.
        while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
        }
        ctl::ProgLog log;
        // The long wait for locks lets eight writers queue for one file without any of them being
        // refused as locked.
        ctl::LogResult r = log.open(d.path, 60000);
        for (int i = 0; r.ok() && i < perWriter; ++i) {
            int64_t id = 0;
            // The serial names the writer and its row, so writer 5 stores "5/7" as its eighth row
            // and a lost row can be named exactly.
            std::string serial = std::to_string(who) + "/" + std::to_string(i);
            r = log.begin({"write", "/dev/ttyUSB" + std::to_string(who), "plan.ZR5", ""}, &id);
            if (r.ok()) r = log.noteRadio(id, {serial, "VHF", "1.00"});
            if (r.ok()) r = log.finish(id, {ctl::LogOutcome::verified, ctl::LogStep::none, false, ""});
        }
        return r.ok() ? "" : r.message;
    };
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        // The processes are forked before any thread starts. A fork copies only the calling
        // thread, so a lock held by another thread at that moment would stay locked in the child
        // for good.
        pid_t pid = fork();
        if (pid == 0) {
            // Each child gives up its own copy of the write end, or its read would wait for itself
            // and never end.
            close(gate[1]);
            std::string why = writer(p);
            if (!why.empty()) std::fprintf(stderr, "process %d: %s\n", p, why.c_str());
            // The child leaves with _exit, so it does not return into the test, run exit handlers
            // or flush output buffered by the parent a second time.
            _exit(why.empty() ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    std::string faults[threads];
    std::vector<std::thread> pool;
    // t is captured by value because the loop goes on changing it. Threads take the numbers 4 to
    // 7, after the processes' 0 to 3, and each writes only its own slot in faults, so no lock is
    // needed.
    for (int t = 0; t < threads; ++t) pool.emplace_back([&, t] { faults[t] = writer(processes + t); });
    close(gate[1]);   // go
    for (auto& t : pool) t.join();
    // The threads read from this descriptor, so it may be closed only once they are joined.
    close(gate[0]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process writer failed";
    }
    for (const std::string& f : faults) EXPECT_EQ(f, "");

    ctl::ProgLog log;
    ASSERT_TRUE(log.open(d.path).ok());
    std::vector<ctl::LogRow> rows = queryAll(log);
    std::set<std::string> seen;
    for (const ctl::LogRow& r : rows) {
        EXPECT_EQ(r.outcome, "verified");
        seen.insert(r.serial);
    }
    // The 8 writers make 8 x 25 = 200 rows. With exactly that many rows and each of the 200
    // serials seen, no row can be lost or doubled.
    EXPECT_EQ(rows.size(), std::size_t((processes + threads) * perWriter));
    for (int w = 0; w < processes + threads; ++w)
        for (int i = 0; i < perWriter; ++i)
            EXPECT_TRUE(seen.count(std::to_string(w) + "/" + std::to_string(i))) << w << "/" << i;
}

namespace {

std::vector<unsigned char> bytesOf(const std::string& path) { return TempDir::read(path); }

// A log with one row, closed again (everything in the main file).
void makeLog(const std::string& path) {
    ctl::ProgLog log;
    ASSERT_TRUE(log.open(path).ok());
    logOne(log, samples[0]);
}

} // namespace

// Another process holds the log: a write stops at begin() (or at open(),
// when even reading is locked out) with "locked", and nothing changes.
// The check made before every connection must not cost another connection
// of this process its locks: POSIX drops all of a process's locks on a file
// when it closes any descriptor of it, and a connection that lost its lock
// lets another process take the log for its own and check its journal away,
// with the rows written since. Whether a lock this process holds is still
// seen is asked from a child.
TEST(ProgLog, TheFileCheckKeepsThisProcesssLocks) {
    LogDir d;
    {
        // This connection is closed before the lock is taken, since closing it later would itself
        // drop the lock.
        ctl::ProgLog made;
        ASSERT_TRUE(made.open(d.path).ok());
    }
    // A bare descriptor with a lock of its own takes the part of another open connection.
    int held = open(d.path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock{};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 100;
    lock.l_len = 1;
    ASSERT_EQ(fcntl(held, F_SETLK, &lock), 0);
    for (bool create : {true, false}) {
        EXPECT_TRUE(platform::checkPrivateFile(d.path, create).result == platform::PrivateResult::Ok);
        // The question has to come from another process: F_GETLK does not report locks of the
        // process that asks, and a forked child does not inherit its parent's record locks.
        pid_t child = fork();
        if (child == 0) {
            int fd = open(d.path.c_str(), O_RDWR);
            struct flock ask = lock;
            // A write lock is asked for because it conflicts with the read lock held. F_GETLK then
            // overwrites ask with the lock in the way, or sets its type to F_UNLCK if there is
            // none.
            ask.l_type = F_WRLCK;
            _exit(fd >= 0 && fcntl(fd, F_GETLK, &ask) == 0 && ask.l_type == F_RDLCK ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock was dropped (create " << create << ")";
    }
    close(held);
}

TEST(ProgLog, LockedPastTheBusyTimeoutRefuses) {
    struct Case {
        const char* name;
        const char* hold;   // what the other process runs and keeps open
    } cases[] = {
        {"a writer's transaction", "BEGIN EXCLUSIVE; INSERT INTO operations (started, command) VALUES ('x', 'y');"},
        {"exclusive locking mode",
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE operations SET message = 'held';"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogDir d;
        makeLog(d.path);
        std::vector<unsigned char> before = bytesOf(d.path);
        // The first pipe tells the parent that the lock is taken, and the second keeps the child
        // holding it until the parent closes its end.
        int held[2], release[2];
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(release), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(release[1]);
            close(held[0]);
            sqlite3* db = nullptr;
            // If the lock cannot be taken, the child exits without writing its byte, and the
            // parent's read sees the end of file and fails instead of hanging.
            if (sqlite3_open(d.path.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, c.hold, nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
            (void)!write(held[1], "h", 1);
            char ch;
            while (read(release[0], &ch, 1) < 0 && errno == EINTR) {
            }
            // The held change is undone, so the file can be compared byte for byte afterwards.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        // Without this close the parent's own write end would keep the read below waiting even
        // after the child had died.
        close(held[1]);
        close(release[0]);
        char ch = 0;
        ASSERT_EQ(read(held[0], &ch, 1), 1) << "the other process did not take the lock";

        ctl::ProgLog log;
        // A short wait keeps the test quick, as the lock is held for as long as this process
        // wants.
        ctl::LogResult r = log.open(d.path, 100);
        int64_t id = 0;
        // The refusal may come from either call, depending on whether the holder locks out readers
        // as well, so r keeps the first failure.
        if (r.ok()) r = log.begin(samples[0].op, &id);
        EXPECT_EQ(r.status, LogStatus::locked);
        EXPECT_NE(r.message.find("is locked by another program"), std::string::npos) << r.message;

        // Closing this end lets the child go. It is waited for before the log is opened again, so
        // its lock is certainly released by then.
        close(release[1]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(held[0]);
        ctl::ProgLog again;
        ASSERT_TRUE(again.open(d.path).ok());
        std::vector<ctl::LogRow> rows = queryAll(again);
        ASSERT_EQ(rows.size(), 1u);
        expectRow(rows[0], samples[0]);
        EXPECT_EQ(bytesOf(d.path), before);
    }
}

// A disk that takes no more bytes (a file size limit stands in for it):
// the row cannot be begun, the call says why, and the log keeps its rows.
TEST(ProgLog, FullDiskRefusesTheRow) {
    LogDir d;
    makeLog(d.path);
    std::vector<unsigned char> before = bytesOf(d.path);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The size limit applies to the whole process, so it is set in a child and does not touch the
    // other tests.
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        // Passing the size limit raises SIGXFSZ, which kills a process by default. Ignored, it
        // lets the write fail with an error that the log can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        ctl::ProgLog log;
        ctl::LogResult r = log.open(d.path);
        int64_t id = 0;
        if (r.ok()) r = log.begin(samples[0].op, &id);
        // The child's result goes back as text, the status number and then the message. The limit
        // applies to files and not to pipes, so this write still works.
        std::string said = std::to_string(int(r.status)) + " " + r.message;
        (void)!write(report[1], said.data(), said.size());
        _exit(0);
    }
    // The loop below ends at the end of file, which comes only when no write end is left open,
    // this one included.
    close(report[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The first two characters are the status and the space after it, which fits status numbers of
    // one digit.
    EXPECT_EQ(said.substr(0, 2), std::to_string(int(LogStatus::failed)) + " ") << said;
    EXPECT_NE(said.find("the programming log " + d.path + " could not be"), std::string::npos) << said;

    {
        // The inner block closes the log before the bytes are compared.
        ctl::ProgLog log;
        ASSERT_TRUE(log.open(d.path).ok());
        EXPECT_EQ(queryAll(log).size(), 1u);
    }
    EXPECT_EQ(bytesOf(d.path), before);
}

// A log that is not one this program can write is refused and kept byte
// for byte: the write stops before the radio is touched.
TEST(ProgLog, DamagedForeignOrNewerLogIsRefusedAndKept) {
    // Each spoil function leaves a file at the given path, and the status and words are what
    // opening that file must then report.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        LogStatus status;
        const char* words;
    } cases[] = {
        {"no database at all",
         [](const std::string& p) { TempDir::write(p, std::vector<unsigned char>(5000, 'x')); },
         LogStatus::damaged, "is damaged"},
        {"a damaged page",
         [](const std::string& p) {
             makeLog(p);
             std::vector<unsigned char> b = bytesOf(p);
             ASSERT_GT(b.size(), 4096u * 2);
             // Only bytes 4096 to 8191 change. The header on the first page stays good, so a check
             // of the header alone would miss this damage.
             for (std::size_t i = 4096; i < 4096 * 2; ++i) b[i] = 0xA5;   // the table's page
             TempDir::write(p, b);
         },
         LogStatus::damaged, "is damaged"},
        {"a cut header",
         [](const std::string& p) {
             makeLog(p);
             std::vector<unsigned char> b = bytesOf(p);
             // An SQLite header is 100 bytes long, so 60 bytes cut it short.
             b.resize(60);
             TempDir::write(p, b);
         },
         LogStatus::damaged, "is damaged"},
        {"another program's database",
         [](const std::string& p) { sql(p, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('a');"); },
         LogStatus::foreign, "not a programming log"},
        {"a newer schema",
         [](const std::string& p) {
             makeLog(p);
             // The tables are left as they were, so the version number is the only ground for
             // refusing this log.
             sql(p, "PRAGMA user_version = 99;");
         },
         LogStatus::newer, "newer version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogDir d;
        // The directory is made first because several of the spoil functions write the file
        // directly and would find no place for it.
        ASSERT_EQ(platform::makePrivateDir(d.dir.file("data"), {"qm57"}).result, platform::PrivateResult::Ok);
        c.spoil(d.path);
        // The mode is set to the one the log uses, so that the umask cannot turn the expected
        // status into unsafe.
        chmod(d.path.c_str(), 0600);
        std::vector<unsigned char> before = bytesOf(d.path);
        ctl::ProgLog log;
        ctl::LogResult r = log.open(d.path);
        EXPECT_EQ(r.status, c.status) << r.message;
        EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
        int64_t id = 0;
        // After a refused open the object must go on refusing: a caller that ignored the first
        // result still gets no row and no id.
        EXPECT_FALSE(log.begin(samples[0].op, &id).ok());
        EXPECT_EQ(bytesOf(d.path), before);
        // The refused log is neither moved aside nor copied, and the next line shows that no
        // journal is left beside it.
        EXPECT_EQ(d.dir.entries().size(), 1u);
        EXPECT_EQ(dirEntries(d.dir.file("data/qm57")), std::vector<std::string>{"log.sqlite"});
    }
}

TEST(ProgLog, UnsafePlaceIsRefused) {
    OtherUser other;
    // make sets up one bad place and returns false if it could not. The two cases of another user
    // need the right to give files away, so they are skipped in an ordinary run.
    struct Case {
        const char* name;
        std::function<bool(const std::string& dir, const std::string& file)> make;   // false: skip
        const char* words;
    } cases[] = {
        {"a directory others may write", [](auto& dir, auto&) { return mkdir(dir.c_str(), 0700) == 0 && chmod(dir.c_str(), 0777) == 0; },
         "can be written by other users"},
        {"a directory above others may write",
         [](auto& dir, auto&) {
             // Here the fault lies one level up, in the directory that would hold qm57, which
             // itself is not made yet.
             std::string up = dir.substr(0, dir.rfind('/'));
             return chmod(up.c_str(), 0777) == 0;
         },
         "can be written by other users"},
        {"a file others may write",
         [](auto& dir, auto& file) {
             // The mode is widened by chmod because the umask would take those bits away from a
             // mode given to open.
             return mkdir(dir.c_str(), 0700) == 0 && close(open(file.c_str(), O_CREAT | O_WRONLY, 0600)) == 0 &&
                    chmod(file.c_str(), 0666) == 0;
         },
         "can be written by other users"},
        {"a link at the log's name",
         [](auto& dir, auto& file) { return mkdir(dir.c_str(), 0700) == 0 && symlink("/tmp/elsewhere", file.c_str()) == 0; },
         "is a symbolic link"},
        {"a directory of another user",
         [&](auto& dir, auto&) { return other.usable() && mkdir(dir.c_str(), 0700) == 0 && chown(dir.c_str(), other.uid, other.gid) == 0; },
         "belongs to user"},
        {"a file of another user",
         [&](auto& dir, auto& file) {
             return other.usable() && mkdir(dir.c_str(), 0700) == 0 &&
                    close(open(file.c_str(), O_CREAT | O_WRONLY, 0600)) == 0 &&
                    chown(file.c_str(), other.uid, other.gid) == 0;
         },
         "belongs to user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d(false);
        std::string dir = d.file("qm57"), file = dir + "/log.sqlite";
        if (!c.make(dir, file)) continue;   // needs root
        ctl::ProgLog log;
        ctl::LogResult r = log.open(file);
        EXPECT_EQ(r.status, LogStatus::unsafe);
        EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
        struct stat st;
        // lstat does not follow links, so the symbolic link case is passed over. Where a plain
        // file was set up it must still be empty, meaning the log was refused before anything was
        // written to it.
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            EXPECT_EQ(st.st_size, 0);
        }
    }
}

// The log's own place is checked from the data directory down, as the
// backups' is: a data directory that others may write is refused even
// when it is sticky.
TEST(ProgLog, TheDataDirectoryIsTheUsersAlone) {
    TempDir d(false);
    std::string data = d.file("data");
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(chmod(data.c_str(), 01777), 0);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ctl::ProgLog log;
    // logPath depends on the variable set just above, so the order of these two lines matters.
    ctl::LogResult r = log.open(ctl::logPath());
    EXPECT_EQ(r.status, LogStatus::unsafe);
    EXPECT_NE(r.message.find(data + " can be written by other users (mode 1777)"), std::string::npos) << r.message;
    // The refusal comes before anything is made: the data directory is still the sole entry, and
    // it is empty.
    EXPECT_TRUE(d.entries().size() == 1 && dirEntries(data).empty());
    ASSERT_EQ(chmod(data.c_str(), 0700), 0);
    // The same object can be opened after a refusal, and correcting the mode is all that was
    // needed.
    EXPECT_TRUE(log.open(ctl::logPath()).ok());
    unsetenv("XDG_DATA_HOME");
}

// A log kept by the first version (no indexes) is brought up to date and
// keeps its rows.
TEST(ProgLog, VersionOneLogIsMigrated) {
    LogDir d;
    ASSERT_EQ(platform::makePrivateDir(d.dir.file("data"), {"qm57"}).result, platform::PrivateResult::Ok);
    // The old table is spelled out in SQL so that it stays as it was when the current schema
    // changes. The user_version of 1 at the end marks it as the old form.
    sql(d.path,
        "CREATE TABLE operations (id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT,"
        " user TEXT NOT NULL DEFAULT '', host TEXT NOT NULL DEFAULT '', device TEXT NOT NULL DEFAULT '',"
        " command TEXT NOT NULL, serial TEXT NOT NULL DEFAULT '', band TEXT NOT NULL DEFAULT '',"
        " version TEXT NOT NULL DEFAULT '', plan_file TEXT NOT NULL DEFAULT '',"
        " plan_sha256 TEXT NOT NULL DEFAULT '', backup_path TEXT NOT NULL DEFAULT '',"
        " backup_sha256 TEXT NOT NULL DEFAULT '', outcome TEXT NOT NULL DEFAULT 'unfinished',"
        " step TEXT NOT NULL DEFAULT '', part_written INTEGER NOT NULL DEFAULT 0,"
        " message TEXT NOT NULL DEFAULT '');"
        "INSERT INTO operations (started, ended, command, serial, outcome, backup_path)"
        " VALUES ('2026-03-01T10:00:00Z', '2026-03-01T10:01:00Z', 'write', '9D000042', 'verified', '/b/old.ZR5');"
        "PRAGMA user_version = 1;");
    chmod(d.path.c_str(), 0600);
    ctl::ProgLog log;
    ctl::LogResult r = log.open(d.path);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(userVersion(d.path), 2);
    // The columns the old row did not fill have defaults, so it reads back like any other row,
    // here found by its serial.
    std::vector<ctl::LogRow> rows = queryAll(log, {"9D000042", ""});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].started, "2026-03-01T10:00:00Z");
    EXPECT_EQ(rows[0].outcome, "verified");
    EXPECT_EQ(rows[0].backupPath, "/b/old.ZR5");
    logOne(log, samples[0]);
    EXPECT_EQ(queryAll(log).size(), 2u);

    // The queries by serial and time use the new indexes.
    sqlite3* db = nullptr;
    sqlite3_open(d.path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'operations'", -1,
                       &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // An INTEGER PRIMARY KEY has no index of its own in SQLite, so the two counted here are those
    // the migration added.
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(ProgLog, BackupsListingSaysWhatIsStillOnDisk) {
    LogDir d;
    std::string kept = d.dir.file("kept.ZR5"), changed = d.dir.file("changed.ZR5"), gone = d.dir.file("gone.ZR5");
    TempDir::write(kept, {1, 2, 3});
    TempDir::write(changed, {4, 5, 6});
    std::string keptSha, changedSha;
    // The hash is taken from the first contents and the file is altered afterwards, so the log
    // holds a hash that no longer fits.
    ASSERT_TRUE(platform::sha256File(kept, &keptSha));
    ASSERT_TRUE(platform::sha256File(changed, &changedSha));
    // This is the well-known SHA-256 of "abc". The other hashes come from the code under test, so
    // they could agree with each other and still be wrong.
    EXPECT_EQ(platform::sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The length stays at three bytes and only the last one differs, so comparing sizes would not
    // reveal the change.
    TempDir::write(changed, {4, 5, 7});
    {
        ctl::ProgLog log;
        ASSERT_TRUE(log.open(d.path).ok());
        Logged l = samples[0];
        // The third file is never written. Its hash is a valid one, so that its absence alone
        // decides the state.
        const std::pair<std::string, std::string> backups[] = {{kept, keptSha}, {changed, changedSha}, {gone, keptSha}};
        for (auto& [path, sha] : backups) {
            l.backup = path;
            l.backupSha = sha;
            logOne(log, l);
        }
        logOne(log, samples[1]);   // no backup
        // A second radio points to the same backup file, which shows that entries are listed by
        // operation and not merged by path.
        l.radio.serial = "9D010003";
        l.backup = kept;
        l.backupSha = keptSha;
        logOne(log, l);
    }
    setenv("XDG_DATA_HOME", d.dir.file("data").c_str(), 1);
    CtlRun all = runCtl({"backups", "--json"});
    CtlRun one = runCtl({"backups", "9D010003"});
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<std::tuple<std::string, std::string, std::string>> got;
    for (std::size_t p = 0, e; (e = all.out.find('\n', p)) != std::string::npos; p = e + 1) {
        nlohmann::json j = nlohmann::json::parse(all.out.substr(p, e - p));
        got.emplace_back(j.at("serial"), j.at("path"), j.at("state"));
    }
    // The order is that of logging. The operation without a backup does not appear, so five
    // operations give four entries.
    std::vector<std::tuple<std::string, std::string, std::string>> want = {
        {"9D010001", kept, "kept"},
        {"9D010001", changed, "changed since"},
        {"9D010001", gone, "missing"},
        {"9D010003", kept, "kept"},
    };
    EXPECT_EQ(got, want);
    ASSERT_EQ(one.status, 0);
    EXPECT_NE(one.out.find("9D010003  kept"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("9D010001"), std::string::npos) << one.out;
}

TEST(ProgLog, TimesOnTheCommandLine) {
    const std::pair<const char*, const char*> good[] = {
        {"2026-12-25", "2026-12-25T00:00:00Z"},
        {"2026-12-25T08:05", "2026-12-25T08:05:00Z"},
        {"2026-12-25T08:05:09Z", "2026-12-25T08:05:09Z"},
        {"2024-02-29", "2024-02-29T00:00:00Z"},
    };
    // Missing parts are filled with zeros and a Z is added, so all accepted forms end up the same
    // width and can be compared as text. The last row is the leap day of a leap year.
    for (auto& [in, out] : good) {
        std::string s;
        EXPECT_TRUE(ctl::logTime(in, &s)) << in;
        EXPECT_EQ(s, out);
    }
    // The refused forms include the same day in an ordinary year, hour 24, a month of one digit, a
    // sign that a plain number reader would take, and a Z on a date that has no time.
    for (const char* bad : {"", "2026-13-01", "2025-02-29", "2026-12-25T24:00", "+026-12-25", "2026-1-25",
                            "2026-12-25 08:05", "2026-12-25T08:05+01", "yesterday", "2026-12-25Z"}) {
        std::string s;
        EXPECT_FALSE(ctl::logTime(bad, &s)) << bad;
    }
}
