/*
 * Tests how the emergency settings pack into and out of their bits in a block image. Fixed bytes
 * pin the layout in each direction, while random images with a fixed seed check that extracting
 * and formatting keep the bits given by emergenOwned.
 */
#include "core/emergen.h"

#include "support/block_image.h"

#include <gtest/gtest.h>

namespace {

class EmergenTest : public ::testing::Test {
protected:
    Workspace ws;   // the other blocks a block depends on
    BlockImage img{};
};

TEST_F(EmergenTest, DefaultsFormatAsTheRadioExpects) {
    EmergenParams e;
    e.format(img.data());
    EXPECT_EQ(img[111], 0xB1); // HOME, mute off, LCD and LED on, 20 minutes
    EXPECT_EQ(img[110], 0x11);
    EXPECT_EQ(img[109], 0x20);
    EXPECT_EQ(img[113], 0x40);
}

TEST_F(EmergenTest, WritesOnlyItsOwnBits) {
    EmergenParams e;
    e.emergChannel = 0;
    e.emergTime = 15;
    e.emergKeyHold = 3;
    EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { e.format(p); }, emergenOwned()));
}

TEST_F(EmergenTest, EveryImageValueSurvivesExtractAndFormat) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        BlockImage src = randomImage(rng);
        ASSERT_TRUE(survivesExtractAndFormat<EmergenParams>(ws, src, emergenOwned())) << "round " << round;
    }
}

TEST_F(EmergenTest, FieldsReadFromTheirBits) {
    img[109] = 0xDF; // everything but the microphone bit
    img[110] = 0xA3;
    // This is the default 0xB1 with every bit inverted, so each flag reads opposite to its default
    // and the low four bits give a time of 14.
    img[111] = 0x4E;
    img[113] = 0x80;
    EmergenParams e;
    e.extract(img.data());
    EXPECT_EQ(e.emergMic, 0);
    EXPECT_EQ(e.emergRxTime, 0xA);
    EXPECT_EQ(e.emergTxTime, 3);
    EXPECT_EQ(e.emergChannel, 0);
    EXPECT_EQ(e.afMute, 1);
    EXPECT_EQ(e.emergLcd, 0);
    EXPECT_EQ(e.emergLed, 0);
    EXPECT_EQ(e.emergTime, 0xE);
    // Bit 7 alone counts as 2; the default 0x40 is the 1 below it.
    EXPECT_EQ(e.emergKeyHold, 2);
}

} // namespace
