#include "ctl/radio.h"

#include "core/plan.h"
#include "ctl/backup.h"
#include "ctl/datafile.h"
#include "ctl/diff.h"
#include "ctl/info.h"
#include "ctl/json.h"
#include "ctl/logcmd.h"
#include "ctl/output.h"
#include "ctl/proglog.h"
#include "ctl/progress.h"
#include "ctl/trace.h"
#include "ctl/report_pipe.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/settings.h"
#include "platform/stopsignals.h"
#include "platform/timerslack.h"
#include "platform/ttyprompt.h"
#include "platform/typeahead.h"
#include "core/datafile.h"


#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace ctl {

namespace {

namespace fs = std::filesystem;
using Image = unsigned char[imageSize];

// How many times in a row a write lets the radio refuse (NAK) one block
// before it ends; the protocol alone would go on for ever.
constexpr int maxRefusals = 10;

// The serial line, cut short by a stop signal: the protocol polls for a
// cancel only where it waits long, so every byte on the line looks as well.
class StoppableLine : public core::LinkLine {
public:
    explicit StoppableLine(core::LinkLine& line) : line_(line) {}
    bool put(uint8_t b) override { return !platform::stopRequested() && line_.put(b); }
    core::LineRead get(uint8_t* b, unsigned* err, int ms) override {
        if (platform::stopRequested()) {
            *b = 0;
            *err = core::ErrTimeOut;
            return core::LineRead::Error;
        }
        return line_.get(b, err, ms);
    }
    bool lost() const override { return platform::stopRequested() || line_.lost(); }
    int fd() const override { return line_.fd(); }

private:
    core::LinkLine& line_;
};

// One command's hold on the radio: the line, the clock, the observer.
class Session {
public:
    Session(const Options& o, Progress& watch) : o_(o), watch_(watch) {}
    ~Session() { line_.close(); }

    // Opens the line; false with fault() set.
    bool open() {
        core::LineOpen r = o_.device.empty() ? line_.open(o_.port) : line_.openPath(o_.device);
        if (r == core::LineOpen::Opened) return true;
        // The notice's lines in one: "Problem with COM port: COM1:
        // /dev/ttyS0: in use by another program (by NAME, process PID)".
        std::string why = line_.problem();
        std::size_t nl = why.find('\n');
        if (nl != std::string::npos) why.replace(nl, 1, ": ");
        for (char& c : why)
            if (c == '\n') c = ' ';
        fault_ = core::endText(core::TransferEnd::PortProblem) + ": " + why;
        return false;
    }
    void close() { line_.close(); }

    // A transfer; false with fault() set when it did not end Done.
    bool upload(const char* what, Image& image) {
        watch_.begin(what);
        core::Link link(stoppable_, clock_, watch_, policy());
        core::TransferEnd end = core::upload(link, image);
        watch_.end();
        return ended(end, link, false);
    }
    bool download(const Image& image, bool manufacturer, core::Band band) {
        watch_.begin("writing");
        core::Link link(stoppable_, clock_, watch_, policy());
        core::TransferEnd end = core::download(link, image, manufacturer, band);
        watch_.end();
        return ended(end, link, true);
    }

    const std::string& fault() const { return fault_; }
    // What the radio holds after the fault, when that is worth saying.
    const std::string& state() const { return state_; }
    // A write that failed after its first block.
    bool partWritten() const { return partWritten_; }

private:
    // Nobody watches a command line's transfer: a block refused again and
    // again, or a radio never switched on, ends it.
    core::TransferPolicy policy() const { return {maxRefusals, watch_.waitSeconds() * 1000}; }

    bool ended(core::TransferEnd end, const core::Link& link, bool writing) {
        if (end == core::TransferEnd::Done) return true;
        if (platform::stopRequested()) {
            fault_ = std::string("stopped by ") + platform::stopSignalName();
        } else {
            std::string port = o_.device.empty() ? "COM" + std::to_string(o_.port + 1) : o_.device;
            fault_ = core::endReport(end, link, port);
        }
        partWritten_ = writing && watch_.blocksStarted();
        if (partWritten_)
            state_ = "the radio may hold part of the new data: write it again before it is used";
        else if (writing)
            state_ = "the radio was not changed";
        else
            state_ = "the radio was only read and is unchanged";
        return false;
    }

    const Options& o_;
    Progress& watch_;
    // No busy loop: the pauses between bytes are slept (to the microsecond).
    core::MachineClock clock_{0};
    core::SerialLine line_;
    StoppableLine stoppable_{line_};
    std::string fault_, state_;
    bool partWritten_ = false;
};

// The serial device a command talks to, as the log names it.
std::string deviceOf(const Options& o) {
    return o.device.empty() ? platform::settings().com[o.port] : o.device;
}

// One operation's row in the programming log, begun before the radio is
// touched and finished once; a row left unfinished is closed as failed
// when the operation ends some other way. The first fault of the log is
// kept in why(): a write stops on it, an operation that changes no radio
// (given `warn`) tells it there once and goes on unlogged.
class Row {
public:
    explicit Row(FILE* warn = nullptr) : warn_(warn) {}
    ~Row() { end(LogOutcome::failed, LogStep::none, false, "ended before its outcome was known"); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    bool begin(const Options& o, const char* command, const std::string& plan = "") {
        command_ = command;
        LogBegin b{command, deviceOf(o), plan, ""};
        LogResult r = log_.open(logPath());
        if (r.ok() && !plan.empty() && !platform::sha256File(plan, &b.planSha256))
            r = {LogStatus::failed, plan + " could not be read for its SHA-256"};
        if (r.ok()) r = log_.begin(b, &id_);
        return kept(r);
    }
    bool radio(const Personality& p) { return !id_ || kept(log_.noteRadio(id_, logRadioOf(p))); }
    bool backup(const std::string& path) {
        if (!id_) return true;
        std::string sha;
        if (!platform::sha256File(path, &sha)) return kept({LogStatus::failed, path + " could not be read for its SHA-256"});
        return kept(log_.noteBackup(id_, path, sha));
    }
    bool end(LogOutcome outcome, LogStep step, bool partWritten, const std::string& message) {
        if (!id_) return why_.empty();
        int64_t id = id_;
        id_ = 0;
        return kept(log_.finish(id, {outcome, step, partWritten, message}));
    }
    const std::string& why() const { return why_; }

private:
    bool kept(const LogResult& r) {
        if (r.ok()) return true;
        if (why_.empty()) {
            why_ = printable(r.message);
            if (warn_) std::fprintf(warn_, "qm57ctl: warning: %s; this %s is not logged\n", why_.c_str(), command_.c_str());
        }
        id_ = 0;
        return false;
    }
    FILE* warn_;
    ProgLog log_;
    int64_t id_ = 0;
    std::string why_, command_;
};

void say(FILE* err, const Options& o, const std::string& text) {
    if (!o.quiet) std::fprintf(err, "%s\n", text.c_str());
}

int radioFault(FILE* err, const Session& s) {
    std::fprintf(err, "qm57ctl: %s\n", s.fault().c_str());
    if (!s.state().empty()) std::fprintf(err, "qm57ctl: %s\n", s.state().c_str());
    return exitRadio;
}

// Reads the radio's whole image once and gives the line back: exitDone,
// or the status of the fault (told on err).
// A failure ends the operation's row.
int readRadio(const Options& o, Progress& watch, FILE* err, Image& image, Row& row) {
    Session s(o, watch);
    if (!s.open()) {
        std::fprintf(err, "qm57ctl: %s\n", s.fault().c_str());
        row.end(LogOutcome::failed, LogStep::open, false, s.fault());
        return exitRadio;
    }
    if (!s.upload("reading", image)) {
        row.end(LogOutcome::failed, LogStep::read, false, s.fault());
        return radioFault(err, s);
    }
    s.close();
    return exitDone;
}


// The manufacturer password, asked on the terminal.
bool askManufacturer(FILE* err) {
    if (platform::settings().passwordHash.empty()) {
        std::fprintf(err, "qm57ctl: no manufacturer password is set in qm57.ini\n");
        return false;
    }
    char typed[64];
    char form[platform::passwordLength + 1];
    std::size_t len = 0;
    platform::SecretRead r = platform::readSecret("Enter password ", typed, sizeof typed, &len);
    bool ok = r == platform::SecretRead::Read &&
              platform::passwordFromLine(typed, len, form) == platform::PasswordText::Fits &&
              platform::passwordMatches(form, platform::passwordLength);
    platform::wipe(typed, sizeof typed);
    platform::wipe(form, sizeof form);
    if (r == platform::SecretRead::NoTerminal) std::fprintf(err, "qm57ctl: the password needs a terminal\n");
    else if (!ok) std::fprintf(err, "qm57ctl: wrong password\n");
    return ok;
}


// A personality read from an image of the radio.
std::unique_ptr<Personality> radioOf(const Image& image) {
    auto p = std::make_unique<Personality>();
    core::takeImage(*p, image);
    return p;
}

// The differences between what the radio should hold and what it holds.
std::vector<std::string> compareWith(const Personality& expected, const Image& got) {
    std::unique_ptr<Personality> radio = radioOf(got);
    radio->misc.defaultSplit = expected.misc.defaultSplit;   // not in the radio
    return differences(expected, *radio);
}

struct Plan {
    std::string name;
    std::unique_ptr<Personality> file = std::make_unique<Personality>();   // the image as the file holds it
    bool backup = false;   // the file is a backup of the radio it names
};

bool loadPlan(const Options& o, Plan& plan, FILE* err) {
    plan.name = dataFileName(o.files[0]);
    DataFileResult l = readDataFile(plan.name.c_str(), *plan.file);
    if (l != DataFileResult::Read) {
        std::fprintf(err, "qm57ctl: %s\n", loadMessage(l, plan.name).c_str());
        return false;
    }
    plan.file->extractImage();
    plan.backup = isBackupOf(plan.name, plan.file->mkt.serialNo);
    return true;
}

// What a radio holds once the plan is written: the plan made the radio's
// own (its factory data kept, its channels tuned from its own table), or,
// with --clone or when the radio was not read, the file as it is.
std::unique_ptr<Personality> expectedOf(const Options& o, const Plan& plan, const Image* radio) {
    if (o.clone || !radio) return std::make_unique<Personality>(*plan.file);
    return std::make_unique<Personality>(core::planFor(*radio, *plan.file));
}

// Asks on err for Enter after dropping what was typed before; false at the
// end of input or on a stop signal, with the prompt's line ended.
bool askEnter(FILE* in, FILE* err, const char* prompt) {
    platform::discardTypeahead(in);
    std::fputs(prompt, err);
    std::fflush(err);
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') {
    }
    if (c != EOF && !platform::stopRequested()) return true;
    std::fputc('\n', err);
    return false;
}

// A radio done by read or verify, for a fleet's parent.
RadioRecord record(std::string serial, std::string result, std::string step = "") {
    RadioRecord r;
    r.serial = std::move(serial);
    r.result = std::move(result);
    r.step = std::move(step);
    return r;
}

// How one radio of a write went.
struct Outcome {
    int status = exitDone;
    std::string line;     // the radio's line of a fleet run
    std::string serial;   // the serial number the radio holds, once the write went through
    bool again = false;   // the radio just written, not written again
    bool endRun = false;  // the user ended the run at a question, or the log failed
    // As the log keeps it.
    LogOutcome result = LogOutcome::failed;
    LogStep step = LogStep::none;
    bool partWritten = false;
    std::vector<std::string> changes;   // --dry-run: what the write would change
    std::string radioBand;              // --dry-run: the radio's band
    std::string radioSerial;            // the serial number read from the radio, "" when not read
    std::string backup;                 // the backup's path, "" without one
};

// A radio of a write as a fleet's parent is told it.
RadioRecord recordOf(const Outcome& r) {
    RadioRecord rec;
    rec.serial = r.radioSerial;
    rec.result = r.again ? "same" : outcomeName(r.result);
    rec.step = r.step == LogStep::none ? "" : stepName(r.step);
    rec.partWritten = r.partWritten;
    rec.backup = r.backup;
    return rec;
}

// One radio of a write: the read, the checks, the backup, the write and the
// read-back (or, with --dry-run, what they would change). `last` is the
// serial number of the radio the last write on this port went through to:
// asked about again, or, on a fleet's port (`unattended`), left alone until
// another radio answers.
Outcome writeOne(const Options& o, const Plan& plan, bool manufacturer, Progress& watch, FILE* in, FILE* err,
                 const std::string& last, Row& row, bool unattended) {
    Outcome r;
    Session s(o, watch);
    auto fault = [&](const std::string& before, LogStep step) {
        r.line = before + s.fault() + (s.state().empty() ? "" : "; " + s.state());
        r.status = radioFault(err, s);
        r.step = step;
        r.partWritten = s.partWritten();
        return r;
    };
    // Stops before anything is written, with why on err and in the line.
    auto refuse = [&](const std::string& why, const std::string& serial, int status, LogStep step) {
        std::fprintf(err, "qm57ctl: %s\n", why.c_str());
        r.line = serial + ": " + why;
        r.status = status;
        r.step = step;
        return r;
    };
    auto logFault = [&](const std::string& serial) {
        std::fprintf(err, "qm57ctl: %s\nqm57ctl: the radio was not changed\n", row.why().c_str());
        r.line = serial + ": " + row.why() + "; the radio was not changed";
        r.status = exitFile;
        r.step = LogStep::log;
        r.endRun = true;
        return r;
    };
    if (!s.open()) {
        r.line = s.fault();
        std::fprintf(err, "qm57ctl: %s\n", s.fault().c_str());
        r.status = exitRadio;
        r.step = LogStep::open;
        return r;
    }
    // A clone needs nothing of the radio; anything else keeps the radio's
    // own data, so the radio is read even without a backup.
    const bool readFirst = !(o.noBackup && o.force && o.clone) || o.dryRun || !o.expectSerial.empty();
    watch.radio(readFirst, !o.noVerify);
    std::string serial = "(not read)", backup;
    Image before;
    if (readFirst) {
        if (!s.upload("reading", before)) return fault("", LogStep::read);
        std::unique_ptr<Personality> radio = radioOf(before);
        serial = r.radioSerial = radio->mkt.serialNo;
        if (!row.radio(*radio)) return logFault(serial);
        if (!last.empty() && serial == last && unattended) {
            r.line = serial + ": the radio just done on this port, not written again; waiting for the next radio";
            r.again = true;
            say(err, o, "radio " + r.line);
            return r;
        }
        if (!last.empty() && serial == last) {
            std::fprintf(err, "qm57ctl: warning: radio %s is the radio just written on this port\n", serial.c_str());
            if (!askEnter(in, err, "Press Enter to write it again (Ctrl-D ends): ")) {
                r.line = serial + ": the radio just written, not written again";
                r.again = r.endRun = true;
                return r;
            }
        }
        const Personality& file = *plan.file;
        if (!o.expectSerial.empty() && serial != o.expectSerial)
            return refuse("the radio is " + serial + ", not " + o.expectSerial + " (--expect-serial); not written", serial,
                          exitUsage, LogStep::serial);
        if (radio->hardware.band != file.hardware.band && !o.force) {
            std::fprintf(err, "qm57ctl: %s is for the %s band, the radio is %s (--force writes it anyway)\n",
                         plan.name.c_str(), bandStr[file.hardware.band != 0], bandStr[radio->hardware.band != 0]);
            r.line = serial + ": other band, not written";
            r.status = exitUsage;
            r.step = LogStep::band;
            return r;
        }
        if (plan.backup && serial != file.mkt.serialNo && !o.force) {
            std::fprintf(err, "qm57ctl: %s is the backup of radio %s, the radio is %s (--force writes it anyway)\n",
                         plan.name.c_str(), file.mkt.serialNo, serial.c_str());
            r.line = serial + ": backup of radio " + file.mkt.serialNo + ", not written";
            r.status = exitUsage;
            r.step = LogStep::serial;
            return r;
        }
        radio->misc.defaultSplit = file.misc.defaultSplit;   // not in the radio
        if (o.dryRun) {
            r.changes = differences(*radio, *expectedOf(o, plan, &before));
            r.serial = serial;
            r.radioBand = logRadioOf(*radio).band;
            r.line = serial + ": a write of " + plan.name + " would change " + std::to_string(r.changes.size()) +
                     " things; nothing was written";
            r.result = LogOutcome::read;
            return r;
        }
        if (!o.noBackup) {
            std::string why;
            if (!keepBackup(*radio, serial, &backup, &why)) {
                std::fprintf(err, "qm57ctl: %s\nqm57ctl: the radio was not changed\n", why.c_str());
                r.line = serial + ": " + why + "; the radio was not changed";
                r.status = exitFile;
                r.step = LogStep::backup;
                return r;
            }
            say(err, o, "backup of radio " + serial + ": " + backup);
            if (!row.backup(backup)) return logFault(serial);
        }
    }
    std::unique_ptr<Personality> expected = expectedOf(o, plan, readFirst ? &before : nullptr);
    std::string prefix = serial + ": " + (backup.empty() ? "" : "backup " + backup + ", ");
    if (o.clone || !readFirst) {
        say(err, o, "cloning " + plan.name + ": the radio gets the file's bytes as they are, with serial number " +
                        expected->mkt.serialNo + ", its software version, radio data and factory block");
        prefix += "cloned from " + plan.name + " (serial number " + expected->mkt.serialNo + "), ";
    }
    r.backup = backup;
    if (!s.download(expected->image, manufacturer, core::bandOf(expected->hardware))) return fault(prefix, LogStep::write);
    r.serial = expected->mkt.serialNo;
    if (o.noVerify) {
        r.line = prefix + "written, not verified";
        r.result = LogOutcome::written;
        return r;
    }
    Image after;
    if (!s.upload("verifying", after)) {
        r.line = prefix + "written; read-back failed: " + s.fault();
        std::fprintf(err, "qm57ctl: %s\nqm57ctl: the radio was written but not read back\n", s.fault().c_str());
        r.status = exitRadio;
        r.step = LogStep::verify;
        return r;
    }
    s.close();
    std::vector<std::string> diffs = compareWith(*expected, after);
    if (!diffs.empty()) {
        for (auto& d : diffs) std::fprintf(err, "qm57ctl: radio holds: %s\n", d.c_str());
        r.line = prefix + "verify found " + std::to_string(diffs.size()) + " differences";
        r.status = exitDiffer;
        r.step = LogStep::verify;
        return r;
    }
    r.line = prefix + "verified";
    r.result = LogOutcome::verified;
    return r;
}

// One radio of a write with its row in the log: a log that cannot be
// opened or written stops the write before the radio is touched (exit 4).
Outcome writeLogged(const Options& o, const Plan& plan, bool manufacturer, Progress& watch, FILE* in, FILE* err,
                    const std::string& last, const char* command, bool unattended = false) {
    Row row;
    if (!row.begin(o, command, plan.name)) {
        Outcome r;
        std::fprintf(err, "qm57ctl: %s\nqm57ctl: no radio was changed\n", row.why().c_str());
        r.line = row.why() + "; no radio was changed";
        r.status = exitFile;
        r.endRun = true;
        return r;
    }
    Outcome r = writeOne(o, plan, manufacturer, watch, in, err, last, row, unattended);
    if (!row.end(r.result, r.step, r.partWritten, r.line) && r.step != LogStep::log) {
        std::fprintf(err, "qm57ctl: %s; this radio's row is not finished\n", row.why().c_str());
        if (r.status == exitDone) r.status = exitFile;
        r.endRun = true;
    }
    return r;
}

// Asks for the next radio of a fleet run.
bool nextRadio(FILE* in, FILE* err) {
    return askEnter(in, err, "Connect the next radio, switch it on and press Enter (Ctrl-D ends): ");
}

// A fleet run's radio line and summary on out; false (the line told on err
// instead) when out cannot take them.
bool fleetLine(const std::string& line, FILE* out, FILE* err) {
    if (putOut(line, out, err) == exitDone) return true;
    std::fputs(line.c_str(), err);
    return false;
}
// What a fleet's port tells its parent of each radio, or nothing.
using Done = std::function<void(RadioRecord, const std::string&)>;

// write --repeat: one radio after another until the end of input or a
// stop, each with its line on out, then the summary. A fleet's port
// (`report` given) goes on by itself: the next radio is the one that
// answers, whenever that is, and the radio just done is left alone.
int writeFleet(const Options& o, const Plan& plan, bool manufacturer, Progress& watch, FILE* in, FILE* out,
               FILE* err, const Done& report) {
    const bool unattended = bool(report);
    int radios = 0, good = 0, again = 0;
    bool outFailed = false, logFailed = false, portLost = false;
    std::string last;
    for (;;) {
        if (radios > 0 && unattended)
            watch.waitWithoutLimit();
        else if (radios > 0 && !nextRadio(in, err))
            break;
        Outcome r = writeLogged(o, plan, manufacturer, watch, in, err, last, "write", unattended);
        if (unattended && r.again) {
            if (platform::stopRequested()) break;
            continue;
        }
        // A fleet's port stopped while it waited for its next radio, or
        // whose device went away after its last one: no radio of the run.
        if (unattended && r.radioSerial.empty() &&
            (platform::stopRequested() || (radios > 0 && r.step == LogStep::open))) {
            if (!platform::stopRequested()) {
                std::fprintf(err, "qm57ctl: %s\n", r.line.c_str());
                portLost = true;
            }
            break;
        }
        ++radios;
        if (r.status == exitDone && !r.again) ++good;
        if (r.again) ++again;
        // The radio just done: on a fleet's port also one it did not write
        // (of the other band, say), which stays connected until the next.
        if (!r.serial.empty()) last = r.serial;
        else if (unattended && !r.radioSerial.empty()) last = r.radioSerial;
        logFailed = logFailed || (r.status == exitFile && r.endRun);
        // A fleet log that cannot be written ends the run.
        if (!fleetLine("radio " + std::to_string(radios) + ": " + r.line + "\n", out, err)) {
            outFailed = true;
            break;
        }
        if (report) report(recordOf(r), r.line);
        if (r.endRun || platform::stopRequested()) break;
        // A port that lost its lead before a radio answered has nothing
        // to wait for.
        if (unattended && r.radioSerial.empty()) break;
    }
    int failed = radios - good - again;
    char total[128];
    std::snprintf(total, sizeof total, "%d radios: %d written and %s, %d failed", radios, good,
                  o.noVerify ? "not verified" : "verified", failed);
    std::string summary = total;
    if (again) summary += ", " + std::to_string(again) + " not written again";
    if (outFailed || !fleetLine(summary + "\n", out, err) || logFailed) return exitFile;
    return failed == 0 && !portLost ? exitDone : exitRadio;
}

// A serial number as part of a file name: letters and digits only.
std::string fileSafe(const std::string& serial) {
    std::string out;
    for (char c : serial) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.empty() ? "radio" : out;
}

// A radio read as a new file in `dir` named by its serial number:
// SERIAL.ZR5, or SERIAL-2.ZR5, -3 ... when the name is taken; a file is
// never replaced. exitDone with *path, else exitFile told on err.
int keepRead(const std::string& dir, const std::string& serial, Personality& p, std::string* path, FILE* err) {
    const std::string base = (dir == "." ? "" : dir + "/") + fileSafe(serial);
    constexpr int maxNames = 999;
    for (int n = 1; n <= maxNames; ++n) {
        *path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".ZR5";
        WriteResult w = writeNewDataFile(*path, p, 0666);
        if (w == WriteResult::Written) return exitDone;
        if (w != WriteResult::Exists) {
            std::fprintf(err, "qm57ctl: %s\n", saveMessage(w, printable(*path)).c_str());
            return exitFile;
        }
    }
    std::fprintf(err, "qm57ctl: every name from %s.ZR5 to -%d is taken\n", printable(base).c_str(), maxNames);
    return exitFile;
}

// read --repeat: one radio after another into files named by serial
// number, each with its line on out, then the summary.
int readFleet(const Options& o, Progress& watch, FILE* in, FILE* out, FILE* err) {
    const std::string dir = o.files.empty() ? "." : o.files[0];
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(err, "qm57ctl: %s is no directory\n", printable(dir).c_str());
        return exitFile;
    }
    int radios = 0, good = 0;
    bool outFailed = false, fileFailed = false;
    for (;;) {
        if (radios > 0 && !nextRadio(in, err)) break;
        ++radios;
        Row row(err);
        row.begin(o, "read");
        Image image;
        std::string line, path;
        if (readRadio(o, watch, err, image, row) != exitDone) {
            line = "not read";
        } else {
            std::unique_ptr<Personality> radio = radioOf(image);
            const std::string serial = radio->mkt.serialNo;
            row.radio(*radio);
            if (keepRead(dir, serial, *radio, &path, err) == exitDone) {
                ++good;
                line = serial + ": read into " + printable(path);
                row.end(LogOutcome::read, LogStep::none, false, "read into " + path);
            } else {
                line = serial + ": read, but not kept";
                row.end(LogOutcome::failed, LogStep::none, false, "the file could not be written");
                fileFailed = true;
            }
        }
        if (!fleetLine("radio " + std::to_string(radios) + ": " + line + "\n", out, err)) {
            outFailed = true;
            break;
        }
        if (fileFailed || platform::stopRequested()) break;
    }
    const int failed = radios - good;
    std::string summary = std::to_string(radios) + " radios: " + std::to_string(good) + " read, " +
                          std::to_string(failed) + " failed\n";
    if (outFailed || !fleetLine(summary, out, err) || fileFailed) return exitFile;
    return failed == 0 ? exitDone : exitRadio;
}

// probe: the connected radio as info shows a file.
int probe(const Options& o, Progress& watch, FILE* out, FILE* err) {
    Row row(err);
    row.begin(o, "probe");
    Image image;
    if (int status = readRadio(o, watch, err, image, row); status != exitDone) return status;
    std::unique_ptr<Personality> radio = radioOf(image);
    row.radio(*radio);
    row.end(LogOutcome::read, LogStep::none, false, "");
    if (!o.json) return putOut(infoText(*radio), out, err);
    nlohmann::json j = infoJson(*radio);
    j["device"] = deviceOf(o);
    return putOut(jsonLine(j), out, err);
}

// verify: the differences between what the radio should hold and what it
// holds, on out.
int verify(const Options& o, Progress& watch, FILE* out, FILE* err) {
    Plan plan;
    if (!loadPlan(o, plan, err)) return exitFile;
    Row row(err);
    row.begin(o, "verify", plan.name);
    Image image;
    if (int status = readRadio(o, watch, err, image, row); status != exitDone) return status;
    std::unique_ptr<Personality> radio = radioOf(image);
    row.radio(*radio);
    std::vector<std::string> diffs = compareWith(*expectedOf(o, plan, &image), image);
    row.end(diffs.empty() ? LogOutcome::matched : LogOutcome::differs, LogStep::none, false,
            std::to_string(diffs.size()) + " differences");
    std::string text;
    if (o.json) {
        text = jsonLine({{"file", plan.name},
                         {"device", deviceOf(o)},
                         {"serial", logRadioOf(*radio).serial},
                         {"differences", diffs}});
    } else {
        for (auto& d : diffs) text += d + "\n";
    }
    int status = diffs.empty() ? exitDone : exitDiffer;
    if (putOut(text, out, err) != exitDone) status = exitFile;
    if (diffs.empty()) say(err, o, "the radio holds " + plan.name);
    return status;
}

// write --dry-run: what a write of the plan would change, on out.
int dryRun(const Options& o, const Plan& plan, Progress& watch, FILE* in, FILE* out, FILE* err) {
    Row row(err);
    row.begin(o, "dry-run", plan.name);
    Outcome r = writeOne(o, plan, false, watch, in, err, "", row, false);
    row.end(r.result, r.step, false, r.line);
    if (r.status != exitDone) return r.status;
    std::string text;
    if (o.json) {
        text = jsonLine({{"file", plan.name},
                         {"device", deviceOf(o)},
                         {"serial", r.serial},
                         {"band", r.radioBand},
                         {"differences", r.changes}});
    } else {
        for (auto& d : r.changes) text += d + "\n";
    }
    if (putOut(text, out, err) != exitDone) return exitFile;
    say(err, o, "radio " + r.line);
    return r.changes.empty() ? exitDone : exitDiffer;
}

// restore: the newest backup the log knows of radio SERIAL (at or before
// --at), unchanged since it was kept, written back to that radio as it is.
int restore(const Options& o, bool manufacturer, Progress& watch, FILE* in, FILE* err) {
    const std::string& serial = o.files[0];
    std::vector<LogRow> rows;
    {
        ProgLog log;
        LogResult lr = log.openToRead(logPath());
        if (lr.ok()) lr = log.query({serial, ""}, &rows);
        if (!lr.ok()) {
            std::fprintf(err, "qm57ctl: %s\nqm57ctl: no radio was changed\n", printable(lr.message).c_str());
            return exitFile;
        }
    }
    const LogRow* pick = nullptr;   // rows come oldest first
    for (const LogRow& r : rows)
        if (!r.backupPath.empty() && (o.at.empty() || r.started <= o.at)) pick = &r;
    const std::string shown = printable(serial);
    if (!pick) {
        std::fprintf(err, "qm57ctl: the programming log knows no backup of radio %s%s\n", shown.c_str(),
                     o.at.empty() ? "" : (" kept at or before " + o.at).c_str());
        return exitFile;
    }
    const std::string path = printable(pick->backupPath);
    std::string sha;
    if (!platform::sha256File(pick->backupPath, &sha) || sha != pick->backupSha256) {
        std::fprintf(err, "qm57ctl: the backup %s of radio %s kept %s is %s; no radio was changed\n", path.c_str(),
                     shown.c_str(), pick->started.c_str(), sha.empty() ? "missing" : "changed since it was kept");
        return exitFile;
    }
    Options back = o;
    back.files = {pick->backupPath};
    back.clone = true;   // the radio's own bytes, as they were
    back.force = false;
    back.expectSerial = serial;
    Plan plan;
    if (!loadPlan(back, plan, err)) return exitFile;
    if (!o.noBackup) {
        std::string why = backupDirProblem();
        if (!why.empty()) {
            std::fprintf(err, "qm57ctl: %s\nqm57ctl: no radio was changed\n", why.c_str());
            return exitFile;
        }
    }
    say(err, o, "restoring the backup of radio " + shown + " kept " + pick->started + ": " + path);
    Outcome r = writeLogged(back, plan, manufacturer, watch, in, err, "", "restore");
    if (r.status == exitDone) say(err, o, "radio " + r.line);
    return r.status;
}

} // namespace

int runRadioCommand(const Options& o, FILE* in, FILE* out, FILE* err) {
    std::string problems;
    platform::loadSettings(&problems);
    if (!problems.empty()) std::fputs(problems.c_str(), err);
    // The privilege changes only what a write sends.
    bool manufacturer = false;
    if (o.manufacturer && ((o.command == Command::write && !o.dryRun) || o.command == Command::restore)) {
        if (!askManufacturer(err)) return exitUsage;
        manufacturer = true;
    }
    platform::catchStopSignals();
    platform::preciseSleeps();
    std::unique_ptr<Trace> trace;
    if (!o.trace.empty()) {
        trace = std::make_unique<Trace>();
        if (!trace->open(o.trace)) {
            std::fprintf(err, "qm57ctl: Problem writing to file %s: %s\n", o.trace.c_str(), trace->why().c_str());
            return exitFile;
        }
    }
    Progress watch(err, platform::isTerminal(fileno(err)), o.quiet, o.waitSeconds, trace.get());
    // A port of a fleet run tells its parent how it goes.
    std::unique_ptr<ReportPipe> pipe;
    if (o.reportFd >= 0) {
        pipe = std::make_unique<ReportPipe>(o.reportFd);
        watch.reportTo(pipe.get());
    }
    auto done = [&](RadioRecord r, const std::string& message) {
        r.message = message;
        if (pipe) pipe->radioDone(r);
    };
    int status = exitDone;

    switch (o.command) {
    case Command::read: {
        if (o.repeat) {
            status = readFleet(o, watch, in, out, err);
            break;
        }
        std::string name = dataFileName(o.files[0]);
        // The file's place is tried before the radio: a read is long.
        if ((status = checkOutput(name, o.force, err)) != exitDone) break;
        Row row(err);
        row.begin(o, "read");
        Image image;
        if ((status = readRadio(o, watch, err, image, row)) != exitDone) {
            done(record("", "failed", "read"), "the radio was not read");
            break;
        }
        std::unique_ptr<Personality> radio = radioOf(image);
        row.radio(*radio);
        if ((status = writeDataOutput(name, *radio, o.force, err)) != exitDone) {
            row.end(LogOutcome::failed, LogStep::none, false, "the file could not be written");
            break;
        }
        row.end(LogOutcome::read, LogStep::none, false, "read into " + name);
        say(err, o, "radio " + printable(radio->mkt.serialNo) + " read into " + name);
        done(record(radio->mkt.serialNo, "read"), "read into " + name);
        break;
    }
    case Command::verify: status = verify(o, watch, out, err); break;
    case Command::probe: status = probe(o, watch, out, err); break;
    case Command::restore: status = restore(o, manufacturer, watch, in, err); break;
    case Command::write: {
        Plan plan;
        if (!loadPlan(o, plan, err)) {
            status = exitFile;
            break;
        }
        if (o.dryRun) {
            status = dryRun(o, plan, watch, in, out, err);
            break;
        }
        // A backup that cannot be kept stops the write before any radio
        // is touched.
        if (!o.noBackup) {
            std::string why = backupDirProblem();
            if (!why.empty()) {
                std::fprintf(err, "qm57ctl: %s\nqm57ctl: no radio was changed\n", why.c_str());
                status = exitFile;
                break;
            }
        }
        if (o.repeat) {
            status = writeFleet(o, plan, manufacturer, watch, in, out, err, pipe ? done : Done());
            break;
        }
        Outcome r = writeLogged(o, plan, manufacturer, watch, in, err, "", "write");
        status = r.status;
        if (status == exitDone) say(err, o, "radio " + r.line);
        done(recordOf(r), r.line);
        break;
    }
    default: status = exitUsage;
    }
    if (trace && !trace->close()) {
        std::fprintf(err, "qm57ctl: Problem writing to file %s: %s\n", o.trace.c_str(), trace->why().c_str());
        if (status == exitDone) status = exitFile;
    }
    return status;
}

} // namespace ctl
