// A port's run as the fleet parent sees it: a child qm57ctl that runs one
// port tells its progress and every radio it is done with on an inherited
// descriptor (--report-fd), one JSON object per line. The parent reads the
// same records back with parseReport.
#pragma once
#include <string>

namespace ctl {

// One radio done: how it ended.
struct RadioRecord {
    std::string serial;          // the radio's serial number, empty when it was never read
    std::string result;          // "verified", "written", "read", "same" or "failed"
    std::string step;            // failed: "open", "backup", "band", "write", "verify", "file"
    bool partWritten = false;    // failed: the radio may hold part of the new data
    std::string backup;          // the backup's path, empty without one
    std::string message;         // the radio's line, as a single port prints it
};

// Progress of the radio on the port: the phase ("read", "backup", "write",
// "verify"), the share of the whole radio done (0..1), the seconds left
// for the radio (negative when not known yet).
struct ProgressRecord {
    std::string phase;
    double fraction = 0;
    double secondsLeft = -1;
};

// The child's end of the pipe. Writes whole lines; a parent gone away
// (EPIPE) is no fault of the radio's: the records are dropped.
class ReportPipe {
public:
    explicit ReportPipe(int fd) : fd_(fd) {}
    void progress(const ProgressRecord& p);
    void radioDone(const RadioRecord& r);

private:
    void line(const std::string& text);
    int fd_;
};

// A line of the pipe, read back.
struct Report {
    enum Kind { bad, progressLine, radioLine } kind = bad;
    ProgressRecord progress;
    RadioRecord radio;
};
Report parseReport(const std::string& line);

} // namespace ctl
