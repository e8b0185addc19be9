#include "ctl/radio.h"

#include "core/plan.h"
#include "ctl/backup.h"
#include "ctl/datafile.h"
#include "ctl/diff.h"
#include "ctl/output.h"
#include "ctl/progress.h"
#include "ctl/trace.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/settings.h"
#include "platform/stopsignals.h"
#include "platform/timerslack.h"
#include "platform/ttyprompt.h"
#include "platform/typeahead.h"
#include "core/datafile.h"


#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

namespace ctl {

namespace {

namespace fs = std::filesystem;
using Image = unsigned char[imageSize];


std::string trimLines(const std::string& text) {
    std::string out, line;
    for (std::size_t p = 0; p <= text.size();) {
        std::size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        line = text.substr(p, e - p);
        std::size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
        if (a != std::string::npos) out += (out.empty() ? "" : " ") + line.substr(a, b - a + 1);
        p = e + 1;
    }
    return out;
}

// Why an ending happened, beyond the screen's words.
std::string reasonOf(core::TransferEnd end, unsigned errBits) {
    char buf[96];
    switch (end) {
    case core::TransferEnd::LeadCut: return "the serial device went away or the radio did not echo a start byte";
    case core::TransferEnd::UploadError: return "ten damaged or unanswered blocks in a row";
    case core::TransferEnd::FrameError: return "a block did not start as the protocol says";
    case core::TransferEnd::DataError:
        std::snprintf(buf, sizeof buf, "a receive error inside a block (line status %02XH)", errBits);
        return buf;
    case core::TransferEnd::ChecksumError: return "a receive error on a block's checksum";
    case core::TransferEnd::CommError:
        return "a byte was not echoed, or the radio did not take its set-up block or restart";
    case core::TransferEnd::NoResponse: return "the radio did not answer a block";
    default: return "";
    }
}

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
        core::Link link(stoppable_, clock_, watch_);
        core::TransferEnd end = core::upload(link, image);
        watch_.end();
        return ended(end, link.errorBits(), false);
    }
    bool download(const Image& image, bool manufacturer, core::Band band) {
        watch_.begin("writing");
        core::Link link(stoppable_, clock_, watch_);
        core::TransferEnd end = core::download(link, image, manufacturer, band);
        watch_.end();
        return ended(end, link.errorBits(), true);
    }

    const std::string& fault() const { return fault_; }
    // What the radio holds after the fault, when that is worth saying.
    const std::string& state() const { return state_; }

private:
    bool ended(core::TransferEnd end, unsigned errBits, bool writing) {
        if (end == core::TransferEnd::Done) return true;
        if (platform::stopRequested()) {
            fault_ = std::string("stopped by ") + platform::stopSignalName();
        } else if (end == core::TransferEnd::Cancelled) {
            if (watch_.refusedBlock() >= 0)
                fault_ = "the radio refused block " + std::to_string(watch_.refusedBlock()) + " " +
                         std::to_string(maxRefusals) + " times (NAK)";
            else
                fault_ = "the radio did not answer within " + std::to_string(o_.waitSeconds) + " seconds";
        } else {
            std::string text = trimLines(core::endText(end, o_.port, errBits));
            if (!o_.device.empty() && end == core::TransferEnd::LeadCut)
                text = "Check that lead is connected to " + o_.device;
            fault_ = text + " (" + reasonOf(end, errBits) + ")";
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
    std::memcpy(p->image, image, imageSize);
    p->extractImage();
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

// How one radio of a write went.
struct Outcome {
    int status = exitDone;
    std::string line;     // the radio's line of a fleet run
    std::string serial;   // the serial number the radio holds, once the write went through
    bool again = false;   // the radio just written, not written again
    bool endRun = false;  // the user ended the run at a question
};

// One radio of a write: the read, the checks, the backup, the write and the
// read-back. `last` is the serial number of the radio the last write on
// this port went through to.
Outcome writeOne(const Options& o, const Plan& plan, bool manufacturer, Progress& watch, FILE* in, FILE* err,
                 const std::string& last) {
    Outcome r;
    Session s(o, watch);
    auto fault = [&](const std::string& before) {
        r.line = before + s.fault() + (s.state().empty() ? "" : "; " + s.state());
        r.status = radioFault(err, s);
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
    std::string serial = "(not read)", backup;
    Image before;
    if (readFirst) {
        if (!s.upload("reading", before)) return fault("");
        std::unique_ptr<Personality> radio = radioOf(before);
        serial = radio->mkt.serialNo;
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
                r.status = exitFile;
                return r;
            }
            say(err, o, "backup of radio " + serial + ": " + backup);
        }
    }
    std::unique_ptr<Personality> expected = expectedOf(o, plan, readFirst ? &before : nullptr);
    std::string prefix = serial + ": " + (backup.empty() ? "" : "backup " + backup + ", ");
    if (o.clone || !readFirst) {
        say(err, o, "cloning " + plan.name + ": the radio gets the file's bytes as they are, with serial number " +
                        expected->mkt.serialNo + ", its software version, radio data and factory block");
        prefix += "cloned from " + plan.name + " (serial number " + expected->mkt.serialNo + "), ";
    }
    core::Band band = expected->hardware.band != 0 ? core::Band::UHF : core::Band::VHF;
    if (!s.download(expected->image, manufacturer, band)) return fault(prefix);
    r.serial = expected->mkt.serialNo;
    if (o.noVerify) {
        r.line = prefix + "written, not verified";
        return r;
    }
    Image after;
    if (!s.upload("verifying", after)) {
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
        r.status = exitDiffer;
        return r;
    }
    r.line = prefix + "verified";
    return r;
}

// write --repeat: one radio after another until the end of input or a
// stop, each with its line on out, then the summary.
int writeFleet(const Options& o, const Plan& plan, bool manufacturer, Progress& watch, FILE* in, FILE* out,
               FILE* err) {
    int radios = 0, good = 0, again = 0;
    bool outFailed = false;
    std::string last;
    for (;;) {
        if (radios > 0 && !askEnter(in, err, "Connect the next radio, switch it on and press Enter (Ctrl-D ends): "))
            break;
        ++radios;
        Outcome r = writeOne(o, plan, manufacturer, watch, in, err, last);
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
        if (r.endRun || platform::stopRequested()) break;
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
    return failed == 0 ? exitDone : exitRadio;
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
    int status = exitDone;

    switch (o.command) {
    case Command::read: {
        std::string name = dataFileName(o.files[0]);
        // The file's place is tried before the radio: a read is long.
        if ((status = checkOutput(name, o.force, err)) != exitDone) break;
        Image image;
        if ((status = readRadio(o, watch, err, image)) != exitDone) break;
        std::unique_ptr<Personality> radio = radioOf(image);
        if ((status = writeDataOutput(name, *radio, o.force, err)) != exitDone) break;
        say(err, o, "radio " + std::string(radio->mkt.serialNo) + " read into " + name);
        break;
    }
    case Command::verify: {
        Plan plan;
        if (!loadPlan(o, plan, err)) {
            status = exitFile;
            break;
        }
        Image image;
        if ((status = readRadio(o, watch, err, image)) != exitDone) break;
        std::vector<std::string> diffs = compareWith(*expectedOf(o, plan, &image), image);
        std::string text;
        for (auto& d : diffs) text += d + "\n";
        status = diffs.empty() ? exitDone : exitDiffer;
        if (putOut(text, out, err) != exitDone) status = exitFile;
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
            status = writeFleet(o, plan, manufacturer, watch, in, out, err);
            break;
        }
        Outcome r = writeOne(o, plan, manufacturer, watch, in, err, "");
        status = r.status;
        if (status == exitDone) say(err, o, "radio " + r.line);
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
