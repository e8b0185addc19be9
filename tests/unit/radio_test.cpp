/*
 * Checks the byte-level round trip between a radio image and the workspace objects: extract fills
 * the objects from an image, and format writes them back over one. Seeded noise serves as the old
 * content, so a byte that format skips still shows its random value, and carried tells which bytes
 * must keep it. The tests go from kept and cleared bytes to full round trips, image to objects to
 * image and the reverse.
 */
#include "support/screens_fixture.h"
#include "core/personality.h"

#include "core/channel.h"
#include "core/hardware.h"
#include "core/misc.h"
#include "core/option.h"
#include "core/scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Image = std::vector<unsigned char>;

Image noise(unsigned seed) {
    std::mt19937 gen(seed);
    Image img(imageSize);
    // The standard fixes the mt19937 sequence, so a seed gives the same bytes on every platform;
    // the cast keeps the low eight bits.
    for (auto& b : img) b = (unsigned char)gen();
    return img;
}

// Google Test builds a new fixture object for each test, so FreshScreens is constructed anew each
// time.
class RadioTest : public ::testing::Test, public FreshScreens {
protected:
};

bool carried(std::size_t i) {
    // Bytes format neither clears nor writes.
    static const unsigned hw[] = {128, 166, 170, 174, 178, 182, 186, 190, 194, 197, 198, 199,
                                  200, 201, 202, 203, 204, 205, 206, 247};
    if (i < 26 || (i >= 600 && i < 768) || i >= 7168) return true;
    if (i >= 122 && i < 256) {
        // The table holds the exceptions within 122 to 255: 166 is listed and gives false, 167 is
        // not and gives true.
        for (unsigned o : hw)
            if (o == i) return false;
        return true; // the upper nibbles of 165, 169, ... are checked apart
    }
    return false;
}

TEST_F(RadioTest, FormatKeepsCarriedBytesAndClearsTheRest) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Image img = noise(seed), before = img;
        ws.extract(img.data());
        ws.format(img.data());
        for (std::size_t i = 0; i < imageSize; ++i) {
            if (carried(i)) {
                // Only the high nibble must survive in these bytes: 169 is one, since (169 - 165)
                // % 4 is 0, while 167 is compared whole.
                if (i >= 165 && i <= 193 && (i - 165) % 4 == 0)
                    EXPECT_EQ(img[i] & 0xF0, before[i] & 0xF0) << i;
                else
                    EXPECT_EQ(img[i], before[i]) << i;
            }
        }
        for (std::size_t i : {26u, 93u, 120u, 121u, 409u})
            EXPECT_EQ(img[i], 0) << i;
        for (std::size_t i = 374; i <= 383; ++i) EXPECT_EQ(img[i], 0) << i;
        for (std::size_t i = 435; i <= 511; ++i) EXPECT_EQ(img[i], 0) << i;
    }
}

// Nothing is extracted first, so the same objects go over two different noises, and a stretch left
// unwritten would show as a difference. Bytes 122 to 255 are left out because many of them are
// carried.
TEST_F(RadioTest, ClearedRegionsDependOnTheObjectsOnly) {
    Image a = noise(7), b = noise(8);
    ws.format(a.data());
    ws.format(b.data());
    auto same = [&](std::size_t lo, std::size_t hi) {
        for (std::size_t i = lo; i <= hi; ++i) EXPECT_EQ(a[i], b[i]) << i;
    };
    same(26, 121);
    same(256, 511);
    same(768, 7167);
}

TEST_F(RadioTest, ReadWriteReproducesWrittenImages) {
    for (unsigned seed = 10; seed < 60; ++seed) {
        Image img = noise(seed);
        ws.extract(img.data());
        // As the screens leave it: band data of the band, frequencies
        // checked into it. (A frequency whose synthesizer word is all zero,
        // such as transmit 491.52 MHz, reads back as none; random ones
        // practically never are.)
        ws.setBandDefaults(ws.hardware.band);
        for (Channel& c : ws.channels.channel) {
            int rx = ws.hardware.checkFreq(&c.rxFreq), tx = ws.hardware.checkFreq(&c.txFreq);
            // The check results go into bits 6-7 (receive) and 4-5 (transmit), and the low nibble
            // stays: 1 and 1 over 0x03 give 0x53.
            c.stepBits = (uint8_t)((rx << 6) | (tx << 4) | (c.stepBits & 0x0F));
        }
        ws.format(img.data()); // now an image this program wrote
        // The reference is taken after the first format because raw noise need not survive a round
        // trip.
        Image written = img;
        ws.extract(img.data());
        ws.format(img.data());
        for (std::size_t i = 0; i < imageSize; ++i) ASSERT_EQ(img[i], written[i]) << "seed " << seed << " byte " << i;
    }
}

TEST_F(RadioTest, FormatThenExtractReproducesObjects) {
    ws.hardware.band = 1;
    ws.setBandDefaults(1);
    ws.hardware.stepSet = 0;
    ws.hardware.sqDelay = 12;
    ws.option.subCpu = cpuTrunk;
    ws.channels.groupSize[0] = 150;
    ws.channels.groupSize[4] = 50;
    ws.channels.groupFlags[4] = groupVts;
    ws.channels.groupPriority[4] = 170;
    Channel& c = ws.channels.channel[160];
    c.rxFreq = 451.5;
    c.txFreq = 456.5;
    c.stepBits = 0x50;
    c.subAudio = subDcs;
    c.encTone = 0x80 | 17;
    c.decTone = 106;
    c.signalBits = 0xFA; // ANI, both tones present, code 10
    c.dcsTuning = 0x42;
    c.status = 0x21;
    // Copies eight characters and no terminator; EXPECT_STREQ below needs a zero byte after them.
    std::memcpy(c.tag, "TAXI 7  ", 8);
    Channels want = ws.channels;
    Image img(imageSize);
    ws.format(img.data());

    // Starting from a new workspace means the values checked below must come from the image.
    ws = Workspace{};
    ws.extract(img.data());
    EXPECT_EQ(ws.hardware.band, 1);
    // Never set by this test: 150 + 50 channels make the 200.
    EXPECT_EQ(ws.channels.totalChans, 200);
    EXPECT_EQ(ws.channels.groupSize[4], 50);
    EXPECT_EQ(ws.channels.groupFlags[4], groupVts);
    EXPECT_EQ(ws.channels.groupPriority[4], 170);
    // Channels left at their defaults are compared too, so a value landing in the wrong channel
    // shows.
    for (int n = 0; n < maxChans; ++n) {
        const Channel &g = ws.channels.channel[n], &w = want.channel[n];
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(g.rxFreq, w.rxFreq);
        EXPECT_DOUBLE_EQ(g.txFreq, w.txFreq);
        EXPECT_EQ(g.stepBits, w.stepBits);
        EXPECT_EQ(g.signalBits, w.signalBits);
        EXPECT_EQ(g.encTone, w.encTone);
        EXPECT_EQ(g.decTone, w.decTone);
        EXPECT_EQ(g.subAudio, w.subAudio);
        EXPECT_EQ(g.dcsTuning, w.dcsTuning);
        EXPECT_EQ(g.status, w.status);
        EXPECT_STREQ(g.tag, w.tag);
    }
}

TEST_F(RadioTest, HomeGroupByteIsTheScanBlocks) {
    Image img(imageSize);
    ws.channels.groupSize[0] = 100;
    ws.channels.groupSize[1] = 100;
    ws.scan.homeChannel = 150;
    ws.format(img.data());
    // A zeroed image that only the scan block formats gives the expected byte, whatever the other
    // blocks write in the full one.
    Image alone(imageSize);
    ws.scan.format(alone.data(), ws.channels);
    EXPECT_EQ(img[61], alone[61]);
}

} // namespace
