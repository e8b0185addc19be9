// Several ports at once: qm57ctl starts itself once per port with that one
// port, so every port runs the single port's read, write, verify or
// --repeat unchanged, and a port that fails (a cut lead, a busy or
// forbidden device, even a crash) leaves the others alone. The parent
// relays each port's output with the port's name in front, draws the
// progress of every port, passes a stop signal on to every port, and ends
// with a summary per port and in total.
#pragma once
#include "ctl/options.h"
#include "ctl/report_pipe.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ctl {

// The descriptor a port's process reports on.
constexpr int childReportFd = 3;

// A port's output made into whole lines with its name in front and its
// control bytes escaped. A line that never ends is cut at `longest` bytes.
class LineRelay {
public:
    explicit LineRelay(std::string prefix, std::size_t longest = 4096)
        : prefix_(std::move(prefix)), longest_(longest) {}
    // The lines completed by `bytes`, each with its LF.
    std::string feed(std::string_view bytes);
    // What is left at the end: a last line without its LF, ended.
    std::string finish();

private:
    std::string line(std::string_view text) const;
    std::string prefix_, partial_;
    std::size_t longest_;
};

// The name a line is shown by: "COM2", or the device's path as given.
std::vector<std::string> lineNames(const Options& o);

// The arguments of the process for line `index` (in lineNames' order):
// the command line with every --port and --device taken out and that one
// line and the report descriptor put in.
std::vector<std::string> childArgs(int argc, char** argv, const Options& o, std::size_t index);

// What a port's run came to.
struct PortSummary {
    std::string name;
    int verified = 0, written = 0, failed = 0, read = 0;
    int status = exitDone;   // the process's exit status
    int signal = 0;          // the signal that ended it, 0 for none
};
// The summary lines: one per port, then the total ("written" is written
// and not read back).
std::string summaryText(const std::vector<PortSummary>& ports);
// The worst of the ports' exit statuses.
int worstStatus(const std::vector<PortSummary>& ports);

// Runs a command on every line of o; the exit status is the worst port's.
int runFleet(const Options& o, int argc, char** argv, FILE* out, FILE* err);

// The same for processes of the program started with these arguments,
// each reporting on childReportFd; quiet: no progress.
struct PortCommand {
    std::string name;
    std::vector<std::string> args;
};
int runPorts(const std::vector<PortCommand>& ports, bool quiet, FILE* out, FILE* err);

} // namespace ctl
