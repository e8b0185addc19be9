/*
 * Checks that bit vectors of fixed and of variable size agree on layout: bit n sits in byte n / 8
 * with weight 1 << (n % 8). The fixed kinds wrap an index at their size, while the variable kind
 * refuses it. Copies between kinds stop at the shorter side when the target is fixed.
 */
#include "tui/bitvec.h"

#include <gtest/gtest.h>

TEST(BitVec, FixedSizesWrapTheIndex) {
    zBitVec16 v16(0x8001);
    EXPECT_EQ(v16.size(), 16u);
    EXPECT_EQ(v16.test(0), 1);
    EXPECT_EQ(v16.member(15), 1);
    EXPECT_EQ(v16.member(1), 0);
    EXPECT_EQ(v16.set(17), 0);   // bit 17 is bit 1
    EXPECT_EQ(v16.member(1), 1);
    EXPECT_EQ(v16.bits()[0], 0x03);
    EXPECT_EQ(v16.bits()[1], 0x80);
    v16.reset(16);
    EXPECT_EQ(v16.member(0), 0);

    zBitVec32 v32(0x80000000ul);
    EXPECT_EQ(v32.size(), 32u);
    EXPECT_EQ(v32.member(31), 1);
    v32.set(33);
    EXPECT_EQ(v32.member(1), 1);
    EXPECT_EQ(v32.bits()[3], 0x80);
}

TEST(BitVec, VariableSizeRoundsUpAndRefusesIndexesPastTheEnd) {
    // The size is n / 8 + 1 whole bytes, so bit n itself still fits: 16 gives 3 bytes, 24 bits.
    // Index 24 is then the first one refused, with code 20.
    struct { unsigned n, size; } sizes[] = {{200, 208}, {16, 24}, {0, 8}, {7, 8}, {8, 16}};
    for (auto s : sizes) EXPECT_EQ(zBitVecX(s.n).size(), s.size) << s.n;
    zBitVecX v(16);
    EXPECT_EQ(v.set(24), 20);
    EXPECT_EQ(v.reset(24), 20);
    EXPECT_EQ(v.member(24), 0);
    EXPECT_EQ(v.set(23), 0);
    EXPECT_EQ(v.member(23), 1);
    EXPECT_EQ(v.bits()[2], 0x80);
    for (unsigned i = 0; i < 23; ++i) EXPECT_EQ(v.member(i), 0) << i;
}

TEST(BitVec, CopiesBetweenKinds) {
    zBitVecX big(200);
    big.set(0);
    big.set(9);
    big.set(20);
    big.set(199);

    zBitVec16 v16(big);   // first two bytes
    EXPECT_EQ(v16.member(0), 1);
    EXPECT_EQ(v16.member(9), 1);
    EXPECT_EQ(v16.member(4), 0);

    zBitVec32 v32(0xFFFFFFFFul);
    v32 = v16;   // cleared, then the 2 bytes a 16-bit vector has
    EXPECT_EQ(v32.member(9), 1);
    EXPECT_EQ(v32.member(20), 0);
    v32 = big;
    EXPECT_EQ(v32.member(20), 1);

    zBitVecX copy(big);
    EXPECT_EQ(copy.size(), 208u);
    EXPECT_EQ(copy.member(199), 1);
    zBitVecX small(4);
    small = v16;   // takes the source's size
    EXPECT_EQ(small.size(), 16u);
    EXPECT_EQ(small.member(9), 1);
    // Self-assignment must not release or clear the bits before they are copied.
    small = small;
    EXPECT_EQ(small.member(9), 1);

    zBitVecX tiny(3);   // one byte: a 16-bit copy reads no further
    tiny.set(2);
    zBitVec16 fromTiny(tiny);
    EXPECT_EQ(fromTiny.member(2), 1);
    EXPECT_EQ(fromTiny.bits()[1], 0);
    EXPECT_EQ(zBitVec::err, 0);
}
