/*
 * Checks the radio hardware settings: how they are packed into the image and read back, how
 * frequencies are fitted to a step grid, and how a channel frequency becomes a six-byte
 * synthesizer group. The settings live in ws.hardware, and several are stored as derived counts,
 * so extracting can give a rounded value. checkFreq adjusts a frequency and returns a grid code,
 * which encodeSynth and decodeSynth then need along with the band, injection and first IF. The
 * last tests show that a damaged receive word settles after one save.
 */
#include "support/screens_fixture.h"
#include "core/hardware.h"
#include "params/hardware.h"
#include "platform/video.h"
#include "core/misc.h"
#include "core/layout.h"
#include "core/personality.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class HardwareTest : public ::testing::Test, public FreshScreens {
protected:
    void SetUp() override {
        // format leaves bits it does not own as they were, so the image needs a known starting
        // content.
        std::memset(img, 0, sizeof img);
    }
    // Reads a 12-bit count, high byte first, ignoring the upper nibble, which belongs to other
    // data.
    unsigned r(unsigned off) const { return (img[off] & 0x0F) * 256u + img[off + 1]; }
    // Reads a 15-bit count. The top bit is masked off because it carries the injection side.
    unsigned i15(unsigned off) const { return (img[off] & 0x7F) * 256u + img[off + 1]; }
    unsigned char img[imageSize];
};

TEST_F(HardwareTest, ConstructorDefaults) {
    EXPECT_EQ(ws.hardware.band, 0);
    EXPECT_EQ(ws.hardware.stepSet, 0);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 22.05);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 21.6);
    EXPECT_EQ(ws.hardware.injection, 0);
    EXPECT_EQ(ws.hardware.dcsData, 0x10);
    EXPECT_EQ(ws.hardware.scanPllB, 180);
}

TEST_F(HardwareTest, SetDefaultsPerBandAndIgnoresOthers) {
    ws.hardware.band = 1;
    ws.hardware.stepSet = 2;
    ws.hardware.injection = 1;
    ws.setBandDefaults(1);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 44.25);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 14.6);
    EXPECT_EQ(ws.hardware.stepSet, 0);
    EXPECT_EQ(ws.hardware.injection, 0);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 5.0);
    ws.setBandDefaults(0);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 0.0);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, 22.05);
    // An impossible reference serves as a marker: band 2 is unknown, so the call must leave it
    // alone.
    ws.hardware.refFreq = 1.0;
    ws.setBandDefaults(2);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 1.0);
}

// Reference dividers R0..R3, including values whose double product lands
// a hair below the whole count.
TEST_F(HardwareTest, ReferenceDividers) {
    // R0 to R3 are the reference divided by 40, 50, 20 and 10 kHz with the fraction dropped: 16.08
    // MHz over 50 kHz is 321.6, stored as 321.
    struct Case {
        double ref;
        unsigned r0, r1, r2, r3;
    } cases[] = {
        {21.6, 540, 432, 1080, 2160},
        {14.6, 365, 292, 730, 1460},
        {16.08, 402, 321, 804, 1608},
        {21.61, 540, 432, 1080, 2161},
        {12.8, 320, 256, 640, 1280},
    };
    for (const Case& c : cases) {
        ws.hardware.refFreq = c.ref;
        ws.hardware.format(img);
        SCOPED_TRACE(c.ref);
        // Each divider is stored twice, four bytes apart, and both copies must match.
        EXPECT_EQ(r(165), c.r0);
        EXPECT_EQ(r(169), c.r0);
        EXPECT_EQ(r(173), c.r1);
        EXPECT_EQ(r(177), c.r1);
        EXPECT_EQ(r(181), c.r2);
        EXPECT_EQ(r(185), c.r2);
        EXPECT_EQ(r(189), c.r3);
        EXPECT_EQ(r(193), c.r3);
    }
    // A reference off the 20 kHz grid does not survive: 21.61 MHz gives R0 = 540, and 540 times 40
    // kHz is 21.6. R3 still holds 2161, so the value is not taken from there.
    ws.hardware.refFreq = 21.61;
    ws.hardware.format(img);
    ws.hardware.extract(img);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, 21.6);
}

TEST_F(HardwareTest, IfCountsAndBand) {
    // The counts are the first IF in 5 kHz and 6.25 kHz units, fraction dropped: 23.04 MHz gives
    // 4608 and 3686 (from 3686.4). On reading, the band follows from the IF: 4608 (0x1200) already
    // reads as UHF, 4607 as VHF.
    struct Case {
        double firstIf;
        unsigned i0, i1;
        unsigned char b197, b198;
        int band;
    } cases[] = {
        {22.05, 4410, 3528, 0x11, 0x3A, 0},
        {44.25, 8850, 7080, 0x22, 0x92, 1},
        {32.05, 6410, 5128, 0x19, 0x0A, 1},
        {23.04, 4608, 3686, 0x12, 0x00, 1},
        {23.035, 4607, 3685, 0x11, 0xFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstIf);
        ws.hardware.firstIf = c.firstIf;
        // Starts with the wrong band, so a correct one afterwards must come from extract.
        ws.hardware.band = 1 - c.band;
        ws.hardware.format(img);
        EXPECT_EQ(i15(197), c.i0);
        EXPECT_EQ(i15(199), c.i1);
        EXPECT_EQ(img[197], c.b197);
        EXPECT_EQ(img[198], c.b198);
        ws.hardware.extract(img);
        EXPECT_EQ(ws.hardware.band, c.band);
        EXPECT_DOUBLE_EQ(ws.hardware.firstIf, c.i0 * 5.0 / 1000.0);
    }
}

TEST_F(HardwareTest, InjectionBitsAndFixedCounts) {
    ws.hardware.format(img);
    EXPECT_EQ(img[201], 0x22);
    EXPECT_EQ(img[202], 0x74);
    EXPECT_EQ(img[203], 0x44);
    EXPECT_EQ(img[204], 0xE8);
    // High-side injection sets the top bit of all four count words and leaves the counts alone, so
    // 0x22 becomes 0xA2 and 0x44 becomes 0xC4.
    ws.hardware.injection = 1;
    ws.hardware.format(img);
    for (unsigned off : {197u, 199u, 201u, 203u}) EXPECT_TRUE(img[off] & 0x80) << off;
    EXPECT_EQ(img[201], 0xA2);
    EXPECT_EQ(img[202], 0x74);
    EXPECT_EQ(img[203], 0xC4);
    EXPECT_EQ(img[204], 0xE8);
    // Cleared first, so the 1 expected below can only come from the image.
    ws.hardware.injection = 0;
    ws.hardware.extract(img);
    EXPECT_EQ(ws.hardware.injection, 1);
}

TEST_F(HardwareTest, WideReferenceKeepsNeighbouringNibble) {
    img[189] = 0xA0;
    img[193] = 0x50;
    // 4096 is 0x1000, so the stored twelve bits are zero. The thirteenth bit must not spill into
    // the upper nibble, where 0xA0 and 0x50 have to remain.
    ws.hardware.refFreq = 40.96; // R3 = 4096 needs 13 bits
    ws.hardware.format(img);
    EXPECT_EQ(img[189], 0xA0);
    EXPECT_EQ(img[190], 0x00);
    EXPECT_EQ(img[193], 0x50);
}

TEST_F(HardwareTest, SquelchFieldsStayInTheirBits) {
    ws.hardware.dcsData = 0x10; // receive inverted, transmit normal
    // One more than six bits can hold; it is stored as 63 beside the two DCS bits in byte 205.
    ws.hardware.sqRelease = 64; // 320 msec from the screen
    // An attack of 16 does not fit its nibble and is stored as 1, giving 0x1F together with
    // hysteresis 15.
    ws.hardware.noiseAttack = 16;
    ws.hardware.noiseHysteresis = 15;
    ws.hardware.sqDelay = 31;
    ws.hardware.stepSet = 3;
    ws.hardware.format(img);
    EXPECT_EQ(img[205], 0x80 | 63);
    EXPECT_EQ(img[206], 0x1F);
    // The step set takes the top two bits of byte 128 and the squelch delay the low five.
    EXPECT_EQ(img[128], 0xC0 | 31);
    ws.hardware.extract(img);
    EXPECT_EQ(ws.hardware.sqRelease, 63);
    EXPECT_EQ(ws.hardware.noiseAttack, 1);
    EXPECT_EQ(ws.hardware.dcsData, 0x10);

    ws.hardware.dcsData = 0x01;
    ws.hardware.noiseAttack = 15;
    ws.hardware.format(img);
    EXPECT_EQ(img[205] & 0xC0, 0x40);
    EXPECT_EQ(img[206] >> 4, 15);
    ws.hardware.extract(img);
    EXPECT_EQ(ws.hardware.dcsData, 0x01);
}

TEST_F(HardwareTest, RoundTripAndForeignBytesKept) {
    // A varied background makes any stray write visible, which a zeroed image could hide.
    for (unsigned i = 0; i < imageSize; ++i) img[i] = (unsigned char)(i * 37 + 11);
    std::vector<unsigned char> before(img, img + imageSize);
    ws.hardware.band = 1;
    // Must come before the assignments below, because it resets injection and stepSet to 0.
    ws.setBandDefaults(1);
    ws.hardware.injection = 1;
    ws.hardware.stepSet = 2;
    ws.hardware.sqDelay = 17;
    ws.hardware.dcsData = 0x11;
    ws.hardware.sqRelease = 40;
    ws.hardware.noiseAttack = 9;
    ws.hardware.noiseHysteresis = 4;
    ws.hardware.scanPllB = 77;
    Hardware want = ws.hardware;
    ws.hardware.format(img);

    // Bytes that format may change. The first byte of each divider is listed whole here, so its
    // upper nibble is checked separately below.
    const unsigned owned[] = {128, 165, 166, 169, 170, 173, 174, 177, 178, 181, 182, 185, 186, 189, 190, 193, 194,
                              197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 247};
    for (unsigned i = 0; i < imageSize; ++i) {
        bool mine = std::find(std::begin(owned), std::end(owned), i) != std::end(owned);
        if (!mine) {
            EXPECT_EQ(img[i], before[i]) << i;
        }
    }
    for (unsigned off : {165u, 169u, 173u, 177u, 181u, 185u, 189u, 193u})
        EXPECT_EQ(img[off] & 0xF0, before[off] & 0xF0) << off;

    // Back to constructor defaults, so that each matching field below was restored from the image.
    ws.hardware = Hardware();
    ws.hardware.extract(img);
    EXPECT_EQ(ws.hardware.band, want.band);
    EXPECT_EQ(ws.hardware.stepSet, want.stepSet);
    EXPECT_EQ(ws.hardware.sqDelay, want.sqDelay);
    EXPECT_DOUBLE_EQ(ws.hardware.refFreq, want.refFreq);
    EXPECT_EQ(ws.hardware.injection, want.injection);
    EXPECT_DOUBLE_EQ(ws.hardware.firstIf, want.firstIf);
    EXPECT_EQ(ws.hardware.dcsData, want.dcsData);
    EXPECT_EQ(ws.hardware.sqRelease, want.sqRelease);
    EXPECT_EQ(ws.hardware.noiseAttack, want.noiseAttack);
    EXPECT_EQ(ws.hardware.noiseHysteresis, want.noiseHysteresis);
    EXPECT_EQ(ws.hardware.scanPllB, want.scanPllB);
}

// checkFreq corrects the frequency in place and returns the grid it used: 0 for 5 kHz, 1 for 6.25,
// 2 for 2.5 and 3 for 1.25. Out-of-range VHF input is clamped to 134 or 174, and UHF input from
// 406.0 to 406.1 goes to 400. Off-grid input moves up: 150.001 becomes 150.005. A value on both
// main grids, such as 150.0, returns 1.
TEST_F(HardwareTest, CheckFreq) {
    struct Case {
        int band, stepSet;
        double in, out;
        int code;
    } cases[] = {
        {0, 0, 120.0, 134.0, 1},
        {0, 0, 200.0, 174.0, 1},
        {1, 0, 406.05, 400.0, 1},
        {1, 0, 406.0, 400.0, 1},
        {1, 0, 406.1, 400.0, 1},
        {1, 0, 406.1125, 406.1125, 1},
        {0, 0, 150.0, 150.0, 1},
        {0, 0, 146.5225, 146.525, 0},
        {0, 1, 146.5225, 146.5225, 2},
        {0, 2, 134.01125, 134.0125, 1},
        {0, 2, 146.52125, 146.52125, 3},
        {0, 0, 150.001, 150.005, 0},
        {0, 0, 150.003, 150.005, 0},
        {0, 3, 150.01, 150.01, 0},
        {0, 3, 150.0125, 150.0125, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " band " << c.band << " set " << c.stepSet);
        ws.hardware.band = (uint8_t)c.band;
        ws.hardware.stepSet = (uint8_t)c.stepSet;
        double f = c.in;
        EXPECT_EQ(ws.hardware.checkFreq(&f), c.code);
        EXPECT_NEAR(f, c.out, 1e-9);
    }
}

TEST_F(HardwareTest, ClockShifts) {
    // An expected value of -1 means that call is skipped for the row. The opt rows pin the edges
    // around a whole MHz: 150.009 gives 1 and 150.01 gives 0, while 150.99 gives 0 and 150.991
    // gives 1.
    struct Case {
        double f;
        int opt, rx, tx;
    } cases[] = {
        {150.0, 1, 0, 0},   {150.009, 1, -1, -1}, {150.01, 0, -1, -1}, {150.99, 0, -1, -1},
        {150.991, 1, -1, -1}, {451.5, 0, -1, -1},  {147.456, -1, 1, 1}, {146.52, -1, 1, -1},
        {450.0, -1, 0, 1},  {150.02, -1, -1, 1},  {0.0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        double f = c.f;
        if (c.opt >= 0) {
            EXPECT_EQ(ws.hardware.optClkShift(&f), c.opt);
        }
        if (c.rx >= 0) {
            EXPECT_EQ(ws.hardware.rxClkShift(&f), c.rx);
        }
        if (c.tx >= 0) {
            EXPECT_EQ(ws.hardware.txClkShift(&f), c.tx);
        }
    }
}

TEST_F(HardwareTest, SynthesizerGroups) {
    // Bytes 4 and 5 hold the oscillator frequency in grid steps. Receiving 150.0 with low-side
    // injection needs 150.0 - 22.05 = 127.95 MHz, which is 20472 steps of 6.25 kHz, or 0x4FF8.
    // Transmitting on 450.0 takes 72000 steps; less 32768 in UHF that leaves 39232, or 0x9940.
    struct Case {
        int band, stepSet, injection;
        double firstIf;
        bool rx;
        int code;
        double f;
        unsigned char group[6];
    } cases[] = {
        {0, 0, 0, 22.05, true, 1, 150.0, {0x00, 0x17, 0x67, 0xEE, 0x4F, 0xF8}},
        {0, 0, 0, 22.05, false, 1, 134.04375, {0x70, 0x20, 0x60, 0xEE, 0x53, 0xC7}},
        {1, 0, 0, 44.25, false, 1, 450.0, {0x00, 0x85, 0x40, 0xEE, 0x99, 0x40}},
        {0, 0, 0, 22.05, true, 1, 0.0, {0, 0, 0, 0xEE, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        ws.hardware.band = (uint8_t)c.band;
        ws.hardware.stepSet = (uint8_t)c.stepSet;
        ws.hardware.injection = (uint8_t)c.injection;
        ws.hardware.firstIf = c.firstIf;
        // The 0x55 filler shows that zero bytes are really written, while 0xEE in byte 3 must
        // stay, as encodeSynth does not own it.
        unsigned char g[6] = {0x55, 0x55, 0x55, 0xEE, 0x55, 0x55};
        ws.hardware.encodeSynth(c.f, c.rx, c.code, g);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(g[i], c.group[i]) << "byte " << i;
        double back = ws.hardware.decodeSynth(g, c.rx, c.code);
        // Frequency 0.0 is stored as an empty word, which decodes to the band's default and not to
        // 0.0.
        EXPECT_NEAR(back, c.f == 0.0 ? ws.hardware.bandDefaultFreq() : c.f, 1e-9);
    }
}

TEST_F(HardwareTest, SynthesizerEmptyWordReadsAsBandDefault) {
    // 491.52 MHz on the 5 kHz grid in UHF: N' has its low 16 bits zero.
    ws.hardware.band = 1;
    ws.setBandDefaults(1);
    unsigned char g[6] = {};
    // 491.52 MHz is 98304 steps of 5 kHz; less 32768 that is 65536, whose low 16 bits are zero. A
    // real frequency can therefore look like an empty word.
    ws.hardware.encodeSynth(491.52, false, 0, g);
    EXPECT_EQ(g[4], 0);
    EXPECT_EQ(g[5], 0);
    EXPECT_DOUBLE_EQ(ws.hardware.decodeSynth(g, false, 0), 450.0);
    ws.hardware.band = 0;
    EXPECT_DOUBLE_EQ(ws.hardware.decodeSynth(g, false, 0), 150.0);
}

TEST_F(HardwareTest, SynthesizerRoundTripOverTheBands) {
    struct Band {
        int band, stepSet, injection;
    } bands[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 0}, {0, 3, 1}, {1, 0, 0}, {1, 0, 1}, {1, 3, 0}};
    for (const Band& b : bands) {
        ws.hardware.band = (uint8_t)b.band;
        ws.setBandDefaults(b.band);
        ws.hardware.stepSet = (uint8_t)b.stepSet;
        ws.hardware.injection = (uint8_t)b.injection;
        // The uneven increment lands mostly off the grid, so checkFreq has to snap each value and
        // supply the matching code before encoding.
        for (double f = freqLO[b.band]; f <= freqHI[b.band]; f += 0.98765) {
            double want = f;
            int code = ws.hardware.checkFreq(&want);
            for (bool rx : {true, false}) {
                unsigned char g[6] = {};
                ws.hardware.encodeSynth(want, rx, code, g);
                // Such a word reads as the band default, so comparing it with the input would
                // fail.
                if (g[4] == 0 && g[5] == 0) continue;
                ASSERT_NEAR(ws.hardware.decodeSynth(g, rx, code), want, 1e-6)
                    << "band " << b.band << " set " << b.stepSet << " f " << want << " rx " << rx;
            }
        }
    }
}

// Collects the characters of one screen row and ignores their attributes.
std::string pageText(int row, int col, int len) {
    std::string t;
    for (int i = 0; i < len; ++i) t += (char)platform::video().get(row, col + i).ch;
    return t;
}

TEST_F(HardwareTest, HeaderValues) {
    // The video page is shared, so text left by earlier output must go first.
    platform::video().clear();
    ws.hardware.band = 1;
    ws.setBandDefaults(1);
    ws.hardware.stepSet = 2;
    hardwareScreen.dispParams();
    // The trailing blanks count: the field is written to its full width.
    EXPECT_EQ(pageText(5, 12, 14), "UHF           ");
    EXPECT_EQ(pageText(3, 39, 15), "5,6.25,1.25kHz ");
    EXPECT_EQ(pageText(4, 39, 8), "44.25MHz");
    EXPECT_EQ(pageText(5, 39, 8), "14.60MHz");
}

} // namespace

TEST_F(HardwareTest, DamagedWordThatWouldBeWrittenEmptyReadsAsBandDefault) {
    // High-side injection: a receive word whose oscillator equals the first
    // IF decodes to 0.0 MHz, which is written as the empty word.
    ws.hardware.band = 1;
    ws.hardware.setDefaults(1);
    ws.hardware.injection = 1;
    unsigned char g[6] = {};
    // Encoding as transmit applies no IF offset, so the stored oscillator is exactly 44.25 MHz.
    // Decoding it as high-side receive subtracts the same 44.25 and arrives at 0.0.
    ws.hardware.encodeSynth(ws.hardware.firstIf, false, 0, g);
    // Makes sure the word is not already empty, or the check below would pass without reaching the
    // 0.0 case.
    ASSERT_NE(g[4] | g[5], 0);
    EXPECT_DOUBLE_EQ(ws.hardware.decodeSynth(g, true, 0), 450.0);
}

TEST_F(HardwareTest, DamagedReceiveFrequencyReachesAFixedPointAfterOneSave) {
    ws.hardware.band = 1;
    ws.hardware.setDefaults(1);
    ws.hardware.injection = 1;
    ws.format(img);
    // Channel 1's receive group (record at 768, synthesizer bytes from 6).
    unsigned char g[6] = {};
    ws.hardware.encodeSynth(ws.hardware.firstIf, false, 0, g);
    // Index 3 is left out because encodeSynth does not fill it and the image's own byte must stay.
    for (int i : {0, 1, 2, 4, 5}) img[768 + 6 + i] = g[i];
    ws.extract(img);
    ws.format(img);
    // By now the damaged word has been read as the default and saved once, so another load and
    // save must reproduce every byte.
    std::vector<unsigned char> first(img, img + imageSize);
    ws.extract(img);
    ws.format(img);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), img)) << "the second save differs from the first";
}
