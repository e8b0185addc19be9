/*
 * Checks how the front panel settings (key functions, toggle positions, locks) become image bytes
 * between 94 and 114, and how they are read back. Tests either fill a FrontParams, call
 * formatBlock and look at single bytes, or plant bytes, call extractBlock and look at the fields.
 * The workspace goes into both calls because accessory settings in other blocks decide whether ACC
 * codes may stay on the keys. Sweeps over byte values and random images then show that reading and
 * writing back is stable.
 */
#include "core/front.h"

#include "core/misc.h"
#include "core/option.h"
#include "support/block_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Indexes into keyCode, which do not follow the byte order: kMonitor is index 0 but lands at byte
// 101, and kD is index 7 but lands at byte 104.
enum { kMonitor, kLamp, kSel1, kSel2, kA, kB, kC, kD };
// In the image tA is the high nibble of byte 107, tMiddle its low nibble, and tB the high nibble
// of byte 106.
enum { tA, tMiddle, tB };

// GoogleTest builds a new fixture for each test, so changes to ws or img do not carry over into
// the next one.
class FrontTest : public ::testing::Test {
protected:
    void SetUp() override { allowAcc(); }
    // ACC 1 and ACC 2 stay on the keys: no DTMF receiver, no encryption device.
    void allowAcc() {
        // The value 1 means not fitted. With 0 here, formatting would take the ACC codes off the
        // keys.
        ws.option.dtmfReceiver = 1;
        ws.option.encryptionDevice = 1;
    }

    Workspace ws;   // the other blocks a block depends on
    BlockImage img{};
};

TEST_F(FrontTest, DefaultsFormatAsTheRadioExpects) {
    FrontParams f;
    formatBlock(ws, f, img.data());
    EXPECT_EQ(img[101], 1) << "[Monitor] = Monitor";
    EXPECT_EQ(img[100], 2) << "[Lamp] = Lamp";
    for (unsigned at : {98u, 99u, 102u, 103u, 104u, 105u, 106u, 107u}) EXPECT_EQ(img[at], 0) << at;
    EXPECT_EQ(img[112], 0x01) << "key lock on";
    EXPECT_EQ(img[114], 0x20) << "set mode off";
    EXPECT_EQ(img[94], 0);
    EXPECT_EQ(img[109], 0);
}

TEST_F(FrontTest, KeysGoToTheirBytes) {
    FrontParams f;
    // Eight different codes expose any swapped pair of keys.
    const uint8_t codes[keyCount] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::copy(std::begin(codes), std::end(codes), f.keyCode);
    formatBlock(ws, f, img.data());
    // [SEL2] [SEL1] [Lamp] [Monitor] [B] [A] [D] [C] at 98..105
    const unsigned char expect[8] = {4, 3, 2, 1, 6, 5, 8, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(img[98 + i], expect[i]) << 98 + i;
}

// ACC 1 and ACC 2 are 25 and 26 in memory but 19 and 20 in the image, so both directions must
// translate.
TEST_F(FrontTest, AccCodesAreStoredAsNineteenAndTwenty) {
    FrontParams f;
    f.keyCode[kSel1] = fnAcc1;
    f.keyCode[kD] = fnAcc2;
    formatBlock(ws, f, img.data());
    EXPECT_EQ(img[99], 19);
    EXPECT_EQ(img[104], 20);

    FrontParams back;
    extractBlock(ws, back, img.data());
    EXPECT_EQ(back.keyCode[kSel1], fnAcc1);
    EXPECT_EQ(back.keyCode[kD], fnAcc2);
    // extractBlock sets the in-use flags itself. The index is the code less one, so ACC 1 owns
    // flag 24.
    EXPECT_EQ(back.fnUsed[fnAcc1 - 1], 1);
    EXPECT_EQ(back.fnUsed[fnAcc2 - 1], 1);
}

TEST_F(FrontTest, TogglePositionsShareBytes) {
    FrontParams f;
    f.toggleFn[tA] = 9;
    f.toggleFn[tMiddle] = 2;
    f.toggleFn[tB] = 13;
    formatBlock(ws, f, img.data());
    EXPECT_EQ(img[107], 0x92);
    EXPECT_EQ(img[106], 0xD0);
}

// ACC codes stay when no receiver is fitted and there is either no encryption device or encType is
// 1. Otherwise formatBlock changes f as well as the output, so the struct and the image agree.
TEST_F(FrontTest, AccLeavesTheKeysWhereTheAccessoriesExcludeIt) {
    struct Case {
        uint8_t dtmfReceiver, encryptionDevice, encType;
        bool kept;
    } cases[] = {
        {0, 1, 0, false}, // a DTMF receiver
        {0, 0, 1, false},
        {1, 0, 0, false}, // an encryption device with KES-40
        {1, 0, 1, true},
        {1, 1, 0, true},
    };
    for (const Case& c : cases) {
        ws.option.dtmfReceiver = c.dtmfReceiver;
        ws.option.encryptionDevice = c.encryptionDevice;
        ws.misc.encType = c.encType;
        FrontParams f;
        f.keyCode[kA] = fnAcc1;
        f.keyCode[kB] = fnAcc2;
        // With the flags marked beforehand, a 0 after formatting shows that the function was
        // released.
        f.markUsed();
        BlockImage out{};
        formatBlock(ws, f, out.data());
        uint8_t want1 = c.kept ? fnAcc1 : fnNone, want2 = c.kept ? fnAcc2 : fnNone;
        EXPECT_EQ(f.keyCode[kA], want1) << "receiver " << int(c.dtmfReceiver) << " device " << int(c.encryptionDevice);
        EXPECT_EQ(f.keyCode[kB], want2);
        EXPECT_EQ(f.fnUsed[fnAcc1 - 1], c.kept ? 1 : 0);
        EXPECT_EQ(out[103], c.kept ? 19 : 0);
        EXPECT_EQ(out[102], c.kept ? 20 : 0);
    }
}

TEST_F(FrontTest, ExtractMarksTheFunctionsInUse) {
    img[101] = 3;    // [Monitor] Scan
    img[105] = 17;   // [C] Emergency
    img[107] = 0x28; // toggle A Dual Watch, middle Lock
    img[106] = 0xA0; // toggle B Group 1
    FrontParams f;
    extractBlock(ws, f, img.data());
    // Keys and toggles share one flag array but number their functions differently: toggle values
    // 2, 8 and 10 set flags 3, 18 and 20.
    uint8_t expect[fnCount] = {};
    expect[3 - 1] = 1;  // Scan
    expect[17 - 1] = 1; // Emergency
    expect[3] = 1;      // Dual Watch, shared with the key function
    expect[18] = 1;     // Lock
    expect[20] = 1;     // Group 1
    for (int i = 0; i < fnCount; ++i) EXPECT_EQ(f.fnUsed[i], expect[i]) << "flag " << i;
}

// Stored codes 21 and up and toggle values 14 and 15 name no function: they
// read as None, occupy no flag and are written back as None.
TEST_F(FrontTest, ValuesThatNameNoFunctionReadAsNone) {
    // For b = 0xE5 the keys hold 229 and read as None, toggle A's 14 becomes 0, and the middle
    // position's 5 stays 5.
    for (unsigned b = 0; b < 256; ++b) {
        BlockImage in{};
        for (unsigned at = 98; at <= 105; ++at) in[at] = (unsigned char)b;
        in[106] = (unsigned char)(b << 4);
        in[107] = (unsigned char)b;
        FrontParams f;
        extractBlock(ws, f, in.data());
        for (uint8_t k : f.keyCode) {
            ASSERT_TRUE(k <= fnLcdInvert || k == fnAcc1 || k == fnAcc2) << "byte " << b;
            ASSERT_EQ(k == fnNone, b == 0 || b >= 21) << "byte " << b;
        }
        for (uint8_t t : f.toggleFn) ASSERT_LE(t, 13) << "byte " << b;
        BlockImage out{};
        formatBlock(ws, f, out.data());
        unsigned stored = b < 21 ? b : 0;
        for (unsigned at = 98; at <= 105; ++at) ASSERT_EQ(out[at], stored) << "byte " << b;
        unsigned lowNibble = b & 0x0F, highNibble = b >> 4;
        ASSERT_EQ(out[107] & 0x0F, lowNibble < 14 ? lowNibble : 0u) << "byte " << b;
        ASSERT_EQ(out[107] >> 4, highNibble < 14 ? highNibble : 0u) << "byte " << b;
    }
}

TEST_F(FrontTest, WritesOnlyItsOwnBits) {
    FrontParams f;
    f.rotary = 1;
    f.keyHold = 3;
    f.pttLock = f.dialLock = 1;
    f.toggleFn[tB] = 12;
    f.keyCode[kD] = fnAcc2;
    EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { formatBlock(ws, f, p); }, frontOwned()));
}

TEST_F(FrontTest, EveryValidImageSurvivesExtractAndFormat) {
    std::mt19937 rng(11);
    const unsigned char validKeys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int round = 0; round < 200; ++round) {
        BlockImage src = randomImage(rng);
        // Codes are limited to those that survive a rewrite; a 21 would come back as 0 and fail
        // the comparison.
        for (unsigned at = 98; at <= 105; ++at) src[at] = validKeys[rng() % 21];
        // The low nibble of byte 106 holds no toggle, so it keeps its random bits.
        src[106] = (unsigned char)((rng() % 14) << 4 | (src[106] & 0x0F));
        src[107] = (unsigned char)((rng() % 14) << 4 | rng() % 14);
        ASSERT_TRUE(survivesExtractAndFormat<FrontParams>(ws, src, frontOwned())) << "round " << round;
    }
}

// Labels are padded to 16 characters. The lookup takes the in-memory code, so 19 is Unknown here
// although a stored 19 means ACC 1.
TEST_F(FrontTest, FunctionNames) {
    EXPECT_EQ(std::string(keyFnText(0)), "None            ");
    EXPECT_EQ(std::string(keyFnText(18)), "LCD Invert      ");
    EXPECT_EQ(std::string(keyFnText(25)), "ACC 1           ");
    EXPECT_EQ(std::string(keyFnText(26)), "ACC 2           ");
    for (unsigned c : {19u, 24u, 27u, 255u}) EXPECT_EQ(std::string(keyFnText(c)), "Unknown         ") << c;
    EXPECT_EQ(std::string(toggleText(13)), "Follow-Me Scan2 ");
    for (unsigned v : {14u, 15u}) EXPECT_EQ(std::string(toggleText(v)), "Unknown         ") << v;
}

} // namespace
