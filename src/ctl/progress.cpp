#include "ctl/progress.h"

#include "platform/stopsignals.h"

namespace ctl {

Progress::Progress(FILE* err, bool terminal, bool quiet, int waitSeconds, Trace* trace)
    : err_(err), terminal_(terminal), quiet_(quiet), waitSeconds_(waitSeconds), trace_(trace) {}

void Progress::begin(const char* what) {
    what_ = what;
    prompting_ = timedOut_ = blocksStarted_ = barShown_ = false;
    lastTenth_ = -1;
    roundBlock_ = refused_ = -1;
    rounds_ = 0;
}

void Progress::end() {
    if (barShown_) std::fputc('\n', err_);
    barShown_ = false;
    prompting_ = false;
}

void Progress::prompt(core::TransferPrompt p) {
    switch (p) {
    case core::TransferPrompt::PowerCycle:
        if (!prompting_) {
            std::fprintf(err_, "Switch radio OFF, then back ON to start uploading (waiting %d s)\n", waitSeconds_);
            std::fflush(err_);
        }
        prompting_ = true;
        promptAt_ = Clock::now();
        break;
    case core::TransferPrompt::PowerCycleDone:
    case core::TransferPrompt::Wait: prompting_ = false; break;
    case core::TransferPrompt::DirectStartUnanswered: break;
    }
}

void Progress::blocksBegin(int first) {
    prompting_ = false;
    if (first == roundBlock_) ++rounds_;
    else roundBlock_ = first, rounds_ = 1;
    if (rounds_ > maxRefusals) refused_ = first;
    if (!blocksStarted_) blocksAt_ = Clock::now();
    blocksStarted_ = true;
}

void Progress::progress(int block, int blocks) {
    if (quiet_ || blocks <= 0) return;
    int done = block + 1;
    int percent = done * 100 / blocks;
    if (terminal_) {
        double spent = std::chrono::duration<double>(Clock::now() - blocksAt_).count();
        double left = done > 0 ? spent * (blocks - done) / done : 0.0;
        constexpr int width = 30;
        std::string bar(std::size_t(done * width / blocks), '#');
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

bool Progress::cancelRequested() {
    if (platform::stopRequested() || refused_ >= 0) return true;
    if (prompting_ && Clock::now() - promptAt_ >= std::chrono::seconds(waitSeconds_)) {
        timedOut_ = true;
        return true;
    }
    return false;
}

void Progress::onByte(core::ByteDir dir, uint8_t b, const char* step) {
    if (trace_) trace_->onByte(dir, b, step);
}

} // namespace ctl
