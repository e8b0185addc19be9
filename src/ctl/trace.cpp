#include "ctl/trace.h"

#include "ctl/output.h"

#include <algorithm>
#include <cstdio>

namespace ctl {

namespace {

// The byte that marks a frame: a frame's block number follows it. The radio's
// frames start with it, the PC's carry it after their header byte.
constexpr uint8_t frameMark = 0x82;

} // namespace

bool Trace::open(const std::string& name) {
    failed_ = !out_.open(name);
    return !failed_;
}

void Trace::onByte(core::ByteDir dir, uint8_t b, const char* step) {
    if (failed_) return;
    if (!placed_) {
        placed_ = true;
        if (!out_.placeNow()) {
            failed_ = true;
            return;
        }
    }
    if (!step) step = "";
    if (step_ != step) {
        endStep();
        step_ = step;
    }
    long long us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
    if (held_ == int(sizeof pending_ / sizeof pending_[0])) emit();
    pending_[held_++] = {us, dir, b};
    if (dir == core::ByteDir::Echo) return;
    // A frame is known by its mark among the step's first two bytes; the
    // byte after the mark is its block.
    if (marked_ && block_ < 0) block_ = b;
    else if (!marked_ && counted_ < 2 && b == frameMark) marked_ = true;
    ++counted_;
}

// Lines are held while it is not yet known whether they belong to a frame
// and to which block.
void Trace::emit() {
    if (held_ == 0) return;
    static const char* const dirs[] = {"sent", "echo", "recv"};
    std::string text;
    for (int i = 0; i < held_; ++i) {
        const Pending& p = pending_[i];
        char line[128];
        int n = std::snprintf(line, sizeof line, "%12lld %s %02X %s", p.us, dirs[int(p.dir)], p.byte, step_.c_str());
        if (n < 0) continue;
        text.append(line, std::min<std::size_t>(std::size_t(n), sizeof line - 1));
        if (block_ >= 0) text += " [block " + std::to_string(block_) + "]";
        text += '\n';
    }
    held_ = 0;
    if (out_.write(text.data(), text.size()) != text.size()) failed_ = true;
}

void Trace::endStep() {
    emit();
    counted_ = 0;
    marked_ = false;
    block_ = -1;
}

bool Trace::close() {
    if (!placed_) return !failed_;   // no byte came: no file, no fault
    if (!failed_) endStep();
    if (!out_.commit()) failed_ = true;
    return !failed_;
}

std::string Trace::why() const { return whyNot(out_); }

} // namespace ctl
