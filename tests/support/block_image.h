// Checks of a parameter block's place in the memory image: which bits it
// owns, and that its format writes those and nothing else.
#pragma once
#include "core/workspace.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <random>
#include <string>

constexpr std::size_t blockImageSize = 7296;
using BlockImage = std::array<unsigned char, blockImageSize>;

// The bits of the image that one block owns, as a mask per byte.
struct Ownership {
    BlockImage mask{};
    Ownership& bits(unsigned offset, unsigned char m) {
        mask[offset] |= m;
        return *this;
    }
    Ownership& bytes(unsigned from, unsigned to) {
        for (unsigned i = from; i <= to; ++i) mask[i] = 0xFF;
        return *this;
    }
};

// Formats over a background of all 0x00 and of all 0xFF: every bit outside
// the owned ones must keep its background, and every owned bit must come
// out the same over both (the block sets it, rather than ORing into it).
::testing::AssertionResult writesOnlyOwned(const std::function<void(unsigned char*)>& format,
                                           const Ownership& owned);

// An image of random bytes from a fixed seed.
BlockImage randomImage(std::mt19937& rng);

// Copies `from`'s owned bits into `to`.
void copyOwned(const BlockImage& from, BlockImage& to, const Ownership& owned);

// "0x1F" for a byte in a failure message.
std::string hexByte(unsigned v);

// A block's extract and format, given the other blocks it depends on from
// personality p.
inline void extractBlock(const Personality& p, ScanParams& b, const unsigned char* img) { b.extract(img, p.channels); }
inline void formatBlock(const Personality& p, ScanParams& b, unsigned char* img) { b.format(img, p.channels); }
inline void extractBlock(const Personality& p, SignalParams& b, const unsigned char* img) { b.extract(img, p.option); }
inline void formatBlock(const Personality& p, SignalParams& b, unsigned char* img) { b.format(img, p.option); }
inline void formatBlock(const Personality& p, FrontParams& b, unsigned char* img) {
    b.format(img, FrontParams::accAllowed(p.option, p.misc));
}
inline void formatBlock(const Personality& p, MiscParams& b, unsigned char* img) { b.format(img, p.option); }
template <class Block> void extractBlock(const Personality&, Block& b, const unsigned char* img) { b.extract(img); }
template <class Block> void formatBlock(const Personality&, Block& b, unsigned char* img) { b.format(img); }

// Extracts a block from src and formats it over a cleared image: its owned
// bits must come back as they were read, and reading them again must give
// the same object.
template <class Block>
::testing::AssertionResult survivesExtractAndFormat(const Personality& p, const BlockImage& src, const Ownership& owned) {
    Block block;
    extractBlock(p, block, src.data());
    BlockImage out{}, expect{};
    formatBlock(p, block, out.data());
    copyOwned(src, expect, owned);
    for (std::size_t i = 0; i < blockImageSize; ++i)
        if (out[i] != expect[i])
            return ::testing::AssertionFailure() << "byte " << i << " read as " << hexByte(expect[i])
                                                 << ", written as " << hexByte(out[i]);
    Block back;
    extractBlock(p, back, out.data());
    if (!(back == block)) return ::testing::AssertionFailure() << "the written image reads as another object";
    return ::testing::AssertionSuccess();
}

// The bits each block owns, from the image's region map.
Ownership scanOwned();
Ownership frontOwned();
Ownership miscOwned();
Ownership mktOwned();
Ownership optionOwned();
Ownership emergenOwned();
Ownership signalOwned();
