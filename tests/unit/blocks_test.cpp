// The parameter blocks share image bytes bit by bit; no bit may belong to
// two of them.
#include "support/block_image.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockOwnership, NoBitBelongsToTwoBlocks) {
    struct Named {
        const char* name;
        Ownership owned;
    } blocks[] = {
        {"scan", scanOwned()},     {"front", frontOwned()},   {"misc", miscOwned()},
        {"mkt", mktOwned()},       {"option", optionOwned()}, {"emergen", emergenOwned()},
        {"signal", signalOwned()},
    };
    for (const Named& a : blocks)
        for (const Named& b : blocks) {
            if (&a == &b) continue;
            for (std::size_t i = 0; i < blockImageSize; ++i)
                EXPECT_EQ(a.owned.mask[i] & b.owned.mask[i], 0) << a.name << " and " << b.name << " at byte " << i;
        }
    // Together the blocks own these shared bytes completely, but for bit 5
    // of byte 113 and the high bits of byte 108.
    const struct {
        unsigned at, mask;
    } shared[] = {{94, 0xFF}, {108, 0x03}, {109, 0xFF}, {112, 0xFF}, {113, 0xDF}, {114, 0xFF}};
    for (const auto& s : shared) {
        unsigned all = 0;
        for (const Named& n : blocks) all |= n.owned.mask[s.at];
        EXPECT_EQ(all, s.mask) << "byte " << s.at;
    }
}

} // namespace
