#include "core/plan.h"

#include "core/freqentry.h"

#include <cstring>

namespace core {

Personality planFor(const unsigned char* radio, const Personality& plan) {
    Personality out = plan;
    // Formatting writes exactly the bits the blocks own and keeps the rest
    // of the image it is given: over the radio's own image, everything no
    // block owns stays the radio's.
    std::memcpy(out.image, radio, imageSize);
    out.formatImage();
    // Read back, the channel table holds the radio's fine-tuning table.
    out.extractImage();
    retune(out.channels, out.channels);
    out.formatImage();
    // What the radio holds is what that image reads as, on its own: no
    // value the image does not carry (a fine-tuning byte a channel keeps
    // for DCS only) comes along from the plan; the split does.
    Personality held;
    std::memcpy(held.image, out.image, imageSize);
    held.extractImage();
    held.misc.defaultSplit = plan.misc.defaultSplit;
    return held;
}

} // namespace core
