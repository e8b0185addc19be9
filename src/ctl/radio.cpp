#include "ctl/radio.h"
#include "core/personality.h"

#include "core/session.h"
#include "ctl/datafile.h"
#include "ctl/diff.h"
#include "ctl/progress.h"
#include "ctl/report_pipe.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/settings.h"
#include "platform/stopsignals.h"
#include "platform/timerslack.h"
#include "platform/ttyprompt.h"
#include "core/datafile.h"


#include <algorithm>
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

// The personality of an image from the radio, read into the objects.
void takeImage(const Image& image) {
    std::memcpy(eepromData, image, imageSize);
    personality().extractImage();
}

std::string serialOf(const Image& image, std::unique_ptr<Personality>& radio) {
    auto saved = std::make_unique<Personality>();
    keep(*saved);
    takeImage(image);
    radio = std::make_unique<Personality>();
    keep(*radio);
    std::string serial = mkt.serialNo;
    restore(*saved);
    return serial;
}

std::string utcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Keeps the radio's personality as a data file in the backup directory.
bool writeBackup(const Personality& radio, const std::string& serial, std::string* path, FILE* err) {
    std::error_code ec;
    fs::path dir = backupDir();
    // Made for the user alone: what the fleet's radios held is nobody
    // else's business.
    if (fs::create_directories(dir, ec) && !ec) fs::permissions(dir, fs::perms::owner_all, ec);
    if (ec || !fs::is_directory(dir)) {
        std::fprintf(err, "qm57ctl: cannot make the backup directory %s\n", dir.c_str());
        return false;
    }
    std::string name;
    for (char c : serial) name += std::isalnum((unsigned char)c) ? c : '_';
    if (name.empty()) name = "radio";
    std::string base = (dir / (name + "-" + utcStamp())).string();
    *path = base + dataFileExt;
    for (int i = 2; fs::exists(fs::symlink_status(*path)); ++i) *path = base + "-" + std::to_string(i) + dataFileExt;
    auto saved = std::make_unique<Personality>();
    keep(*saved);
    restore(radio);
    WriteResult s = saveFile(*path);
    restore(*saved);
    if (s != WriteResult::Written) {
        std::fprintf(err, "qm57ctl: %s\n", saveMessage(s, *path).c_str());
        return false;
    }
    return true;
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

// The differences between what was sent and what the radio holds.
std::vector<std::string> compareWith(const Personality& sent, const Image& got) {
    std::unique_ptr<Personality> radio;
    serialOf(got, radio);
    radio->misc.defaultSplit = sent.misc.defaultSplit;   // not in the radio
    return differences(sent, *radio);
}

struct Plan {
    std::string name;
    std::unique_ptr<Personality> file = std::make_unique<Personality>();
    Image image;   // what a write sends
};

bool loadPlan(const Options& o, Plan& plan, FILE* err) {
    plan.name = dataFileName(o.files[0]);
    DataFileResult l = loadFile(plan.name);
    if (l != DataFileResult::Read) {
        std::fprintf(err, "qm57ctl: %s\n", loadMessage(l, plan.name).c_str());
        return false;
    }
    personality().formatImage();
    std::memcpy(plan.image, eepromData, imageSize);
    keep(*plan.file);
    return true;
}

// A radio done by read or verify, for a fleet's parent.
RadioRecord record(std::string serial, std::string result, std::string step = "") {
    RadioRecord r;
    r.serial = std::move(serial);
    r.result = std::move(result);
    r.step = std::move(step);
    return r;
}

// A radio a fleet's port does not write: the one it has just done.
constexpr int exitSameRadio = -1;

// One radio of a write: backup, band check, write, read-back. The result
// is an exit status; *summary tells the radio's line of a fleet run, *rec
// the radio for a fleet's parent. A radio whose serial number is one of
// `skip` is left alone (exitSameRadio).
int writeOne(const Options& o, const Plan& plan, Progress& watch, FILE* err, std::string* summary,
             RadioRecord* rec, const std::vector<std::string>& skip = {}) {
    Session s(o, watch);
    *rec = {};
    rec->result = "failed";
    rec->step = "open";
    if (!s.open()) {
        *summary = s.fault();
        std::fprintf(err, "qm57ctl: %s\n", s.fault().c_str());
        return exitRadio;
    }
    watch.radio(!(o.noBackup && o.force), !o.noVerify);
    std::string serial = "?", backup;
    if (!(o.noBackup && o.force)) {
        Image before;
        rec->step = "backup";
        if (!s.upload("reading", before)) {
            *summary = s.fault();
            return radioFault(err, s);
        }
        std::unique_ptr<Personality> radio;
        serial = rec->serial = serialOf(before, radio);
        if (std::find(skip.begin(), skip.end(), serial) != skip.end()) {
            *summary = serial + ": the radio just done on this port, not written again; waiting for the next radio";
            rec->result = "same";
            say(err, o, "radio " + *summary);
            return exitSameRadio;
        }
        if (!o.noBackup) {
            if (!writeBackup(*radio, serial, &backup, err)) {
                rec->step = "file";
                *summary = serial + ": backup not written";
                return exitFile;
            }
            say(err, o, "backup of radio " + serial + ": " + backup);
            rec->backup = backup;
        }
        if (radio->hardware.band != plan.file->hardware.band && !o.force) {
            std::fprintf(err, "qm57ctl: %s is for the %s band, the radio is %s (--force writes it anyway)\n",
                         plan.name.c_str(), bandStr[plan.file->hardware.band != 0],
                         bandStr[radio->hardware.band != 0]);
            *summary = serial + ": other band, not written";
            rec->step = "band";
            return exitUsage;
        }
    }
    core::Band band = plan.file->hardware.band != 0 ? core::Band::UHF : core::Band::VHF;
    rec->step = "write";
    if (!s.download(plan.image, privilege == 1, band)) {
        *summary = serial + ": " + s.fault();
        rec->partWritten = watch.blocksStarted();
        return radioFault(err, s);
    }
    rec->result = "written";
    rec->step.clear();
    std::string verified = "written, not verified";
    if (!o.noVerify) {
        Image after;
        rec->step = "verify";
        if (!s.upload("verifying", after)) {
            *summary = serial + ": written; read-back failed: " + s.fault();
            std::fprintf(err, "qm57ctl: %s\nqm57ctl: the radio was written but not read back\n", s.fault().c_str());
            return exitRadio;
        }
        s.close();
        std::vector<std::string> diffs = compareWith(*plan.file, after);
        restore(*plan.file);
        if (!diffs.empty()) {
            for (auto& d : diffs) std::fprintf(err, "qm57ctl: radio holds: %s\n", d.c_str());
            rec->result = "failed";
            *summary = serial + ": " + (backup.empty() ? "" : "backup " + backup + ", ") + "verify found " +
                       std::to_string(diffs.size()) + " differences";
            return exitDiffer;
        }
        verified = "verified";
        rec->result = "verified";
        rec->step.clear();
    }
    *summary = serial + ": " + (backup.empty() ? "" : "backup " + backup + ", ") + verified;
    return exitDone;
}

} // namespace

std::string backupDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else base = ".";
    return base + "/qm57/backups";
}

int runRadioCommand(const Options& o, FILE* in, FILE* out, FILE* err) {
    std::string problems;
    platform::loadSettings(&problems);
    if (!problems.empty()) std::fputs(problems.c_str(), err);
    // The privilege changes only what a write sends.
    if (o.manufacturer && o.command == Command::write) {
        if (!askManufacturer(err)) return exitUsage;
        privilege = 1;
    }
    platform::catchStopSignals();
    platform::preciseSleeps();
    std::string trace;
    Progress watch(err, platform::isTerminal(fileno(err)), o.quiet, o.waitSeconds, o.trace.empty() ? nullptr : &trace);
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
        std::string name = platform::findFile(platform::withExtension(o.files[0], dataFileExt));
        std::error_code ec;
        if (!o.force && fs::exists(fs::symlink_status(name, ec))) {
            std::fprintf(err, "qm57ctl: %s exists (--force replaces it)\n", name.c_str());
            status = exitFile;
            break;
        }
        Image image;
        if ((status = readRadio(o, watch, err, image)) != exitDone) {
            done(record("", "failed", "read"), "the radio was not read");
            break;
        }
        takeImage(image);
        WriteResult sv = saveFile(name);
        if (sv != WriteResult::Written) {
            std::fprintf(err, "qm57ctl: %s\n", saveMessage(sv, name).c_str());
            status = exitFile;
            break;
        }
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
        std::vector<std::string> diffs = compareWith(*plan.file, image);
        for (auto& d : diffs) std::fprintf(out, "%s\n", d.c_str());
        status = diffs.empty() ? exitDone : exitDiffer;
        if (pipe) {
            auto radio = std::make_unique<Personality>();
            std::memcpy(radio->image, image, imageSize);
            radio->extractImage();
            done(record(radio->mkt.serialNo, diffs.empty() ? "verified" : "failed", diffs.empty() ? "" : "verify"),
                 diffs.empty() ? "the radio holds " + plan.name : std::to_string(diffs.size()) + " differences");
        }
        if (diffs.empty()) say(err, o, "the radio holds " + plan.name);
        break;
    }
    case Command::write: {
        Plan plan;
        if (!loadPlan(o, plan, err)) {
            status = exitFile;
            break;
        }
        if (!o.repeat) {
            std::string summary;
            RadioRecord rec;
            status = writeOne(o, plan, watch, err, &summary, &rec);
            if (status == exitDone) say(err, o, "radio " + summary);
            done(rec, summary);
            break;
        }
        int radios = 0, good = 0;
        // The radio just done on this port, by the serial number it had and
        // the one it holds now.
        std::vector<std::string> last;
        bool portLost = false;
        for (;;) {
            if (radios > 0 && pipe) {
                // A fleet's port goes on by itself: the next radio is the
                // one that answers, whenever that is.
                watch.waitWithoutLimit();
            } else if (radios > 0) {
                std::fprintf(err, "Connect the next radio, switch it on and press Enter (Ctrl-D ends): ");
                std::fflush(err);
                int c;
                while ((c = std::fgetc(in)) != EOF && c != '\n') {
                }
                if (c == EOF || platform::stopRequested()) break;
            }
            std::string summary;
            RadioRecord rec;
            int r = writeOne(o, plan, watch, err, &summary, &rec, pipe ? last : std::vector<std::string>());
            if (r == exitSameRadio) {
                if (platform::stopRequested()) break;
                continue;
            }
            // A fleet's port stopped while it waited for its next radio (or
            // before one was read whole), or whose device went away after
            // its last radio: no radio of the run.
            bool lost = pipe && rec.serial.empty() && radios > 0 && rec.step == "open";
            if (pipe && rec.serial.empty() && (platform::stopRequested() || lost)) {
                if (lost) std::fprintf(err, "qm57ctl: %s\n", summary.c_str());
                portLost = lost;
                break;
            }
            ++radios;
            if (r == exitDone) ++good;
            std::fprintf(out, "radio %d: %s\n", radios, summary.c_str());
            std::fflush(out);
            done(rec, summary);
            // Written, the radio holds the plan's serial number.
            bool written = rec.result != "failed" || rec.partWritten || rec.step == "verify";
            if (!rec.serial.empty()) last = {rec.serial, written ? plan.file->mkt.serialNo : rec.serial};
            if (platform::stopRequested()) break;
            // A port that lost its lead before a radio answered has nothing
            // to wait for: that port's run ends.
            if (pipe && rec.serial.empty()) break;
        }
        std::fprintf(out, "%d radios: %d written and %s, %d failed\n", radios, good,
                     o.noVerify ? "not verified" : "verified", radios - good);
        status = good == radios && !portLost ? exitDone : exitRadio;
        break;
    }
    default: status = exitUsage;
    }
    if (!o.trace.empty() && !platform::writeFileSafely(o.trace, trace.data(), trace.size())) {
        std::fprintf(err, "qm57ctl: Problem writing to file %s\n", o.trace.c_str());
        if (status == exitDone) status = exitFile;
    }
    return status;
}

} // namespace ctl
