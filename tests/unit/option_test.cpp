#include "core/option.h"

#include "app/globals.h"
#include "support/block_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OptionTest : public ::testing::Test {
protected:
    Workspace ws;   // the other blocks a block depends on
    BlockImage img{};
};

TEST_F(OptionTest, DefaultsFormatAsTheRadioExpects) {
    OptionParams o;
    o.format(img.data());
    EXPECT_EQ(img[27], 0x85); // keypad "No ", no sub CPU, receiver "Yes", encryption "No "
    EXPECT_EQ(img[28], 0x06);
    EXPECT_EQ(img[29], 8);
}

TEST_F(OptionTest, WritesOnlyItsOwnBits) {
    OptionParams o;
    o.subCpu = cpuTrunk;
    o.lcdDisplay = 1;
    o.keyLockEnable = 1;
    EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { o.format(p); }, optionOwned()));
}

TEST_F(OptionTest, SubCpuFromItsBitsUnlessMarkedNone) {
    struct Case {
        unsigned char byte27;
        uint8_t subCpu;
    } cases[] = {
        {0x08, cpuTwoTone}, {0x10, cpuSubsig}, {0x28, cpuTrunk}, {0x78, 15},
        {0x2C, cpuNone}, // bit 2 wins over bits 6-3
        {0x7C, cpuNone}, {0x00, cpuNone},
    };
    for (const Case& c : cases) {
        OptionParams o;
        img[27] = c.byte27;
        o.extract(img.data());
        EXPECT_EQ(o.subCpu, c.subCpu) << "byte 27 = " << unsigned(c.byte27);
    }
}

TEST_F(OptionTest, ReadingAnotherSubCpuReportsTheChange) {
    OptionParams o;
    OptionParams(o).format(img.data());
    EXPECT_FALSE(o.extract(img.data())) << "same setting";

    img[27] = 0x08 | 0x01; // two-tone
    EXPECT_TRUE(o.extract(img.data()));
    EXPECT_EQ(o.subCpu, cpuTwoTone);
    EXPECT_FALSE(o.extract(img.data())) << "read again";
}

// The shell learns of a new Sub CPU setting from the personality's extract
// and rebuilds its menus.
TEST_F(OptionTest, PersonalityExtractReportsANewSubCpu) {
    Personality p;
    p.formatImage();
    EXPECT_FALSE(p.extractImage());
    p.image[27] = 0x28; // Sub CPU 5, the trunking unit
    EXPECT_TRUE(p.extractImage());
    EXPECT_EQ(p.option.subCpu, cpuTrunk);
}

TEST_F(OptionTest, SquelchThresholdReadsFromTheLowNibble) {
    img[29] = 0xF5;
    OptionParams o;
    o.extract(img.data());
    EXPECT_EQ(o.sqThreshold, 5);
}

TEST_F(OptionTest, EveryFieldValueSurvivesFormatAndExtract) {
    for (unsigned cpu = 0; cpu < 16; ++cpu)
        for (unsigned bits = 0; bits < 256; bits += 7) {
            OptionParams o;
            o.subCpu = (uint8_t)cpu;
            o.lcdDisplay = bits & 1;
            o.beepOff = bits >> 1 & 1;
            o.lightingOff = bits >> 2 & 1;
            o.scanList = bits >> 3 & 1;
            o.keyLockEnable = bits >> 4 & 1;
            o.encryptionDevice = bits >> 5 & 1;
            o.dtmfReceiver = bits >> 6 & 1;
            o.dtmf16Keypad = bits >> 7 & 1;
            o.sqThreshold = (uint8_t)(bits % 13);
            BlockImage out{};
            o.format(out.data());
            OptionParams back;
            back.subCpu = 3; // differs from most, so extract must take the image's
            back.extract(out.data());
            ASSERT_EQ(back, o) << "sub CPU " << cpu << ", bits " << bits;
        }
}

TEST_F(OptionTest, SubCpuNamesStayInsideTheList) {
    EXPECT_EQ(std::string(cpuText(cpuNone)), "No      ");
    EXPECT_EQ(std::string(cpuText(cpuTrunk)), "ZR-Trunk");
    for (unsigned v = 6; v < 16; ++v) EXPECT_EQ(std::string(cpuText(v)), "Unknown ") << v;
}

} // namespace
