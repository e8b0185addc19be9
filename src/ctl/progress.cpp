#include "ctl/progress.h"

#include "ctl/report_pipe.h"
#include "platform/stopsignals.h"

#include <cstring>

namespace ctl {

namespace {

// What each transfer takes at the line rate, in seconds: the weights of a
// radio's phases and the time left for those still to come.
double nominalSeconds(const char* what) { return std::strcmp(what, "writing") == 0 ? 30.0 : 12.0; }

// The width of the bar's line, for wiping it between phases.
constexpr int barLine = 60;

} // namespace

Progress::Progress(FILE* err, bool terminal, bool quiet, int waitSeconds, Trace* trace)
    : err_(err), terminal_(terminal), quiet_(quiet), waitSeconds_(waitSeconds), trace_(trace) {}

void Progress::radio(bool backup, bool verify) {
    phases_.clear();
    if (backup) phases_.push_back("reading");
    phases_.push_back("writing");
    if (verify) phases_.push_back("verifying");
    phase_ = -1;
}

void Progress::begin(const char* what) {
    what_ = what;
    if (!phases_.empty()) {
        // The radio's next phase (by name: a write without its backup read
        // skips one).
        for (int i = phase_ + 1; i < int(phases_.size()); ++i)
            if (std::strcmp(phases_[i], what) == 0) {
                phase_ = i;
                break;
            }
    }
    prompting_ = blocksStarted_ = barShown_ = false;
    lastTenth_ = -1;
}

void Progress::end() {
    bool last = phases_.empty() || phase_ + 1 >= int(phases_.size());
    // Between a radio's phases the bar's line is wiped, for the messages
    // in between; it comes back with the next phase.
    if (barShown_ && last) std::fputc('\n', err_);
    else if (barShown_) std::fprintf(err_, "\r%*s\r", barLine, "");
    if (last) phases_.clear();
    barShown_ = false;
    prompting_ = false;
}

void Progress::prompt(core::TransferPrompt p) {
    switch (p) {
    case core::TransferPrompt::PowerCycle:
        if (!prompting_) {
            if (waitSeconds_ > 0)
                std::fprintf(err_, "%s %s (waiting %d s)\n", core::powerOnPrompt[0], core::powerOnPrompt[1], waitSeconds_);
            else
                std::fprintf(err_, "%s %s (waiting for the radio)\n", core::powerOnPrompt[0], core::powerOnPrompt[1]);
            std::fflush(err_);
        }
        prompting_ = true;
        break;
    case core::TransferPrompt::PowerCycleDone:
    case core::TransferPrompt::Wait: prompting_ = false; break;
    case core::TransferPrompt::DirectStartUnanswered: break;
    }
}

void Progress::blocksBegin(int) {
    prompting_ = false;
    if (!blocksStarted_) blocksAt_ = Clock::now();
    blocksStarted_ = true;
}

void Progress::progress(int block, int blocks) {
    if (blocks <= 0 || (quiet_ && !pipe_)) return;
    int done = block + 1;
    double spent = std::chrono::duration<double>(Clock::now() - blocksAt_).count();
    double left = done > 0 ? spent * (blocks - done) / done : 0.0;
    double fraction = double(done) / blocks;
    if (!phases_.empty() && phase_ >= 0) {
        // The whole radio: the phases weighed by their time on the line,
        // those to come at the pace of this one.
        double total = 0, before = 0, after = 0;
        for (int i = 0; i < int(phases_.size()); ++i) {
            double w = nominalSeconds(phases_[i]);
            total += w;
            if (i < phase_) before += w;
            if (i > phase_) after += w;
        }
        double w = nominalSeconds(phases_[phase_]);
        double pace = done > 0 ? spent * blocks / done / w : 1.0;
        fraction = (before + w * fraction) / total;
        left += after * pace;
    }
    if (pipe_) {
        const char* phase = std::strcmp(what_, "reading") == 0 ? (phases_.size() > 1 ? "backup" : "read")
                            : std::strcmp(what_, "writing") == 0 ? "write"
                                                                 : "verify";
        pipe_->progress({phase, fraction, left});
        return;
    }
    int percent = int(fraction * 100);
    if (terminal_) {
        constexpr int width = 30;
        std::string bar(std::size_t(fraction * width), '#');
        bar.resize(width, '.');
        std::fprintf(err_, "\r%-9s [%s] %3d%%  %2d:%02d left ", what_, bar.c_str(), percent, int(left) / 60,
                     int(left) % 60);
        barShown_ = true;
    } else {
        int tenth = done * 10 / blocks;
        if (tenth == lastTenth_) return;
        lastTenth_ = tenth;
        if (tenth == 0) return;
        std::fprintf(err_, "%s: %d%%\n", what_, tenth * 10);
    }
    std::fflush(err_);
}

bool Progress::cancelRequested() { return platform::stopRequested(); }

void Progress::onByte(core::ByteDir dir, uint8_t b, const char* step) {
    if (trace_) trace_->onByte(dir, b, step);
}

} // namespace ctl
