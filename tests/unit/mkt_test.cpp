#include "core/mkt.h"
#include "params/mkt.h"

#include "platform/video.h"
#include "support/block_image.h"
#include "support/screens_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MarketingTest : public ::testing::Test, public FreshScreens {
protected:
    static std::string header(int row, int col, int width) {
        std::string s;
        for (int i = 0; i < width; ++i) s += (char)platform::video().get(row, col + i).ch;
        return s;
    }

    BlockImage img{};
};

TEST_F(MarketingTest, MarketNumberIsFourBcdDigits) {
    struct Case {
        int number;
        unsigned char b118, b119;
    } cases[] = {{0, 0x00, 0x00}, {1234, 0x12, 0x34}, {9999, 0x99, 0x99}, {7, 0x00, 0x07}, {5010, 0x50, 0x10}};
    for (const Case& c : cases) {
        MarketingParams m;
        m.marketNumber = (int16_t)c.number;
        BlockImage out{};
        m.format(out.data());
        EXPECT_EQ(out[118], c.b118) << c.number;
        EXPECT_EQ(out[119], c.b119) << c.number;
        MarketingParams back;
        back.extract(out.data());
        EXPECT_EQ(back.marketNumber, c.number);
    }
}

// Nibbles above 9 give numbers that have no four-digit form; they go back
// to the radio as they came.
TEST_F(MarketingTest, NumbersFromNibblesAboveNineAreWrittenBackAsRead) {
    struct Case {
        unsigned char b118, b119;
        int number;
    } cases[] = {{0xA0, 0x00, 10000}, {0xFF, 0xFF, 16665}, {0x0A, 0x00, 1000}, {0x12, 0x3F, 1245}};
    for (const Case& c : cases) {
        img[118] = c.b118;
        img[119] = c.b119;
        MarketingParams m;
        m.extract(img.data());
        EXPECT_EQ(m.marketNumber, c.number);
        BlockImage out{};
        m.format(out.data());
        EXPECT_EQ(out[118], c.b118) << c.number;
        EXPECT_EQ(out[119], c.b119) << c.number;
    }
}

TEST_F(MarketingTest, EveryStoredNumberSurvivesExtractAndFormat) {
    for (unsigned v = 0; v < 0x10000; ++v) {
        img[118] = (unsigned char)(v >> 8);
        img[119] = (unsigned char)v;
        ASSERT_TRUE(survivesExtractAndFormat<MarketingParams>(ws, img, mktOwned())) << std::hex << v;
    }
}

TEST_F(MarketingTest, ATypedNumberIsWrittenInItsOwnDigits) {
    struct Case {
        unsigned char read118, read119;
        int typed;
        unsigned char b118, b119;
    } cases[] = {
        {0xFF, 0xFF, 1234, 0x12, 0x34},
        {0x0A, 0x00, 1000, 0x10, 0x00}, // read as 1000 from a nibble above 9, typed again
        {0x00, 0x00, -5, 0x00, 0x00},
        {0x00, 0x00, 12000, 0x99, 0x99},
    };
    for (const Case& c : cases) {
        img[118] = c.read118;
        img[119] = c.read119;
        MarketingParams m;
        m.extract(img.data());
        m.setMarketNumber(c.typed);
        BlockImage out{};
        m.format(out.data());
        EXPECT_EQ(out[118], c.b118) << c.typed;
        EXPECT_EQ(out[119], c.b119) << c.typed;
    }
}

TEST_F(MarketingTest, SerialNumberAndVersionComeFromTheRadio) {
    struct Case {
        unsigned char b7289, b7292, b7293, b7294;
        const char* serial;
    } cases[] = {{0x92, 0x01, 0x00, 0x01, "9D010001"}, {0xAF, 0xBC, 0xDE, 0xF0, "AQBCD*#0"}, {0x00, 0, 0, 0, "0B000000"}};
    for (const Case& c : cases) {
        img[7289] = c.b7289;
        img[7292] = c.b7292;
        img[7293] = c.b7293;
        img[7294] = c.b7294;
        MarketingParams m;
        m.extract(img.data());
        EXPECT_STREQ(m.serialNo, c.serial);
    }
}

TEST_F(MarketingTest, HeaderShowsSerialNumberAndVersion) {
    struct Case {
        unsigned char b0, b1;
        const char* version;
        const char* shown;
    } cases[] = {{0x20, 0x01, "01.20", "1.20 "}, {0x00, 0x12, "12.00", "12.00 "}};
    for (const Case& c : cases) {
        img[0] = c.b0;
        img[1] = c.b1;
        img[7289] = 0x92;
        img[7294] = 0x01;
        ws.mkt.extract(img.data());
        EXPECT_STREQ(ws.mkt.swVersion, c.version);
        platform::video().fill(0, 0, 24, 79, ' ', 0x07);
        mktScreen.dispParams();
        EXPECT_EQ(header(3, 12, 8), "9D000001");
        EXPECT_EQ(header(6, 12, 6), std::string(c.shown) + std::string(6 - std::string(c.shown).size(), ' '));
    }
}

TEST_F(MarketingTest, WritesOnlyTheMarketNumber) {
    MarketingParams m;
    m.marketNumber = 4321;
    EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { m.format(p); }, mktOwned()));
}

} // namespace
