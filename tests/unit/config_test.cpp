/*
 * Checks the 66-byte configuration file: display type, colour sets and the two port numbers. The
 * first cases go through the program's settings, where a missing, short or out-of-range file is
 * replaced by a whole one. The last two use the core functions, which report what they found and
 * leave the file alone when reading. Each case works in its own temporary directory and starts
 * from settings that a read has to replace.
 */
#include "support/screens_fixture.h"
#include "app/config.h"
#include "app/globals.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using Bytes = std::vector<unsigned char>;

class ConfigTest : public ::testing::Test, public FreshScreens {
protected:
    // The ports and colours differ from what a missing file gives, so a value left untouched
    // shows. The display type is kept when there is no file, and 1 makes that case monochrome.
    void SetUp() override {
        vduType = 1;
        ws.comPort = 2;
        ws.lpt = 1;
        std::memset(main_atr, 0x99, colourSetSize);
    }
    // The numbers are 16 bits, low byte first: type at 0, ports at 62 and 64. Between them lie
    // twelve colour sets of five bytes. Each colour byte is 0x20 plus its offset, so main_atr[0],
    // from offset 2, must read 0x22.
    static Bytes fileOf(unsigned vdu, unsigned com, unsigned lptPort) {
        Bytes b(configFileSize, 0);
        b[0] = (unsigned char)vdu;
        b[1] = (unsigned char)(vdu >> 8);
        for (int i = 2; i < 62; ++i) b[i] = (unsigned char)(0x20 + i);
        b[62] = (unsigned char)com;
        b[63] = (unsigned char)(com >> 8);
        b[64] = (unsigned char)lptPort;
        b[65] = (unsigned char)(lptPort >> 8);
        return b;
    }
    // Built before SetUp runs, this makes the fresh directory current, so no case sees the file of
    // another.
    TempDir dir;
};

// A set in memory has a sixth byte, zero, that the file does not store. Comparisons with memory
// therefore take 6 bytes and those with the file 5.
const unsigned char monoMain[6] = {0x00, 0x07, 0x70, 0x70, 0x0F, 0};
const unsigned char colourMain[6] = {0x00, 0x71, 0x7F, 0x3E, 0x7F, 0};
const unsigned char colourMenu3[6] = {0x01, 0x1F, 0x4E, 0x19, 0x1E, 0};

TEST_F(ConfigTest, MissingFileIsCreatedMonochrome) {
    readConfig(ws);
    EXPECT_EQ(vduType, 1);
    EXPECT_EQ(ws.comPort, 0);
    EXPECT_EQ(ws.lpt, 0);
    EXPECT_EQ(0, std::memcmp(main_atr, monoMain, 6));
    Bytes f = TempDir::read(configFileName);
    ASSERT_EQ(f.size(), 66u);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(0, std::memcmp(f.data() + 2, monoMain, 5));
    EXPECT_EQ(f[62], 0);
}

TEST_F(ConfigTest, ShortFileOfZerosGivesColourDefaults) {
    // Ten bytes are enough to tell display type 0 but not to fill the sets, so that type's
    // defaults are used and a whole file is written.
    TempDir::write(configFileName, Bytes(10, 0));
    readConfig(ws);
    EXPECT_EQ(vduType, 0);
    EXPECT_EQ(ws.comPort, 0);
    EXPECT_EQ(ws.lpt, 0);
    EXPECT_EQ(0, std::memcmp(main_atr, colourMain, 6));
    EXPECT_EQ(0, std::memcmp(menu3_atr, colourMenu3, 6));
    Bytes f = TempDir::read(configFileName);
    ASSERT_EQ(f.size(), 66u);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(0, std::memcmp(f.data() + 57, colourMenu3, 5));
}

TEST_F(ConfigTest, WholeFileIsTakenAsStored) {
    Bytes stored = fileOf(0, 3, 1);
    TempDir::write(configFileName, stored);
    readConfig(ws);
    EXPECT_EQ(vduType, 0);
    EXPECT_EQ(ws.comPort, 3);
    EXPECT_EQ(ws.lpt, 1);
    EXPECT_EQ((unsigned char)main_atr[0], 0x22);
    EXPECT_EQ((unsigned char)menu3_atr[4], 0x20 + 61);
    EXPECT_EQ(main_atr[5], 0);
    EXPECT_EQ(TempDir::read(configFileName), stored); // not rewritten
    writeConfig(ws);
    EXPECT_EQ(TempDir::read(configFileName), stored); // byte for byte
}

TEST_F(ConfigTest, PortsOutsideTheirRangeComeBackAndTheFileIsMended) {
    // The serial port may be 0 to 3 and the printer port 0 or 1; anything else becomes 0 without
    // touching the other one. Display type 7 becomes 1.
    struct Case {
        unsigned vdu, com, lpt;
        short wantVdu;
        unsigned short wantCom;
        short wantLpt;
    } cases[] = {{0, 4, 1, 0, 0, 1}, {1, 0xFFFF, 0, 1, 0, 0}, {0, 2, 2, 0, 2, 0}, {0, 1, 0xFFFF, 0, 1, 0},
                 {7, 1, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vdu << " " << c.com << " " << c.lpt);
        Bytes stored = fileOf(c.vdu, c.com, c.lpt);
        TempDir::write(configFileName, stored);
        readConfig(ws);
        EXPECT_EQ(vduType, c.wantVdu);
        EXPECT_EQ(ws.comPort, c.wantCom);
        EXPECT_EQ(ws.lpt, c.wantLpt);
        EXPECT_EQ((unsigned char)main_atr[1], 0x23); // the colours are kept
        Bytes f = TempDir::read(configFileName);
        ASSERT_EQ(f.size(), 66u);
        EXPECT_EQ(f[62] | (f[63] << 8), c.wantCom);
        EXPECT_EQ(f[64] | (f[65] << 8), c.wantLpt);
        EXPECT_EQ(f[0], c.wantVdu);
    }
}

TEST_F(ConfigTest, TruncatedFileFallsBackToTheDefaultsOfItsType) {
    Bytes stored = fileOf(0, 1, 1);
    stored.resize(2 + 5 * 3 + 2); // three sets and a part of the fourth
    TempDir::write(configFileName, stored);
    readConfig(ws);
    // Faulty: the defaults of the display type read replace every set.
    EXPECT_EQ(0, std::memcmp(main_atr, colourMain, 6));
    EXPECT_EQ(ws.comPort, 0);
}

TEST_F(ConfigTest, DefaultColoursPerType) {
    setDefaultColours(0);
    EXPECT_EQ(0, std::memcmp(main_atr, colourMain, 6));
    // Type 5 gets the monochrome colours, as type 1 does.
    setDefaultColours(5);
    EXPECT_EQ(0, std::memcmp(main_atr, monoMain, 6));
    const unsigned char monoChannel[6] = {0x00, 0x07, 0x70, 0x08, 0x0F, 0};
    EXPECT_EQ(0, std::memcmp(channel_atr, monoChannel, 6));
}

// The file's values without the program's settings: what was found is a
// value, and nothing is written by reading.
TEST_F(ConfigTest, CoreReadGivesItsResult) {
    Bytes shortFile = fileOf(0, 3, 1);
    shortFile.resize(12);
    struct Case {
        const char* what;
        Bytes file;
        bool present;
        ConfigResult want;
        short vdu;
        unsigned short com;
        short lptPort;
    } cases[] = {
        {"whole", fileOf(0, 3, 1), true, ConfigResult::Read, 0, 3, 1},
        {"COM5", fileOf(0, 4, 1), true, ConfigResult::Repaired, 0, 0, 1},
        {"display type 2", fileOf(2, 1, 0), true, ConfigResult::Repaired, 1, 1, 0},
        {"short", shortFile, true, ConfigResult::Short, 0, 0, 0},
        {"missing", {}, false, ConfigResult::Missing, 7, 0, 0},
    };
    for (const Case& c : cases) {
        // The file of the previous case would otherwise still be there for the missing one.
        std::remove(configFileName);
        if (c.present) TempDir::write(configFileName, c.file);
        Config cfg;
        cfg.vduType = 7; // kept where the file does not tell it
        cfg.comPort = 2;
        cfg.lpt = 1;
        EXPECT_EQ(readConfigFile(cfg), c.want) << c.what;
        EXPECT_EQ(cfg.vduType, c.vdu) << c.what;
        EXPECT_EQ(cfg.comPort, c.com) << c.what;
        EXPECT_EQ(cfg.lpt, c.lptPort) << c.what;
        // Seven bytes hold the type and one whole set. A short file still delivers the set here;
        // putting defaults in its place is left to readConfig.
        if (c.present && c.file.size() >= 7) {
            EXPECT_EQ(cfg.sets[0][0], char(c.file[2])) << c.what;
        }
        EXPECT_EQ(TempDir::read(configFileName), c.file) << c.what << ": reading writes nothing";
    }
}

TEST_F(ConfigTest, CoreWriteHoldsEveryValue) {
    Config cfg;
    cfg.vduType = 0;
    cfg.comPort = 3;
    cfg.lpt = 1;
    for (int s = 0; s < configColourSets; ++s)
        for (int b = 0; b < configSetSize; ++b) cfg.sets[s][b] = char(0x20 + 2 + s * configStoredBytes + b);
    ASSERT_TRUE(writeConfigFile(cfg));
    EXPECT_EQ(TempDir::read(configFileName), fileOf(0, 3, 1));
}

} // namespace
