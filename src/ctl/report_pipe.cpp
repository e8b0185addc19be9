/*
 * Turns a port's progress and finished radios into JSON lines for the parent process, and turns
 * such a line back into a record. Both senders build one object and pass it to line(), which
 * writes it whole to the descriptor. The key names written by progress() and radioDone() are the
 * ones parseReport looks up, so a change on one side needs the same change on the other.
 */
#include "ctl/report_pipe.h"

#include "ctl/json.h"
#include "platform/children.h"

#include <nlohmann/json.hpp>

namespace ctl {

void ReportPipe::progress(const ProgressRecord& p) {
    line(jsonLine({{"type", "progress"}, {"phase", p.phase}, {"fraction", p.fraction}, {"left", p.secondsLeft}}));
}

void ReportPipe::radioDone(const RadioRecord& r) {
    line(jsonLine({{"type", "radio"},
                   {"serial", r.serial},
                   {"result", r.result},
                   {"step", r.step},
                   {"part_written", r.partWritten},
                   {"backup", r.backup},
                   {"message", r.message}}));
}

void ReportPipe::line(const std::string& text) {
    // A line is far below PIPE_BUF: the parent never sees half of one.
    (void)platform::writeWhole(fd_, text);
}

Report parseReport(const std::string& line) {
    Report r;
    // With exceptions turned off here, broken JSON comes back as a discarded value, and the caller
    // gets a record of kind bad.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return r;
    auto text = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto number = [&](const char* key, double dflt) {
        auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<double>() : dflt;
    };
    std::string type = text("type");
    if (type == "progress") {
        r.kind = Report::progressLine;
        r.progress.phase = text("phase");
        r.progress.fraction = number("fraction", 0);
        // A missing time becomes -1, the same "not known yet" that ProgressRecord starts with.
        r.progress.secondsLeft = number("left", -1);
    } else if (type == "radio") {
        r.kind = Report::radioLine;
        r.radio.serial = text("serial");
        r.radio.result = text("result");
        r.radio.step = text("step");
        auto it = j.find("part_written");
        // A missing or non-boolean flag counts as false.
        r.radio.partWritten = it != j.end() && it->is_boolean() && it->get<bool>();
        r.radio.backup = text("backup");
        r.radio.message = text("message");
    }
    return r;
}

} // namespace ctl
