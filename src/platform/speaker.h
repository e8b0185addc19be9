// The PC speaker on a terminal: its bell. The radio link's error chirp is a
// burst of short tones; one bell stands for a burst, so the bell sounds at
// most once per BellGapMs.
#pragma once
#include <cstdint>

namespace platform {

class Bell {
public:
    static constexpr int BellGapMs = 150;
    // True when a tone at nowMs should ring the bell (the speaker is on and
    // the last bell is far enough back).
    bool due(uint64_t nowMs);

private:
    bool rung = false;
    uint64_t last = 0;
};

} // namespace platform
