// How a transfer looks on standard error: the power-on prompt with its time
// limit, progress (a bar with percent and time left on a terminal, a line
// for every tenth otherwise); every byte on the line goes to the trace.
#pragma once
#include "core/transfer.h"
#include "ctl/trace.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace ctl {

// How many rounds a write gives a block the radio refuses (NAK) before it
// ends; the protocol alone would go on for ever.
constexpr int maxRefusals = 10;

class Progress : public core::TransferObserver {
public:
    // err: where progress goes; terminal: whether it is one; quiet: only
    // the prompt; waitSeconds: how long the power-on prompt waits;
    // trace: where every byte is noted, or null.
    Progress(FILE* err, bool terminal, bool quiet, int waitSeconds, Trace* trace);

    // A new transfer: what it is doing ("reading", "writing", "verifying").
    void begin(const char* what);
    // The transfer ended: the bar's line is finished.
    void end();

    void prompt(core::TransferPrompt p) override;
    void blocksBegin(int first) override;
    void progress(int block, int blocks) override;
    bool cancelRequested() override;
    void onByte(core::ByteDir dir, uint8_t b, const char* step) override;

    // Why a transfer was cancelled.
    bool timedOut() const { return timedOut_; }
    // The block the radio refused again and again (NAK), or -1.
    int refusedBlock() const { return refused_; }
    // Blocks began arriving at the radio (a write may have changed it).
    bool blocksStarted() const { return blocksStarted_; }

private:
    using Clock = std::chrono::steady_clock;
    FILE* err_;
    bool terminal_, quiet_;
    int waitSeconds_;
    Trace* trace_;
    const char* what_ = "";
    Clock::time_point blocksAt_{}, promptAt_{};
    bool prompting_ = false, timedOut_ = false, blocksStarted_ = false, barShown_ = false;
    int lastTenth_ = -1;
    int roundBlock_ = -1, rounds_ = 0, refused_ = -1;
};

} // namespace ctl
