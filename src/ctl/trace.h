// The --trace file: every byte on the line, one line each with the
// microseconds since the command started, its direction (sent, echo,
// recv), the byte in hexadecimal, the protocol step and, in a frame, the
// block the frame carries ("[block 12]").
//
// The file is made when the command starts, the way a save makes it (never
// through another user's link, at any part of its path), but it takes its
// name only with the first byte on the line: a line that never opened
// leaves no file and an earlier trace as it was. From then on it is
// written as it goes: each step's lines (a whole frame with its block)
// when the step ends, so that a transfer that hangs or is killed leaves
// every frame before on disk.
#pragma once
#include "core/transfer.h"
#include "platform/files.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace ctl {

class Trace {
public:
    // False when the file cannot be made; why() tells.
    bool open(const std::string& name);
    void onByte(core::ByteDir dir, uint8_t b, const char* step);
    // Writes what is left and closes the file: false when any of it could
    // not be written (nothing written because no byte came is no fault).
    bool close();
    // Why open() or close() failed, for "Problem writing to file NAME: ...".
    std::string why() const;

private:
    struct Pending {
        long long us;
        core::ByteDir dir;
        uint8_t byte;
    };
    void endStep();
    void emit();

    platform::SafeWriter out_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::string step_;
    Pending pending_[64];
    int held_ = 0;       // lines of the step not yet written
    int counted_ = 0;    // bytes of the step not echoes
    bool marked_ = false;   // a frame mark (0x82) opened the step
    int block_ = -1;     // the block of the frame, once its number came
    bool placed_ = false, failed_ = false;
};

} // namespace ctl
