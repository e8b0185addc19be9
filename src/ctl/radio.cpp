#include "ctl/radio.h"
#include "ctl/legacy_globals.h"

#include "core/plan.h"
#include "ctl/backup.h"
#include "ctl/datafile.h"
#include "ctl/diff.h"
#include "ctl/output.h"
#include "ctl/progress.h"
#include "ctl/trace.h"
#include "ctl/report_pipe.h"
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
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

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

// The machine's clock for a program that keeps a core busy only for a
// moment: the short pauses between bytes are slept, and only the last
// stretch, which a sleep could overshoot, is spun (the radio needs the
// whole pause, and every late end adds up over 7000 bytes).
class SleepingClock : public core::MachineClock {
public:
    SleepingClock() : core::MachineClock(0) {}
    void delay(long ms) override {
        if (ms <= 0) return;
        using C = std::chrono::steady_clock;
        const auto end = C::now() + std::chrono::milliseconds(ms);
        constexpr auto spin = std::chrono::microseconds(80);
        std::this_thread::sleep_until(end - spin);
        while (C::now() < end) {
        }
    }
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
        if (writing && watch_.blocksStarted())
            state_ = "the radio may hold part of the new data: write it again before it is used";
        else if (writing)
            state_ = "the radio was not changed";
        else
            state_ = "the radio was only read and is unchanged";
        return false;
    }

    const Options& o_;
    Progress& watch_;
    SleepingClock clock_;
    core::SerialLine line_;
    StoppableLine stoppable_{line_};
    std::string fault_, state_;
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
int readRadio(const Options& o, Progress& watch, FILE* err, Image& image) {
    Session s(o, watch);
    if (!s.open()) {
        std::fprintf(err, "qm57ctl: %s\n", s.fault().c_str());
        return exitRadio;
    }
    if (!s.upload("reading", image)) return radioFault(err, s);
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
    bool endRun = false;  // the user ended the run at a question
    RadioRecord rec;      // the radio, for a fleet's parent
};

// One radio of a write: the read, the checks, the backup, the write and the
// read-back. `last` is the serial number of the radio the last write on
// this port went through to: asked about again, or, on a fleet's port
// (`unattended`), left alone until another radio answers.
Outcome writeOne(const Options& o, const Plan& plan, bool manufacturer, Progress& watch, FILE* in, FILE* err,
                 const std::string& last, bool unattended = false) {
    Outcome r;
    r.rec = record("", "failed", "open");
    Session s(o, watch);
    auto fault = [&](const std::string& before) {
        r.line = before + s.fault() + (s.state().empty() ? "" : "; " + s.state());
        r.status = radioFault(err, s);
        r.rec.partWritten = watch.blocksStarted() && r.rec.step == "write";
        return r;
    };
    if (!s.open()) {
        r.line = s.fault();
        std::fprintf(err, "qm57ctl: %s\n", s.fault().c_str());
        r.status = exitRadio;
        return r;
    }
    // A clone needs nothing of the radio; anything else keeps the radio's
    // own data, so the radio is read even without a backup.
    const bool readFirst = !(o.noBackup && o.force && o.clone);
    watch.radio(readFirst, !o.noVerify);
    std::string serial = "(not read)", backup;
    Image before;
    if (readFirst) {
        r.rec.step = "backup";
        if (!s.upload("reading", before)) return fault("");
        std::unique_ptr<Personality> radio = radioOf(before);
        serial = r.rec.serial = radio->mkt.serialNo;
        if (!last.empty() && serial == last && unattended) {
            r.line = serial + ": the radio just done on this port, not written again; waiting for the next radio";
            r.rec.result = "same";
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
        if (radio->hardware.band != file.hardware.band && !o.force) {
            std::fprintf(err, "qm57ctl: %s is for the %s band, the radio is %s (--force writes it anyway)\n",
                         plan.name.c_str(), bandStr[file.hardware.band != 0], bandStr[radio->hardware.band != 0]);
            r.line = serial + ": other band, not written";
            r.rec.step = "band";
            r.status = exitUsage;
            return r;
        }
        if (plan.backup && serial != file.mkt.serialNo && !o.force) {
            std::fprintf(err, "qm57ctl: %s is the backup of radio %s, the radio is %s (--force writes it anyway)\n",
                         plan.name.c_str(), file.mkt.serialNo, serial.c_str());
            r.line = serial + ": backup of radio " + file.mkt.serialNo + ", not written";
            r.status = exitUsage;
            return r;
        }
        if (!o.noBackup) {
            radio->misc.defaultSplit = file.misc.defaultSplit;
            std::string why;
            if (!keepBackup(*radio, serial, &backup, &why)) {
                std::fprintf(err, "qm57ctl: %s\nqm57ctl: the radio was not changed\n", why.c_str());
                r.line = serial + ": " + why + "; the radio was not changed";
                r.rec.step = "file";
                r.status = exitFile;
                return r;
            }
            say(err, o, "backup of radio " + serial + ": " + backup);
            r.rec.backup = backup;
        }
    }
    std::unique_ptr<Personality> expected = expectedOf(o, plan, readFirst ? &before : nullptr);
    std::string prefix = serial + ": " + (backup.empty() ? "" : "backup " + backup + ", ");
    if (o.clone || !readFirst) {
        say(err, o, "cloning " + plan.name + ": the radio gets the file's bytes as they are, with serial number " +
                        expected->mkt.serialNo + ", its software version, radio data and factory block");
        prefix += "cloned from " + plan.name + " (serial number " + expected->mkt.serialNo + "), ";
    }
    r.rec.backup = backup;
    r.rec.step = "write";
    if (!s.download(expected->image, manufacturer, core::bandOf(expected->hardware))) return fault(prefix);
    r.serial = expected->mkt.serialNo;
    r.rec.result = "written";
    r.rec.step.clear();
    if (o.noVerify) {
        r.line = prefix + "written, not verified";
        return r;
    }
    Image after;
    r.rec.step = "verify";
    if (!s.upload("verifying", after)) {
        r.rec.result = "failed";
        r.line = prefix + "written; read-back failed: " + s.fault();
        std::fprintf(err, "qm57ctl: %s\nqm57ctl: the radio was written but not read back\n", s.fault().c_str());
        r.status = exitRadio;
        return r;
    }
    s.close();
    std::vector<std::string> diffs = compareWith(*expected, after);
    if (!diffs.empty()) {
        for (auto& d : diffs) std::fprintf(err, "qm57ctl: radio holds: %s\n", d.c_str());
        r.line = prefix + "verify found " + std::to_string(diffs.size()) + " differences";
        r.rec.result = "failed";
        r.status = exitDiffer;
        return r;
    }
    r.line = prefix + "verified";
    r.rec.result = "verified";
    r.rec.step.clear();
    return r;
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
    bool outFailed = false, portLost = false;
    std::string last;
    for (;;) {
        if (radios > 0 && unattended)
            watch.waitWithoutLimit();
        else if (radios > 0 && !askEnter(in, err, "Connect the next radio, switch it on and press Enter (Ctrl-D ends): "))
            break;
        Outcome r = writeOne(o, plan, manufacturer, watch, in, err, last, unattended);
        if (unattended && r.again) {
            if (platform::stopRequested()) break;
            continue;
        }
        // A fleet's port stopped while it waited for its next radio, or
        // whose device went away after its last one: no radio of the run.
        if (unattended && r.rec.serial.empty() &&
            (platform::stopRequested() || (radios > 0 && r.rec.step == "open"))) {
            if (!platform::stopRequested()) {
                std::fprintf(err, "qm57ctl: %s\n", r.line.c_str());
                portLost = true;
            }
            break;
        }
        ++radios;
        if (r.status == exitDone && !r.again) ++good;
        if (r.again) ++again;
        if (!r.serial.empty()) last = r.serial;
        std::string line = "radio " + std::to_string(radios) + ": " + r.line + "\n";
        // A fleet log that cannot be written ends the run: the line is
        // told on err instead.
        if (putOut(line, out, err) != exitDone) {
            std::fputs(line.c_str(), err);
            outFailed = true;
            break;
        }
        if (report) report(r.rec, r.line);
        if (r.endRun || platform::stopRequested()) break;
        // A port that lost its lead before a radio answered has nothing
        // to wait for.
        if (unattended && r.rec.serial.empty()) break;
    }
    int failed = radios - good - again;
    char total[128];
    std::snprintf(total, sizeof total, "%d radios: %d written and %s, %d failed", radios, good,
                  o.noVerify ? "not verified" : "verified", failed);
    std::string summary = total;
    if (again) summary += ", " + std::to_string(again) + " not written again";
    summary += "\n";
    if (outFailed || putOut(summary, out, err) != exitDone) {
        std::fputs(summary.c_str(), err);
        return exitFile;
    }
    return failed == 0 && !portLost ? exitDone : exitRadio;
}

} // namespace

int runRadioCommand(const Options& o, FILE* in, FILE* out, FILE* err) {
    std::string problems;
    platform::loadSettings(&problems);
    if (!problems.empty()) std::fputs(problems.c_str(), err);
    // The privilege changes only what a write sends.
    bool manufacturer = false;
    if (o.manufacturer && o.command == Command::write) {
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
        std::string name = dataFileName(o.files[0]);
        // The file's place is tried before the radio: a read is long.
        if ((status = checkOutput(name, o.force, err)) != exitDone) break;
        Image image;
        if ((status = readRadio(o, watch, err, image)) != exitDone) {
            done(record("", "failed", "read"), "the radio was not read");
            break;
        }
        core::takeImage(personality(), image);
        if ((status = writeDataOutput(name, personality(), o.force, err)) != exitDone) break;
        say(err, o, "radio " + std::string(mkt.serialNo) + " read into " + name);
        done(record(mkt.serialNo, "read"), "read into " + name);
        break;
    }
    case Command::verify: {
        Plan plan;
        if (!loadPlan(o, plan, err)) {
            status = exitFile;
            break;
        }
        Image image;
        if ((status = readRadio(o, watch, err, image)) != exitDone) {
            done(record("", "failed", "verify"), "the radio was not read");
            break;
        }
        std::vector<std::string> diffs = compareWith(*expectedOf(o, plan, &image), image);
        std::string text;
        for (auto& d : diffs) text += d + "\n";
        status = diffs.empty() ? exitDone : exitDiffer;
        if (putOut(text, out, err) != exitDone) status = exitFile;
        done(record(radioOf(image)->mkt.serialNo, diffs.empty() ? "verified" : "failed", diffs.empty() ? "" : "verify"),
             diffs.empty() ? "the radio holds " + plan.name : std::to_string(diffs.size()) + " differences");
        if (diffs.empty()) say(err, o, "the radio holds " + plan.name);
        break;
    }
    case Command::write: {
        Plan plan;
        if (!loadPlan(o, plan, err)) {
            status = exitFile;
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
        Outcome r = writeOne(o, plan, manufacturer, watch, in, err, "");
        status = r.status;
        if (status == exitDone) say(err, o, "radio " + r.line);
        done(r.rec, r.line);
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
