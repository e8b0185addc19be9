#include "core/misc.h"
#include "params/misc.h"

#include "params/misc1.h"
#include "core/option.h"
#include "platform/video.h"
#include "support/block_image.h"
#include "support/screens_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class MiscTest : public ::testing::Test, public FreshScreens {
protected:
    BlockImage img{};
};

TEST_F(MiscTest, DefaultsFormatAsTheRadioExpects) {
    MiscParams m;
    formatBlock(ws, m, img.data());
    EXPECT_EQ(img[96], 0x08); // monitor mode on
    EXPECT_EQ(img[97], 0x21); // 1 minute, release 2 sec
    EXPECT_EQ(img[109], 0x81); // noise-cancelling microphone, cloning
    EXPECT_EQ(img[114], 0x80); // KARN beep
    EXPECT_EQ(img[116], 0xAC); // +3db
    EXPECT_EQ(img[117], 10);
    const unsigned char selftest[8] = {28, 14, 21, 15, 29, 14, 28, 29};
    EXPECT_EQ(std::memcmp(img.data() + 512, selftest, 8), 0);
}

TEST_F(MiscTest, EncryptionTypeIsWrittenOnlyWithAnEncryptionDeviceAndNoReceiver) {
    struct Case {
        uint8_t encryptionDevice, dtmfReceiver;
        bool kept;
    } cases[] = {{1, 0, false}, {1, 1, false}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        ws.option.encryptionDevice = c.encryptionDevice;
        ws.option.dtmfReceiver = c.dtmfReceiver;
        MiscParams m;
        m.encType = 1;
        BlockImage out{};
        formatBlock(ws, m, out.data());
        EXPECT_EQ(m.encType, c.kept ? 1 : 0) << "device " << int(c.encryptionDevice);
        EXPECT_EQ(out[108] >> 1 & 1, c.kept ? 1 : 0) << "device " << int(c.encryptionDevice);
    }
}

TEST_F(MiscTest, MicrophoneGainIsStoredAsItsCode) {
    for (uint8_t gain = 0; gain < 6; ++gain) {
        MiscParams m;
        m.micGain = gain;
        BlockImage out{};
        formatBlock(ws, m, out.data());
        EXPECT_EQ(out[116], micGainCode[gain]);
        MiscParams back;
        back.micGain = 5;
        extractBlock(ws, back, out.data());
        EXPECT_EQ(back.micGain, gain);
    }
    img[116] = 0x80; // no gain has this code
    MiscParams m;
    m.micGain = 3;
    extractBlock(ws, m, img.data());
    EXPECT_EQ(m.micGain, 3);
}

TEST_F(MiscTest, PowerOnTagUsesTagCodes) {
    MiscParams m;
    std::strcpy(m.powerOnTag, "Ab-1 :_x");
    formatBlock(ws, m, img.data());
    const unsigned char codes[8] = {10, 36, 40, 1, 36, 47, 48, 36}; // lower case becomes space
    EXPECT_EQ(std::memcmp(img.data() + 512, codes, 8), 0);

    img[514] = 49; // no character: the tag ends there
    extractBlock(ws, m, img.data());
    EXPECT_STREQ(m.powerOnTag, "A ");
}

TEST_F(MiscTest, PowerOnConditionKeepsAllThreeBits) {
    for (uint8_t v = 0; v < 8; ++v) {
        BlockImage in{};
        in[112] = (unsigned char)(v << 5);
        MiscParams m;
        extractBlock(ws, m, in.data());
        EXPECT_EQ(m.powerOnCond, v);
        BlockImage out{};
        formatBlock(ws, m, out.data());
        EXPECT_EQ(out[112], in[112]);
    }
    EXPECT_EQ(std::string(pwrOnText(3)), "Scan   ");
    for (unsigned v = 4; v < 8; ++v) EXPECT_EQ(std::string(pwrOnText(v)), "Unknown") << v;
}

TEST_F(MiscTest, WritesOnlyItsOwnBits) {
    MiscParams m;
    m.lampMode = m.rxLamp = m.auxFlag = m.karnTxTime = 1;
    m.powerOnCond = 7;
    m.afVrMin = 200;
    EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { formatBlock(ws, m, p); }, miscOwned()));
}

TEST_F(MiscTest, EveryValidImageSurvivesExtractAndFormat) {
    ws.option.encryptionDevice = 0;
    ws.option.dtmfReceiver = 1; // keeps the encryption type
    std::mt19937 rng(13);
    for (int round = 0; round < 200; ++round) {
        BlockImage src = randomImage(rng);
        src[97] &= 0xEF;
        src[116] = micGainCode[rng() % 6];
        for (unsigned at = 512; at < 520; ++at) src[at] = (unsigned char)(rng() % 49);
        ASSERT_TRUE(survivesExtractAndFormat<MiscParams>(ws, src, miscOwned())) << "round " << round;
    }
}

TEST_F(MiscTest, HeaderShowsTheDefaultSplit) {
    struct Case {
        double split;
        const char* text;
    } cases[] = {{5.0, " 5.0Mhz "}, {-5.0, "-5.0Mhz "}, {0.0, "Simplex "}, {-0.0, "Simplex "}, {-99.9, "-99.9Mhz "}};
    for (const Case& c : cases) {
        ws.misc.defaultSplit = c.split;
        miscScreen.dispParams();
        std::string shown;
        for (int i = 0; i < (int)std::strlen(c.text); ++i) shown += (char)platform::video().get(6, 39 + i).ch;
        EXPECT_EQ(shown, c.text) << c.split;
    }
}

} // namespace
