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
    out.extractImage();
    return out;
}

} // namespace core
