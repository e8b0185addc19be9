#include "core/personality.h"
#include "core/workspace.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

namespace {

using Image = std::array<unsigned char, imageSize>;

Image noise(unsigned seed) {
    std::mt19937 gen(seed);
    Image img;
    for (auto& b : img) b = (unsigned char)gen();
    return img;
}

// Personality is large (the whole channel table): each test makes its own
// on the heap, never touching the program's one.
std::unique_ptr<Personality> fresh() { return std::make_unique<Personality>(); }

Image formatted(Personality& p, const Image& base) {
    Image out = base;
    p.format(out.data());
    return out;
}

// The regions that format rebuilds, cleared; the rest as it is.
Image cleared(Image img) {
    for (auto [first, last] : {std::pair{26u, 121u}, std::pair{256u, 511u}, std::pair{768u, 7167u}})
        std::memset(img.data() + first, 0, last - first + 1);
    return img;
}

// A new object writes an image that a second new object reads back and
// writes again byte for byte: nothing depends on state left by another run.
TEST(PersonalityTest, FreshObjectsRoundTrip) {
    for (unsigned seed : {11u, 12u, 13u}) {
        auto a = fresh();
        Image first = formatted(*a, noise(seed));
        auto b = fresh();
        b->extract(first.data());
        EXPECT_EQ(formatted(*b, noise(seed + 100)), formatted(*a, noise(seed + 100))) << seed;
        EXPECT_EQ(formatted(*b, first), first) << seed;
    }
}

// Any image read and written once is a fixed point for a new object.
TEST(PersonalityTest, AnImageOnceWrittenReadsBackTheSame) {
    for (unsigned seed : {21u, 22u, 23u, 24u}) {
        auto a = fresh();
        a->extract(noise(seed).data());
        Image once = formatted(*a, noise(seed));
        auto b = fresh();
        b->extract(once.data());
        EXPECT_EQ(formatted(*b, once), once) << seed;
    }
}

// The blocks read in another order, each given what it depends on, end up
// as the personality's own extract leaves them; and written in the reverse
// order over the same background they give the same bytes, so no two
// blocks write the same bit.
TEST(PersonalityTest, BlockOrderDoesNotMatter) {
    for (unsigned seed : {31u, 32u, 33u}) {
        Image src = noise(seed);
        // The two-tone Sub CPU and a trunking one make the dependent blocks
        // read differently.
        for (unsigned char cpuByte : {(unsigned char)0x08, (unsigned char)0x28, src[27]}) {
            src[27] = cpuByte;
            auto want = fresh();
            want->extract(src.data());
            Image expect = formatted(*want, src);

            auto p = fresh();
            p->mkt.extract(src.data());
            p->misc.extract(src.data());
            p->emergen.extract(src.data());
            p->front.extract(src.data());
            p->option.extract(src.data());
            p->signalling.extract(src.data(), p->option);
            p->hardware.extract(src.data());
            p->channels.extract(src.data(), p->hardware, p->option.subCpu);
            p->scan.extract(src.data(), p->channels);
            EXPECT_EQ(formatted(*p, src), expect) << seed << " " << int(cpuByte);

            Image img = cleared(src);
            p->mkt.format(img.data());
            p->misc.format(img.data(), p->option);
            p->emergen.format(img.data());
            p->front.format(img.data(), FrontParams::accAllowed(p->option, p->misc));
            p->signalling.format(img.data(), p->option);
            p->scan.format(img.data(), p->channels);
            p->channels.format(img.data(), p->hardware);
            p->option.format(img.data());
            p->hardware.format(img.data());
            EXPECT_EQ(img, expect) << seed << " " << int(cpuByte);
        }
    }
}

// Resetting a workspace is one assignment: every block, the
// image and the channel count are back at their first state.
TEST(PersonalityTest, OneAssignmentResetsEverything) {
    Workspace ws;
    auto first = fresh();
    Image start = formatted(*first, Image{});
    ws.extract(noise(41).data());
    std::memset(ws.image, 0x5A, imageSize);
    ws.channels.groupSize[0] = 20;
    ws.channels.totalChans = 20;
    ws.misc.defaultSplit = 3.5;
    ws = Workspace{};
    EXPECT_EQ(ws.channels.totalChans, maxChans);
    EXPECT_EQ(ws.misc.defaultSplit, 0.0);
    EXPECT_EQ(ws.image[100], 0);
    EXPECT_EQ(formatted(ws, Image{}), start);
}

} // namespace
