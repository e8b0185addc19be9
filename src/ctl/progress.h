// How a transfer looks on standard error: the power-on prompt with the
// time it waits, progress (a bar with percent and time left on a terminal,
// a line for every tenth otherwise), and a trace of every byte on the line.
#pragma once
#include "core/transfer.h"
#include "ctl/trace.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace ctl {

class ReportPipe;

class Progress : public core::TransferObserver {
public:
    // err: where progress goes; terminal: whether it is one; quiet: only
    // the prompt; waitSeconds: how long the power-on prompt waits (for its
    // words: the transfer's policy keeps the time); trace: where every
    // byte is noted, or null.
    Progress(FILE* err, bool terminal, bool quiet, int waitSeconds, Trace* trace);

    // The transfers that follow are one radio's write: its backup read
    // (when `backup`), the write and its read-back (when `verify`). The bar
    // then runs once over all of them, with the time left for the radio.
    void radio(bool backup, bool verify);
    // The power-on prompt waits for as long as it takes (a fleet's port
    // waiting for its next radio).
    void waitWithoutLimit() { waitSeconds_ = 0; }
    // How long the power-on prompt waits, in seconds; 0 without a limit.
    int waitSeconds() const { return waitSeconds_; }
    // Progress goes to a fleet's parent instead of err.
    void reportTo(ReportPipe* pipe) { pipe_ = pipe; }

    // A new transfer: what it is doing ("reading", "writing", "verifying").
    void begin(const char* what);
    // The transfer ended: the bar's line is finished.
    void end();

    void prompt(core::TransferPrompt p) override;
    void blocksBegin(int first) override;
    void progress(int block, int blocks) override;
    // A stop signal ends the transfer.
    bool cancelRequested() override;
    void onByte(core::ByteDir dir, uint8_t b, const char* step) override;

    // Blocks began arriving at the radio (a write may have changed it).
    bool blocksStarted() const { return blocksStarted_; }

private:
    using Clock = std::chrono::steady_clock;
    FILE* err_;
    bool terminal_, quiet_;
    int waitSeconds_;
    Trace* trace_;
    const char* what_ = "";
    Clock::time_point blocksAt_{};
    bool prompting_ = false, blocksStarted_ = false, barShown_ = false;
    int lastTenth_ = -1;
    std::vector<const char*> phases_;   // the radio's transfers, or empty for one transfer
    int phase_ = 0;                      // the one running
    ReportPipe* pipe_ = nullptr;
};

} // namespace ctl
