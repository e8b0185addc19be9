/*
 * Runs one child process of this program per port and merges what the children say into one
 * output. runFleet builds a command per line, and runPorts starts them and loops over three pipes
 * per child. Output and error bytes go through a LineRelay to Board::put, while report lines go
 * through takeReport into the Port's progress and counts. A child is waited for only once its
 * three pipes have ended. When no pipe is left open, the summary is printed and the worst status
 * returned.
 */
#include "ctl/fleet.h"

#include "ctl/logcmd.h"
#include "ctl/proglog.h"
#include "platform/children.h"
#include "platform/cp437.h"
#include "platform/stopsignals.h"
#include "platform/ttyprompt.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>

namespace ctl {

// Escaping is done here, on the finished piece, so partial_ holds raw bytes and longest_ counts
// raw bytes, not the longer escaped text.
std::string LineRelay::line(std::string_view text) const { return prefix_ + printable(std::string(text)) + "\n"; }

// partial_ carries an unfinished line from one call to the next, so a line may arrive in pieces of
// any size. Nothing is returned until an LF or the length limit completes one.
std::string LineRelay::feed(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\n') {
            out += line(partial_);
            partial_.clear();
            continue;
        }
        partial_ += c;
        if (partial_.size() < longest_) continue;
        // Cut before a character whose bytes have not all come yet: a cut
        // inside one would show it as stand-ins.
        std::size_t last = platform::utf8Floor(partial_, partial_.size() - 1);
        // With longest_ 4096 and plain ASCII, last is 4095 and one byte is left from there, so
        // 4095 bytes go out and the final one starts the next piece. When last is 0 everything
        // goes out: a cut of 0 would emit an empty line and leave partial_ as long as before.
        std::size_t cut = platform::utf8CharLen(partial_, last) < partial_.size() - last || last == 0
                              ? partial_.size()
                              : last;
        out += line(std::string_view(partial_).substr(0, cut));
        partial_.erase(0, cut);
    }
    return out;
}

// Gives nothing when the output ended with an LF, so the end of a pipe adds no line with a bare
// prefix.
std::string LineRelay::finish() {
    if (partial_.empty()) return "";
    std::string out = line(partial_);
    partial_.clear();
    return out;
}

// Ports come first, then devices; childArgs counts its index in the same order. Ports are stored
// from 0 and named from 1.
std::vector<std::string> lineNames(const Options& o) {
    std::vector<std::string> names;
    for (int p : o.ports) names.push_back("COM" + std::to_string(p + 1));
    for (const std::string& d : o.devices) names.push_back(d);
    return names;
}

// o.lineArgs holds the argv positions to leave out. An index past the ports goes on into the
// devices: with two ports and one device, index 2 is devices[0]. The index must be below the sum
// of both, as it is not checked.
std::vector<std::string> childArgs(int argc, char** argv, const Options& o, std::size_t index) {
    std::set<int> drop(o.lineArgs.begin(), o.lineArgs.end());
    std::vector<std::string> args;
    if (index < o.ports.size()) args = {"--port", std::to_string(o.ports[index] + 1)};
    else args = {"--device", o.devices[index - o.ports.size()]};
    args.push_back("--report-fd");
    args.push_back(std::to_string(childReportFd));
    for (int i = 1; i < argc; ++i)
        if (!drop.count(i)) args.push_back(argv[i]);
    return args;
}

// The radio count is the sum of the four results, so three radios with one failure read "COM2: 3
// radios: 2 verified, 0 written, 1 failed". Reads are named only when there were some, and the
// total line carries no exit status or signal.
std::string summaryText(const std::vector<PortSummary>& ports) {
    auto line = [&](const std::string& name, const PortSummary& s) {
        int radios = s.verified + s.written + s.failed + s.read;
        std::string t = name + ": " + std::to_string(radios) + (radios == 1 ? " radio: " : " radios: ");
        if (s.read) t += std::to_string(s.read) + " read, ";
        t += std::to_string(s.verified) + " verified, " + std::to_string(s.written) + " written, " +
             std::to_string(s.failed) + " failed";
        return t;
    };
    std::string out;
    PortSummary total;
    for (const PortSummary& s : ports) {
        out += line(s.name, s);
        if (s.signal) out += std::string(" (the port's process ended by signal ") + std::to_string(s.signal) + ")";
        else if (s.status != exitDone) out += " (exit status " + std::to_string(s.status) + ")";
        out += "\n";
        total.verified += s.verified, total.written += s.written, total.failed += s.failed, total.read += s.read;
    }
    out += line("all " + std::to_string(ports.size()) + " ports", total) + "\n";
    return out;
}

// Statuses compare by their number, the larger being the worse. A death by signal or a status
// above exitFile counts as exitRadio. An empty list gives exitDone.
int worstStatus(const std::vector<PortSummary>& ports) {
    int worst = exitDone;
    for (const PortSummary& s : ports) worst = std::max(worst, s.signal || s.status > exitFile ? exitRadio : s.status);
    return worst;
}

namespace {

using Clock = std::chrono::steady_clock;

// One child with everything kept about it. drain() sets a descriptor to -1 when its pipe ends, and
// open() turns false after the last of the three, which is the sign for runPorts to wait for the
// process.
struct Port {
    std::string name;
    platform::ChildProcess child;
    LineRelay out, err;
    std::string reports;   // the report pipe's unfinished line
    ProgressRecord progress;
    bool hasProgress = false;
    // The last tenth dealt with for the current radio, -1 before its first progress.
    int lastTenth = -1;
    bool writing = false;   // the last progress was of a write, and no radio came after it
    PortSummary summary;
    Port(std::string n) : name(n), out("[" + n + "] "), err("[" + n + "] ") {}
    bool open() const { return child.out >= 0 || child.err >= 0 || child.report >= 0; }
};

// A negative time means that none is known. Minutes are not carried into hours: 75.4 gives "1:15"
// and 3700 gives "61:40".
std::string clock(double seconds) {
    if (seconds < 0) return "-:--";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", int(seconds) / 60, int(seconds) % 60);
    return buf;
}

// The progress of every port on standard error: on a terminal one bar per
// port, redrawn in place under the relayed lines; otherwise a timestamped
// line per port at every tenth of a radio.
class Board {
public:
    Board(FILE* err, bool terminal, bool quiet, std::size_t width)
        : err_(err), terminal_(terminal), quiet_(quiet), width_(width) {}

    // Output from a port: the bars make room for it first.
    void put(FILE* f, const std::string& text) {
        // An unfinished line comes in as empty text, and then the bars stay as they are.
        if (text.empty()) return;
        wipe();
        std::fputs(text.c_str(), f);
        std::fflush(f);
        dirty_ = true;
    }
    void progress(Port& p) {
        if (quiet_) return;
        if (terminal_) {
            dirty_ = true;
            return;
        }
        // The small addend lifts a product that rounding left just short of a whole number:
        // 2.9999999999 still counts as tenth 3.
        int tenth = int(p.progress.fraction * 10 + 1e-9);
        if (tenth < p.lastTenth) p.lastTenth = -1;   // the next radio
        // Fractions 0.05, 0.12, 0.18 and 0.31 print at 10% and 30% only: the first is tenth 0, the
        // third repeats tenth 1, and a tenth that was jumped over is not made up for.
        if (tenth == p.lastTenth || tenth == 0) {
            p.lastTenth = std::max(p.lastTenth, 0);
            return;
        }
        p.lastTenth = tenth;
        std::fprintf(err_, "%s [%s] %s %d%%, %s left\n", utcNow().c_str(), p.name.c_str(), p.progress.phase.c_str(),
                     tenth * 10, clock(p.progress.secondsLeft).c_str());
        std::fflush(err_);
    }
    // Redraws the bars when something changed, at most five times a second.
    void draw(const std::vector<Port*>& ports) {
        if (quiet_ || !terminal_ || !dirty_) return;
        // dirty_ stays set when it is too early, so a later pass of the loop still draws the
        // change.
        if (Clock::now() - drawnAt_ < std::chrono::milliseconds(200)) return;
        wipe();
        std::string text;
        for (Port* p : ports) {
            std::string name = printable(p->name);
            // Keeps the end of a long name: 30 characters at width 24 become "..." and the last
            // 21. runPorts gives a width of at least 4, so there is room for the dots.
            if (name.size() > width_) name = "..." + name.substr(name.size() - width_ + 3);
            name.resize(width_, ' ');
            std::string line = name + " ";
            if (!p->hasProgress) {
                line += p->open() ? "waiting" : "done";
            } else {
                constexpr int bar = 30;
                // The clamp keeps the count of marks within the bar; 0.5 gives 15 '#' and 15 '.'.
                double f = std::clamp(p->progress.fraction, 0.0, 1.0);
                std::string b(std::size_t(f * bar), '#');
                b.resize(bar, '.');
                char pct[64];
                std::snprintf(pct, sizeof pct, "] %3d%%  %s left  ", int(f * 100), clock(p->progress.secondsLeft).c_str());
                line += "[" + b + pct + p->progress.phase;
            }
            text += line + "\n";
        }
        std::fputs(text.c_str(), err_);
        std::fflush(err_);
        shown_ = ports.size();
        dirty_ = false;
        drawnAt_ = Clock::now();
    }
    // Moves the cursor up over the bars and clears from there to the end of the screen. The early
    // return matters, since terminals take a move of 0 lines as 1 and a relayed line would be
    // lost. shown_ must match the lines drawn last, so other output has to go through put() or
    // follow a wipe().
    void wipe() {
        if (!shown_) return;
        std::fprintf(err_, "\033[%zuA\r\033[J", shown_);
        shown_ = 0;
    }

private:
    FILE* err_;
    bool terminal_, quiet_;
    std::size_t width_;
    std::size_t shown_ = 0;
    bool dirty_ = true;
    Clock::time_point drawnAt_{};
};

// A progress line replaces the port's progress; a radio line ends that radio, clears the progress
// for the next one and adds to one count. A result that is none of the four words adds to no
// count.
void takeReport(Port& p, const Report& r, Board& board) {
    if (r.kind == Report::progressLine) {
        p.progress = r.progress;
        p.hasProgress = true;
        p.writing = r.progress.phase == "write";
        board.progress(p);
    } else if (r.kind == Report::radioLine) {
        p.writing = false;
        p.hasProgress = false;
        p.lastTenth = -1;
        p.progress = {};
        const std::string& res = r.radio.result;
        if (res == "verified") ++p.summary.verified;
        else if (res == "written") ++p.summary.written;
        else if (res == "read") ++p.summary.read;
        else if (res == "failed") ++p.summary.failed;
    }
}

// Everything a port's pipe has now; false when it ended.
bool drain(int& fd, const std::function<void(std::string_view)>& take) {
    char buf[4096];
    for (;;) {
        // A negative count means nothing more for now, and 0 the end of the pipe. The descriptor
        // is the caller's own, so the -1 set here is what open() and the next pass see.
        long n = platform::readSome(fd, buf, sizeof buf);
        if (n < 0) return true;
        if (n == 0) {
            platform::closeFd(fd);
            fd = -1;
            return false;
        }
        take(std::string_view(buf, std::size_t(n)));
    }
}

} // namespace

int runFleet(const Options& o, int argc, char** argv, FILE* out, FILE* err) {
    std::vector<PortCommand> commands;
    std::vector<std::string> names = lineNames(o);
    for (std::size_t i = 0; i < names.size(); ++i) commands.push_back({names[i], childArgs(argc, argv, o, i)});
    return runPorts(commands, o.quiet, out, err);
}

int runPorts(const std::vector<PortCommand>& commands, bool quiet, FILE* out, FILE* err) {
    // Comes before the first child is started, so that a stop signal during the starts is noted
    // and passed on by the loop below.
    platform::catchStopSignals();
    std::size_t width = 4;
    for (const PortCommand& c : commands) width = std::max(width, std::min<std::size_t>(printable(c.name).size(), 24));
    Board board(err, platform::isTerminal(fileno(err)), quiet, width);

    // Each Port is held by pointer, so the addresses in shown stay good while ports grows.
    std::vector<std::unique_ptr<Port>> ports;
    std::vector<Port*> shown;
    for (const PortCommand& c : commands) {
        auto p = std::make_unique<Port>(c.name);
        p->summary.name = c.name;
        std::string why;
        if (!platform::startSelf(c.args, childReportFd, &p->child, &why)) {
            // A port that did not start stays in the list and gets its summary line; its exitRadio
            // counts in the final status.
            board.put(err, p->err.feed("qm57ctl: the port's process could not be started: " + why + "\n"));
            p->summary.status = exitRadio;
        }
        shown.push_back(p.get());
        ports.push_back(std::move(p));
    }

    bool passedOn = false;
    for (;;) {
        if (platform::stopRequested() && !passedOn) {
            // Every port stops cleanly and says what its radio may hold.
            for (auto& p : ports) platform::signalChild(p->child.pid, platform::stopSignal());
            passedOn = true;
        }
        // Three entries per port, in the order out, err, report. Ended pipes keep their place as
        // -1, which is why ready can be read at 3 * i and the two after it.
        std::vector<int> fds;
        for (auto& p : ports) {
            fds.push_back(p->child.out);
            fds.push_back(p->child.err);
            fds.push_back(p->child.report);
        }
        bool any = false;
        for (int fd : fds) any = any || fd >= 0;
        if (!any) break;
        std::vector<bool> ready;
        platform::waitReadable(fds, 200, &ready);
        for (std::size_t i = 0; i < ports.size(); ++i) {
            Port& p = *ports[i];
            if (ready[3 * i] && !drain(p.child.out, [&](std::string_view b) { board.put(out, p.out.feed(b)); }))
                board.put(out, p.out.finish());
            if (ready[3 * i + 1] && !drain(p.child.err, [&](std::string_view b) { board.put(err, p.err.feed(b)); }))
                board.put(err, p.err.finish());
            if (ready[3 * i + 2]) {
                // A read may end inside a report. Each complete line is taken and erased, and the
                // rest waits for more bytes.
                drain(p.child.report, [&](std::string_view b) {
                    p.reports.append(b);
                    for (std::size_t nl; (nl = p.reports.find('\n')) != std::string::npos;) {
                        takeReport(p, parseReport(p.reports.substr(0, nl)), board);
                        p.reports.erase(0, nl + 1);
                    }
                    if (p.reports.size() > 65536) p.reports.clear();   // no report is that long
                });
            }
            // Waiting only after all three pipes ended means that the last reports are counted
            // before the status is taken. Setting pid to -1 keeps the process from being waited
            // for twice.
            if (p.child.pid > 0 && !p.open()) {
                p.summary.status = platform::waitChild(p.child.pid, &p.summary.signal);
                p.child.pid = -1;
                if (p.summary.signal) {
                    std::string what = "qm57ctl: the port's process ended by signal " + std::to_string(p.summary.signal);
                    if (p.writing) what += "; its radio may hold part of the new data: write it again before it is used";
                    board.put(err, p.err.feed(what + "\n"));
                    // The radio in hand will send no result any more, so it is counted as failed
                    // here.
                    if (p.writing) ++p.summary.failed;
                }
                // With the progress gone and the pipes ended, the port's bar reads "done".
                p.hasProgress = false;
            }
        }
        board.draw(shown);
    }
    board.wipe();
    std::vector<PortSummary> summaries;
    for (auto& p : ports) summaries.push_back(p->summary);
    std::fputs(summaryText(summaries).c_str(), out);
    std::fflush(out);
    return worstStatus(summaries);
}

} // namespace ctl
