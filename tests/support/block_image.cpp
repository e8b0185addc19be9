/*
 * Checks which bits of the memory image a parameter block writes, using one mask byte per image
 * byte. The scanOwned to signalOwned maps supply the masks, writesOnlyOwned tests a format
 * function against one, and copyOwned builds the expected image for a round trip.
 */
#include "support/block_image.h"

#include "core/personality.h"

#include <cstdio>

std::string hexByte(unsigned v) {
    char buf[8];
    // The callers' ~ widens to int and sets the high bits; the mask keeps two digits, so
    // 0xFFFFFF01 prints as 0x01.
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
    return buf;
}

::testing::AssertionResult writesOnlyOwned(const std::function<void(unsigned char*)>& format,
                                           const Ownership& owned) {
    BlockImage zero{}, ones;
    ones.fill(0xFF);
    format(zero.data());
    format(ones.data());
    for (std::size_t i = 0; i < blockImageSize; ++i) {
        unsigned char m = owned.mask[i];
        if (zero[i] & ~m)
            return ::testing::AssertionFailure() << "byte " << i << " gets foreign bits " << hexByte(zero[i] & ~m)
                                                 << " over 0x00";
        if ((ones[i] | m) != 0xFF)
            return ::testing::AssertionFailure() << "byte " << i << " loses foreign bits " << hexByte(~ones[i] & ~m)
                                                 << " over 0xFF";
        // Catches a format that only ORs: setting 0x02 in a field of mask 0x06 gives 0x02 over
        // zeros but 0x06 over ones.
        if ((zero[i] & m) != (ones[i] & m))
            return ::testing::AssertionFailure() << "byte " << i << " depends on the background: "
                                                 << hexByte(zero[i]) << " over 0x00, " << hexByte(ones[i])
                                                 << " over 0xFF";
    }
    return ::testing::AssertionSuccess();
}

BlockImage randomImage(std::mt19937& rng) {
    BlockImage img;
    for (auto& b : img) b = (unsigned char)rng();
    return img;
}

void copyOwned(const BlockImage& from, BlockImage& to, const Ownership& owned) {
    for (std::size_t i = 0; i < blockImageSize; ++i)
        to[i] = (unsigned char)((to[i] & ~owned.mask[i]) | (from[i] & owned.mask[i]));
}

// Blocks share bytes but not bits: byte 94 is split into 0x3F here, 0x40 for misc and 0x80 for
// front. A bit moved between blocks must change both masks. The ranges given to bytes() include
// both ends.
Ownership scanOwned() {
    return Ownership().bytes(60, 61).bits(94, 0x3F).bits(95, 0xFF).bits(112, 0x18).bits(113, 0x0E);
}
Ownership frontOwned() {
    return Ownership().bits(94, 0x80).bytes(98, 105).bits(106, 0xF0).bits(107, 0xFF).bits(109, 0x0C)
        .bits(112, 0x07).bits(114, 0x20);
}
Ownership miscOwned() {
    return Ownership().bits(94, 0x40).bytes(96, 97).bits(108, 0x02).bits(109, 0xD3).bits(112, 0xE0)
        .bits(113, 0x10).bits(114, 0xC0).bytes(115, 117).bytes(512, 519);
}
Ownership mktOwned() { return Ownership().bytes(118, 119); }
Ownership optionOwned() { return Ownership().bytes(27, 29); }
Ownership emergenOwned() { return Ownership().bits(109, 0x20).bytes(110, 111).bits(113, 0xC0); }
Ownership signalOwned() { return Ownership().bits(108, 0x01).bits(113, 0x01).bits(114, 0x1F).bytes(256, 373); }
