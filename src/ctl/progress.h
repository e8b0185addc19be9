// How a transfer looks on standard error: the power-on prompt with its time
// limit, progress (a bar with percent and time left on a terminal, a line
// for every tenth otherwise), and a trace of every byte on the line.
#pragma once
#include "core/transfer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace ctl {

class ReportPipe;

// How many rounds a write gives a block the radio refuses (NAK) before it
// ends; the protocol alone would go on for ever.
constexpr int maxRefusals = 10;

class Progress : public core::TransferObserver {
public:
    // err: where progress goes; terminal: whether it is one; quiet: only
    // the prompt; waitSeconds: how long the power-on prompt waits;
    // trace: where every byte is noted, or null.
    Progress(FILE* err, bool terminal, bool quiet, int waitSeconds, std::string* trace);

    // The transfers that follow are one radio's write: its backup read
    // (when `backup`), the write and its read-back (when `verify`). The bar
    // then runs once over all of them, with the time left for the radio.
    void radio(bool backup, bool verify);
    // The power-on prompt waits for as long as it takes (a fleet's port
    // waiting for its next radio).
    void waitWithoutLimit() { waitSeconds_ = 0; }
    // Progress goes to a fleet's parent instead of err.
    void reportTo(ReportPipe* pipe) { pipe_ = pipe; }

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
    std::string* trace_;
    const char* what_ = "";
    Clock::time_point start_ = Clock::now(), blocksAt_{}, promptAt_{};
    bool prompting_ = false, timedOut_ = false, blocksStarted_ = false, barShown_ = false;
    int lastTenth_ = -1;
    int roundBlock_ = -1, rounds_ = 0, refused_ = -1;
    std::vector<const char*> phases_;   // the radio's transfers, or empty for one transfer
    int phase_ = 0;                      // the one running
    ReportPipe* pipe_ = nullptr;
};

} // namespace ctl
