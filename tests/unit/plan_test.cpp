// A plan put onto a radio keeps the radio's own data, and a frequency entry
// sets what the channel list's editor sets.
#include "core/datafile.h"
#include "core/freqentry.h"
#include "core/plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr unsigned fineAt = 7173, recordsAt = 768;

std::unique_ptr<Personality> factoryFile(const char* name) {
    auto p = std::make_unique<Personality>();
    std::string path = std::string(QM57_BUILD_DIR) + "/data/" + name;
    EXPECT_EQ(readDataFile(path.c_str(), *p), DataFileResult::Read);
    p->extractImage();
    return p;
}

// Row 0 of a fine-tuning table covering lo..hi MHz with bytes first,
// first+1, ...; the other rows cover nothing in either band.
void setFineTable(unsigned char* img, int lo, int hi, unsigned char first) {
    for (int i = 0; i <= fineRows; ++i) {
        unsigned at = fineAt + unsigned(i) * (2 + fineRowBytes);
        int limit = i == 0 ? lo : i == 1 ? hi : 0;
        img[at] = (unsigned char)(limit >> 8);
        img[at + 1] = (unsigned char)limit;
        if (i < fineRows)
            for (int b = 0; b < fineRowBytes; ++b) img[at + 2 + b] = (unsigned char)(first + b);
    }
}

// The bits that formatting p writes whatever the image held.
void ownedBits(const Personality& p, unsigned char* mask) {
    auto zero = std::make_unique<Personality>(p), ones = std::make_unique<Personality>(p);
    std::memset(zero->image, 0x00, imageSize);
    std::memset(ones->image, 0xFF, imageSize);
    zero->formatImage();
    ones->formatImage();
    for (std::size_t i = 0; i < imageSize; ++i) mask[i] = (unsigned char)~(zero->image[i] ^ ones->image[i]);
}

TEST(PlanForRadio, EveryBitNoBlockOwnsIsTheRadios) {
    auto plan = factoryFile("defaultv.zr5");
    plan->channels.channel[2].rxFreq = 151.25;
    plan->formatImage();
    // Another radio's memory: anything at all, with a fine-tuning table
    // that covers no frequency (the re-tuning has its own test).
    unsigned char radio[imageSize];
    std::mt19937 rng(57);
    for (unsigned char& b : radio) b = (unsigned char)rng();
    setFineTable(radio, 30000, 30000, 0x40);
    auto held = std::make_unique<Personality>(core::planFor(radio, *plan));

    unsigned char owned[imageSize];
    ownedBits(*plan, owned);
    for (std::size_t i = 0; i < imageSize; ++i)
        ASSERT_EQ(held->image[i], (plan->image[i] & owned[i]) | (radio[i] & ~owned[i])) << "byte " << i;
    for (auto [from, to] : {std::pair{0u, 25u}, {600u, 767u}, {7168u, 7295u}})
        for (unsigned i = from; i <= to; ++i) EXPECT_EQ(owned[i], 0) << "byte " << i << " belongs to a block";
    // Some of 122..255 is the hardware block's, the rest the radio's.
    unsigned char none = 0xFF, all = 0;
    for (unsigned i = 122; i <= 255; ++i) none &= owned[i], all |= owned[i];
    EXPECT_EQ(none, 0);
    EXPECT_NE(all, 0);

    Personality fromRadio;
    std::memcpy(fromRadio.image, radio, imageSize);
    fromRadio.extractImage();
    EXPECT_STREQ(held->mkt.serialNo, fromRadio.mkt.serialNo);
    EXPECT_STREQ(held->mkt.swVersion, fromRadio.mkt.swVersion);
    EXPECT_DOUBLE_EQ(held->channels.channel[2].rxFreq, 151.25);
    EXPECT_EQ(held->misc.defaultSplit, plan->misc.defaultSplit);
}

TEST(PlanForRadio, ChannelsTakeTheRadiosFineTuning) {
    auto plan = factoryFile("defaultv.zr5");
    setFineTable(plan->image, 130, 180, 0x11);   // the plan's radio
    plan->extractImage();
    core::enterFrequency(plan->channels.channel[2], core::FreqSide::Rx, 151.25, plan->hardware, plan->channels);
    plan->channels.channel[5].subAudio = subDcs;   // byte 23 is the DCS tuning here
    plan->channels.channel[5].decTone = 3;
    plan->channels.channel[5].signalBits |= 0x20;
    plan->formatImage();
    ASSERT_EQ(plan->channels.channel[2].rxFine, 0x11);

    auto radio = factoryFile("defaultv.zr5");
    setFineTable(radio->image, 130, 180, 0x71);
    auto held = std::make_unique<Personality>(core::planFor(radio->image, *plan));
    for (int n = 0; n < maxChans; ++n) {
        const unsigned char* rec = held->image + recordsAt + recordSize * unsigned(n);
        const uint8_t* row = held->channels.fineData[0];
        EXPECT_EQ(rec[9], row[0]) << "channel " << n + 1;
        EXPECT_EQ(rec[15], row[1]) << "channel " << n + 1;
        EXPECT_EQ(rec[20], row[5]) << "channel " << n + 1;
        EXPECT_EQ(rec[21], row[4]) << "channel " << n + 1;
        EXPECT_EQ(rec[22], row[6]) << "channel " << n + 1;
        EXPECT_EQ(rec[23], n == 5 ? row[8] : row[7]) << "channel " << n + 1;
        // Nothing else of the record changes.
        const unsigned char* was = plan->image + recordsAt + recordSize * unsigned(n);
        for (unsigned b : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 12u, 13u, 24u, 31u}) EXPECT_EQ(rec[b], was[b]);
    }
    EXPECT_EQ(held->channels.channel[2].rxFine, 0x71);
    EXPECT_EQ(std::memcmp(held->image + 7168, radio->image + 7168, 128), 0);
}

// What one entry sets, by side, band and split.
struct Entry {
    const char* what;
    int band;
    core::FreqSide side;
    double typed;
    bool withSplit;
    double split;
    double rx, tx;            // the channel's frequencies afterwards
    uint8_t stepBits, optionBits;
    uint8_t rxFine, txFine;   // row 0 (0x21, 0x22, ...) below the band's middle, a row of 0x51 above
};

class FrequencyEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(FrequencyEntry, SetsStepClockShiftsAndFineTuning) {
    const Entry& e = GetParam();
    Personality p;
    p.setBandDefaults(e.band);
    p.hardware.band = (uint8_t)e.band;
    p.formatImage();
    setFineTable(p.image, e.band ? 400 : 130, e.band ? 450 : 152, 0x21);
    // A second row for the upper part of each band, read after row 0.
    unsigned at = fineAt + 2 * (2 + fineRowBytes);
    int lo = e.band ? 450 : 152, hi = e.band ? 512 : 174;
    p.image[fineAt + 11] = (unsigned char)(lo >> 8), p.image[fineAt + 12] = (unsigned char)lo;
    p.image[at] = (unsigned char)(hi >> 8), p.image[at + 1] = (unsigned char)hi;
    std::memset(p.image + fineAt + 13, 0x51, fineRowBytes);
    p.extractImage();
    Channel c;
    c.rxFreq = c.txFreq = e.band ? 450.0 : 150.0;
    c.optionBits = 0x0F;
    core::enterFrequency(c, e.side, e.typed, p.hardware, p.channels, e.withSplit ? &e.split : nullptr);
    EXPECT_NEAR(c.rxFreq, e.rx, 1e-9) << e.what;
    EXPECT_NEAR(c.txFreq, e.tx, 1e-9) << e.what;
    EXPECT_EQ(c.stepBits, e.stepBits) << e.what;
    EXPECT_EQ(c.optionBits, e.optionBits) << e.what;
    EXPECT_EQ(c.rxFine, e.rxFine) << e.what;
    EXPECT_EQ(c.txFine, e.txFine) << e.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyEntry,
    ::testing::Values(
        // 151.25 is on the 6.25 kHz grid (code 1); the split follows.
        Entry{"VHF receive with split", 0, core::FreqSide::Rx, 151.25, true, 0.6, 151.25, 151.85, 0x50, 0x4F, 0x21, 0x22},
        // Without a split the transmit side is left as it was; 5 kHz past a
        // whole MHz sets the option clock shift (bit 7).
        Entry{"VHF receive alone", 0, core::FreqSide::Rx, 160.005, false, 0, 160.005, 150.0, 0x00, 0x8F, 0x51, 0x00},
        // Off the grid: up to the nearer step; below the band: its edge.
        // Both lie near a harmonic of the transmit clock (bit 6).
        Entry{"VHF transmit off the grid", 0, core::FreqSide::Tx, 155.0012, false, 0, 150.0, 155.005, 0x00, 0x4F, 0x00, 0x51},
        Entry{"VHF transmit below the band", 0, core::FreqSide::Tx, 100.0, false, 0, 150.0, 134.0, 0x10, 0x4F, 0x00, 0x22},
        // Whole MHz: the option clock shift (bit 7).
        Entry{"UHF receive, whole MHz", 1, core::FreqSide::Rx, 460.0, true, 5.0, 460.0, 465.0, 0x50, 0x8F, 0x51, 0x51}));

} // namespace
