/*
 * Thins out tones by remembering the last ring.
 */
#include "platform/speaker.h"

#include "platform/backend.h"

namespace platform {

bool Bell::due(uint64_t nowMs) {
    if (!soundEnabled()) return false;
    // Suppressed tones leave last unchanged, so a long burst rings again.
    if (rung && nowMs < last + BellGapMs) return false;
    rung = true;
    last = nowMs;
    return true;
}

} // namespace platform
