/*
 * Checks how channel settings travel between the structures in memory and the bytes of the radio
 * image, in both directions. Cases for one channel write it to a record, look at single bytes and
 * read it back, since some input is meant to return changed. Cases for the whole table do the same
 * with the image, where group sizes decide which channel a stored position means. The rest cover
 * code and tone tables, fine-tuning look-up and the group shown by the channel screen. All fixture
 * cases work on the shared state that the base class supplies.
 */
#include "support/screens_fixture.h"
#include "core/channel.h"
#include "channels/channel.h"
#include "core/hardware.h"
#include "core/option.h"
#include "core/scan.h"
#include "core/personality.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Both buffers start at zero for each case. That matters for the image, because a block's format
// leaves bytes it does not own as it found them.
class ChannelTest : public ::testing::Test, public FreshScreens {
protected:
    void SetUp() override {
        std::memset(img, 0, sizeof img);
        std::memset(rec, 0, sizeof rec);
    }
    // A record as the radio would hold it (all unnamed bytes zero).
    Channel readBack(const Channel& c) {
        // Several cases call this more than once, so bytes of the previous record must be gone
        // before the next is written.
        std::memset(rec, 0, sizeof rec);
        c.format(rec, ws.hardware);
        Channel back;
        back.extract(rec, ws.hardware);
        return back;
    }
    unsigned char img[imageSize];
    unsigned char rec[recordSize];
};

TEST(TagCodes, BothDirections) {
    // A character's place in this string is its code: '0' is 0, 'A' is 10, space is 36 and '_' is
    // 48. Codes 49 to 63 have no character and read as zero.
    const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ()+-=*/[\\]:_";
    for (unsigned code = 0; code < 64; ++code) {
        char ch = getTag((unsigned char)code);
        if (code < chars.size()) {
            EXPECT_EQ(ch, chars[code]) << code;
            EXPECT_EQ(convertTag((unsigned char)ch), code);
        } else {
            EXPECT_EQ(ch, 0) << code;
        }
    }
    // Characters without a code, lower-case letters among them, turn into 36, the space.
    for (unsigned char ch : {'a', 'z', '\0', '!', '.', '\xFB'}) EXPECT_EQ(convertTag(ch), 36) << int(ch);
}

TEST(ToneTables, ComplementsAndBounds) {
    // The complement is a look-up in one direction, not a swap: 435 gives 243, but 243 gives 351.
    // 250 and Off give themselves.
    struct Pair {
        const char *code, *complement;
    } pairs[] = {{"023", "047"}, {"435", "243"}, {"243", "351"}, {"250", "250"}, {"754", "116"}, {"Off", "Off"}};
    for (const Pair& p : pairs) {
        int i = 0;
        while (i < dcsCount && std::string(dcsTab[i]) != p.code) ++i;
        ASSERT_LT(i, dcsCount) << p.code;
        EXPECT_STREQ(dcsTab[dcsComplement[i]], p.complement) << p.code;
    }
    for (int i = 0; i < dcsCount; ++i) EXPECT_LT(dcsComplement[i], dcsCount);
    EXPECT_STREQ(ctcssTab[40], "159.8");
    // Index 50 is the last CTCSS entry and 106 the last DCS one. One step further yields question
    // marks instead of a read past the table.
    EXPECT_STREQ(toneText(subCtcss, 50), "254.1");
    EXPECT_STREQ(toneText(subDcs, 106), "754");
    EXPECT_STREQ(toneText(subDcs, 107), "???");
    EXPECT_STREQ(toneText(subCtcss, 51), "  ???");
}

TEST_F(ChannelTest, Defaults) {
    EXPECT_STREQ(ws.channels.channel[0].tag, "CHAN-001");
    EXPECT_STREQ(ws.channels.channel[199].tag, "CHAN-200");
    EXPECT_STREQ(ws.channels.groupTag[9], "GROUP-10");
    EXPECT_EQ(ws.channels.channel[0].status, 1);
    EXPECT_EQ(ws.channels.channel[1].status, 0);
    // The array reaches beyond the 200 channels of the default group, so index 200 can be read and
    // has to be inactive.
    EXPECT_EQ(ws.channels.channel[200].status, 0);
    EXPECT_EQ(ws.channels.channel[5].modeBits, 0x20);
    EXPECT_DOUBLE_EQ(ws.channels.channel[5].rxFreq, 150.0);
    EXPECT_EQ(ws.channels.groupSize[0], 200);
    EXPECT_EQ(channelsScreen.colPos[20], 80);
    EXPECT_EQ(channelsScreen.lastChan, 200);
}

// Tone bytes, presence bits and sub-audio type of one record.
TEST_F(ChannelTest, ToneEncoding) {
    // The low seven bits of bytes 4 and 5 hold the tone index less one, and bit 7 passes through:
    // 0x86 is stored as 0x85. Index 0 wraps to 0x7F, so presence is told by byte 3, with 0x40 for
    // encode and 0x20 for decode. An absent tone reads back as 0 with bit 7 kept. In the last row
    // the index is stored without a presence bit, so it is gone after reading.
    struct Case {
        uint8_t subAudio, encTone, decTone;
        unsigned char byte4, byte5, byte3Tones;
        uint8_t backSub, backEnc, backDec;
    } cases[] = {
        {subCtcss, 0x05, 0x86, 0x04, 0x85, 0x60, subCtcss, 0x05, 0x86},
        {subCtcss, 0x00, 0x0C, 0x7F, 0x0B, 0x20, subCtcss, 0x00, 0x0C},
        {subCtcss, 0x80, 0x80, 0xFF, 0xFF, 0x00, subNone, 0x80, 0x80},
        {subDcs, 0x00, 0x00, 0x7F, 0x7F, 0x00, subNone, 0x00, 0x00},
        {subDcs, 106, 1, 105, 0x00, 0x60, subDcs, 106, 1},
        {subNone, 0x03, 0x00, 0x02, 0x7F, 0x00, subNone, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.subAudio) << " " << int(c.encTone) << " " << int(c.decTone));
        Channel ch;
        ch.subAudio = c.subAudio;
        ch.encTone = c.encTone;
        ch.decTone = c.decTone;
        Channel back = readBack(ch);
        EXPECT_EQ(rec[4], c.byte4);
        EXPECT_EQ(rec[5], c.byte5);
        EXPECT_EQ(rec[3] & 0x60, c.byte3Tones);
        EXPECT_EQ(rec[1] & 0x10, c.backSub == subDcs ? 0x10 : 0); // no tone: written as none
        EXPECT_EQ(back.subAudio, c.backSub);
        EXPECT_EQ(back.encTone, c.backEnc);
        EXPECT_EQ(back.decTone, c.backDec);
    }
}

// Indices past the tone tables (a damaged image) read as no tone; the
// power-save bit stays.
TEST_F(ChannelTest, ToneIndexPastTheTableReadsAsNone) {
    // The stored value is one less than the index, so 49 is the last good CTCSS value and 105 the
    // last DCS one. 50 would be index 51 and reads as 0; 0x80 | 100 leaves just bit 7.
    struct Case {
        bool dcs;
        unsigned char stored;
        uint8_t want;
    } cases[] = {
        {false, 49, 50}, {false, 50, 0}, {false, 0x80 | 100, 0x80}, {false, 0x7E, 0},
        {true, 105, 106}, {true, 106, 0}, {true, 0x80 | 120, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dcs << " " << int(c.stored));
        std::memset(rec, 0, sizeof rec);
        rec[1] = c.dcs ? 0x10 : 0;
        // With both presence bits set, a result of no tone can come from the range check alone.
        rec[3] = 0x60;
        rec[4] = rec[5] = c.stored;
        Channel ch;
        ch.extract(rec, ws.hardware);
        EXPECT_EQ(ch.subAudio, c.dcs ? subDcs : subCtcss);
        EXPECT_EQ(ch.encTone, c.want);
        EXPECT_EQ(ch.decTone, c.want);
        EXPECT_LT(ch.encTone & 0x7F, toneCount(ch.subAudio));
    }
}

TEST_F(ChannelTest, SignallingCode) {
    // The low nibble of signalBits is the code, 0x10 says that there is one, and 0x80 passes
    // through. Byte 3 stores the code less one: 0x1A becomes 0x19 and returns as 0x1A. Codes run
    // from 1 to 10, and code 0 leaves the flag clear.
    struct Case {
        uint8_t signalBits;
        unsigned char byte3;
        uint8_t back;
        int code; // what the channel shows and prints, before and after
    } cases[] = {
        {0x1A, 0x19, 0x1A, 10}, // code 10 is stored as 9
        {0x11, 0x10, 0x11, 1},
        {0x00, 0x00, 0x00, 0},
        {0x91, 0x90, 0x91, 1},  // ANI with code 1
        {0x03, 0x12, 0x13, 3},  // a code set without the flag is written all the same
        {0x0F, 0x1E, 0x00, 0},  // no code flag: 15 - 1 stored, reads as past the last code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.signalBits));
        Channel ch;
        ch.signalBits = c.signalBits;
        Channel back = readBack(ch);
        EXPECT_EQ(rec[3], c.byte3);
        EXPECT_EQ(back.signalBits, c.back);
        EXPECT_EQ(ch.code(), c.code);
        EXPECT_EQ(back.code(), c.code);
    }
    // A stored code past 10 never carries into the tone bits.
    std::memset(rec, 0, sizeof rec);
    // Adding one to this byte as a whole would give 0x20, the decode-tone bit. The code and its
    // flag are dropped instead.
    rec[3] = 0x1F;
    Channel ch;
    ch.extract(rec, ws.hardware);
    EXPECT_EQ(ch.signalBits, 0x00);
    EXPECT_EQ(ch.subAudio, subNone);
    // Without the code bit the low bits are cleared.
    rec[3] = 0x8B;
    // 0x8B has 0x80 set, the 0x10 flag clear and 11 in the low nibble, so 0x80 is all that
    // remains.
    ch.extract(rec, ws.hardware);
    EXPECT_EQ(ch.signalBits, 0x80);
}

// Byte 23 holds dcsTuning for a DCS channel and tuning[5] for a CTCSS one, so the sub-audio type
// decides which value survives. Reading a DCS record fills both fields from the byte, and the 0x11
// set at first is lost; reading a CTCSS record leaves dcsTuning at 0.
TEST_F(ChannelTest, DcsTuningSharesByte23) {
    Channel ch;
    ch.subAudio = subDcs;
    ch.encTone = 3;
    ch.tuning[5] = 0x11;
    ch.dcsTuning = 0x22;
    Channel back = readBack(ch);
    EXPECT_EQ(rec[23], 0x22);
    EXPECT_EQ(back.dcsTuning, 0x22);
    back.subAudio = subCtcss;
    std::memset(rec, 0, sizeof rec);
    back.format(rec, ws.hardware);
    EXPECT_EQ(rec[23], 0x22); // tuning[5] was read from the same byte

    Channel ctcss;
    ctcss.subAudio = subCtcss;
    ctcss.encTone = 3;
    ctcss.tuning[5] = 0x11;
    ctcss.dcsTuning = 0x22;
    back = readBack(ctcss);
    EXPECT_EQ(rec[23], 0x11);
    EXPECT_EQ(back.dcsTuning, 0);
}

TEST_F(ChannelTest, Tags) {
    Channel ch;
    std::memcpy(ch.tag, "ab[C]:_!", 8);
    Channel back = readBack(ch);
    EXPECT_STREQ(back.tag, "  [C]:_ ");
    // Tag codes take six bits, and the two above them must be written as zero.
    for (int i = 24; i < 32; ++i) EXPECT_EQ(rec[i] & 0xC0, 0);

    std::memset(rec, 0, sizeof rec);
    // The first code has its top two bits set and still reads as 10, 'A'. Code 49 has no character
    // and puts a zero into the tag, so the string ends after "AB". The characters behind it are
    // still held: writing gives 12 to 16 again, with 36, a space, in the gap.
    const unsigned char codes[8] = {0x0A | 0xC0, 11, 49, 12, 13, 14, 15, 16};
    std::memcpy(rec + 24, codes, 8);
    ch.extract(rec, ws.hardware);
    EXPECT_STREQ(ch.tag, "AB");
    std::memset(rec, 0, sizeof rec);
    ch.format(rec, ws.hardware);
    EXPECT_EQ(rec[26], 36);
    EXPECT_EQ(rec[27], 12);
    EXPECT_EQ(rec[31], 16);
}

TEST_F(ChannelTest, FrequenciesAndCarriedBits) {
    Channel ch;
    ch.rxFreq = 146.525;
    // A transmit frequency of 0.0 is written as zero bytes, which read back as the default 150.0,
    // so this field does not survive the round trip as it was.
    ch.txFreq = 0.0;
    ch.modeBits = 0xC0 | 0x0D;
    ch.optionBits = 0xEF; // bit 4 follows the sub-audio type
    ch.stepBits = 0x4F;   // RX code 1, TX code 0, low nibble carried
    ch.rxFine = 0x12;
    ch.txFine = 0x34;
    ch.tuning[0] = 0x56;
    ch.tuning[1] = 0xF9;
    Channel back = readBack(ch);
    EXPECT_EQ(rec[0], 0xCD);
    EXPECT_EQ(rec[1], 0xEF & ~0x10);
    EXPECT_EQ(rec[9], 0x12);
    EXPECT_EQ(rec[15], 0x34);
    for (int i : {12, 13, 14, 16, 17}) EXPECT_EQ(rec[i], 0) << i;
    EXPECT_DOUBLE_EQ(back.rxFreq, 146.525);
    EXPECT_DOUBLE_EQ(back.txFreq, 150.0); // no transmit frequency stored
    EXPECT_EQ(back.stepBits, 0x4F);
    EXPECT_EQ(back.tuning[0], 0x56);
    EXPECT_EQ(back.tuning[1], 0xF9);
    ws.hardware.band = 1;
    std::memset(rec, 0, sizeof rec);
    rec[6] = rec[7] = rec[8] = 0x33;
    back.extract(rec, ws.hardware);
    EXPECT_DOUBLE_EQ(back.rxFreq, 450.0);
}

TEST_F(ChannelTest, FineTuningLookUp) {
    // Row i spans limits[i] to limits[i + 1], both ends included, so eleven limits make ten rows.
    // Row 5 runs from 174 down to 0 and matches nothing.
    const int16_t limits[11] = {134, 140, 150, 150, 160, 174, 0, 0, 0, 0, 0};
    std::memcpy(ws.channels.fineLimit, limits, sizeof limits);
    // Each byte tells its place, row in the high digit and column in the low one: 0x35 below is
    // byte 5 of row 3.
    for (int i = 0; i < fineRows; ++i)
        for (int b = 0; b < fineRowBytes; ++b) ws.channels.fineData[i][b] = (uint8_t)(i * 16 + b);
    Channel ch;
    double f = 150.5; // rows 2 (150..150) and 3 (150..160) both cover 150; the later wins
    ch.setFineRxData(ws.channels, &f);
    ch.setFineTxData(ws.channels, &f);
    EXPECT_EQ(ch.rxFine, 0x30);
    EXPECT_EQ(ch.txFine, 0x31);
    // tuning[2] and tuning[3] take bytes 5 and 4, in that crossed order.
    EXPECT_EQ(ch.tuning[2], 0x35);
    EXPECT_EQ(ch.tuning[3], 0x34);
    EXPECT_EQ(ch.tuning[4], 0x36);
    EXPECT_EQ(ch.tuning[5], 0x37);
    EXPECT_EQ(ch.dcsTuning, 0x38);
    f = 139.9;
    ch.setFineRxData(ws.channels, &f);
    EXPECT_EQ(ch.rxFine, 0x00);
    f = 200.0; // no row: the channel keeps its values
    ch.setFineRxData(ws.channels, &f);
    EXPECT_EQ(ch.rxFine, 0x00);
    f = 0.0; // rows 6..9 span 0..0
    ch.setFineRxData(ws.channels, &f);
    EXPECT_EQ(ch.rxFine, 0x90);
}

TEST_F(ChannelTest, TableRegionsWritten) {
    ws.channels.groupSize[0] = 20;
    ws.channels.groupSize[1] = 30;
    ws.channels.groupSize[9] = 150;
    ws.channels.groupPriority[1] = 25;
    ws.channels.groupFlags[0] = groupVts | groupScan;
    ws.channels.groupFlags[9] = groupScan;
    ws.channels.groupAux[3] = 0x5A;
    std::memcpy(ws.channels.groupTag[2], "NORTH-2a", 8);
    ws.channels.channel[0].status = 0x01;        // "-": both scan bits set
    ws.channels.channel[8].status = 0x31;        // "B": neither
    ws.channels.channel[9].status = 0x10;        // "D", disabled
    ws.channels.channel[199].status = 0x21;      // "U"
    ws.channels.format(img, ws.hardware);

    EXPECT_EQ(img[30], 20);
    EXPECT_EQ(img[31], 30);
    EXPECT_EQ(img[39], 150);
    // A priority channel is stored as its position in its group, counted from zero, and 0xFF
    // stands for none. Group 2 starts after the 20 channels of group 1, so channel 25 gives 25 -
    // 20 - 1 = 4.
    EXPECT_EQ(img[40], 0xFF);
    EXPECT_EQ(img[41], 4);
    EXPECT_EQ(img[53], 0x5A);
    // Groups 1..8 in the high byte, 9 and 10 in bits 7 and 6 of the low one.
    EXPECT_EQ(img[63], 0x7F); // VTS off for all but group 1
    EXPECT_EQ(img[62], 0xC0);
    EXPECT_EQ(img[65], 0x3F); // groups 3..8 empty
    EXPECT_EQ(img[64], 0x80); // group 9 empty
    EXPECT_EQ(img[67], 0xFF ^ 0x80);
    EXPECT_EQ(img[66], 0x80 | 0x3F);
    // The maps at 68 and 410 hold channel n at bit (n - 1) % 8 of byte (n - 1) / 8: channel 200 is
    // bit 7 of byte 24, hence 92 and 434. Status 0x20 clears the bit in the first map and 0x10 the
    // one in the second.
    EXPECT_EQ(img[68] & 0x01, 0x01);
    EXPECT_EQ(img[410] & 0x01, 0x01);
    EXPECT_EQ(img[69] & 0x01, 0x00); // channel 9: B
    EXPECT_EQ(img[411] & 0x01, 0x00);
    EXPECT_EQ(img[69] & 0x02, 0x02); // channel 10: D
    EXPECT_EQ(img[411] & 0x02, 0x00);
    EXPECT_EQ(img[92] & 0x80, 0x00); // channel 200: U
    EXPECT_EQ(img[434] & 0x80, 0x80);
    // The map at 384 marks disabled channels, the reverse of bit 0 in status.
    EXPECT_EQ(img[384] & 0x01, 0x00);
    EXPECT_EQ(img[385] & 0x02, 0x02);
    const unsigned char north[8] = {23, 24, 27, 29, 17, 40, 2, 36};
    EXPECT_EQ(0, std::memcmp(img + 520 + 16, north, 8));

    Channels back;
    back.extract(img, ws.hardware, ws.option.subCpu);
    EXPECT_EQ(ws.channels.totalChans, 200);
    EXPECT_EQ(back.chansLeft, 0);
    EXPECT_EQ(back.groupPriority[1], 25);
    EXPECT_EQ(back.groupPriority[0], 0);
    EXPECT_EQ(back.groupFlags[0], groupScan); // VTS needs the trunking unit
    EXPECT_EQ(back.groupAux[3], 0x5A);
    EXPECT_STREQ(back.groupTag[2], "NORTH-2 ");
    for (int n : {0, 8, 9, 199}) EXPECT_EQ(back.channel[n].status, ws.channels.channel[n].status) << n;
    // The image is the same as before. The sub-CPU type passed in decides whether the stored VTS
    // bit is kept, so it has to be known before the table is read.
    ws.option.subCpu = cpuTrunk;
    back.extract(img, ws.hardware, ws.option.subCpu);
    EXPECT_EQ(back.groupFlags[0], groupVts | groupScan);
    EXPECT_EQ(back.groupFlags[9], groupScan);
}

TEST_F(ChannelTest, GroupSizesFallBackToOneGroup) {
    // A sum of 0 or of more than 200 counts as damaged, and group 1 then gets all 200 channels:
    // 200 + 1 is already too many. The last row adds up to 10 and is kept.
    struct Case {
        unsigned char sizes[10];
        unsigned total;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 200},
        {{200, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 200},
        {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, 200},
        {{0, 0, 7, 0, 0, 0, 0, 0, 0, 3}, 10},
    };
    for (const Case& c : cases) {
        std::memset(img, 0, sizeof img);
        std::memcpy(img + 30, c.sizes, 10);
        img[40] = 4; // position 5 of group 1
        img[42] = 0;
        ws.channels.extract(img, ws.hardware, ws.option.subCpu);
        EXPECT_EQ(ws.channels.totalChans, c.total);
        EXPECT_EQ(ws.channels.chansLeft, 200 - (int)c.total);
        if (c.total == 200) {
            EXPECT_EQ(ws.channels.groupSize[0], 200);
            EXPECT_EQ(ws.channels.groupPriority[0], 5);
            EXPECT_EQ(ws.channels.groupPriority[2], 201); // taken as read: past every group
        } else {
            // Groups 1 and 2 are empty here, so position 0 of group 3 is channel 1. After the
            // fallback the same byte follows 200 channels and gives 201.
            EXPECT_EQ(ws.channels.groupPriority[2], 1);
        }
    }
}

TEST_F(ChannelTest, PriorityPastItsGroupNeverWrapsToNone) {
    std::memset(img + 30, 0, 10);
    img[30] = 190;
    img[31] = 9;
    img[39] = 1;
    std::memset(img + 40, 0xFF, 10);
    img[49] = 0xFE; // group 10 starts after 199 channels
    ws.channels.extract(img, ws.hardware, ws.option.subCpu);
    // 199 + 254 + 1 is 454, more than a byte holds, so the field must be wider. Writing takes the
    // same start off again and returns 0xFE, distinct from 0xFF for none.
    EXPECT_EQ(ws.channels.groupPriority[9], 199 + 0xFE + 1);
    std::memset(img, 0, sizeof img);
    ws.channels.format(img, ws.hardware);
    EXPECT_EQ(img[49], 0xFE);
}

// Byte 61, the group of the scan home channel, is the scan block's alone:
// the table leaves it as it was, and the scan block writes the group that
// holds the home channel (one past the channels in use is kept to the last).
TEST_F(ChannelTest, HomeGroupByteIsWrittenByTheScanBlockOnly) {
    // The group is counted from zero, and empty groups are passed over. With 20, 30 and 150,
    // channel 20 closes group 0 and 21 opens group 1; with 0, 0, 5 and 195, channel 6 is in group
    // 3.
    struct Case {
        unsigned char sizes[10];
        uint8_t home;
        unsigned char want;
    } cases[] = {
        {{200}, 1, 0}, {{20, 30, 150}, 20, 0}, {{20, 30, 150}, 21, 1}, {{0, 0, 5, 195}, 6, 3}, {{20, 30, 150}, 201, 2},
    };
    for (const Case& c : cases) {
        std::memcpy(ws.channels.groupSize, c.sizes, 10);
        ws.scan.homeChannel = c.home;
        // A filler other than zero shows whether byte 61 was touched, since 0 is itself a valid
        // group.
        std::memset(img, 0xA5, sizeof img);
        ws.channels.format(img, ws.hardware);
        EXPECT_EQ(img[61], 0xA5) << int(c.home);
        ws.scan.format(img, ws.channels);
        EXPECT_EQ(img[61], c.want) << int(c.home);
    }
}

TEST_F(ChannelTest, InitGroupAndViewBounds) {
    // Just indexes 2 and 9 have channels, 1 to 5 and 6 to 200.
    const unsigned char sizes[10] = {0, 0, 5, 0, 0, 0, 0, 0, 0, 195};
    std::memcpy(ws.channels.groupSize, sizes, 10);
    // An index past the last group ends up at the first group that has channels.
    channelsScreen.currGroup = 12;
    channelsScreen.initGroup();
    EXPECT_EQ(channelsScreen.currGroup, 2);
    EXPECT_EQ(channelsScreen.firstChan, 1);
    EXPECT_EQ(channelsScreen.lastChan, 5);
    EXPECT_EQ(channelsScreen.cursorChan, 0);
    // An empty group gives way to the next filled one, here from 3 to 9.
    channelsScreen.currGroup = 3;
    channelsScreen.initGroup();
    EXPECT_EQ(channelsScreen.currGroup, 9);
    EXPECT_EQ(channelsScreen.firstChan, 6);
    EXPECT_EQ(channelsScreen.lastChan, 200);
    EXPECT_EQ(channelsScreen.topChan, 6);
    // No group at all must not hang.
    std::memset(ws.channels.groupSize, 0, 10);
    // The search for a filled group has to end by itself; returning from the call is the whole
    // check.
    channelsScreen.initGroup();
}

TEST_F(ChannelTest, InitZeroFreqsAndActiveChannels) {
    ws.channels.channel[0].status = 0;
    ws.channels.channel[7].status = 0x31;
    ws.channels.channel[150].status = 0x01;
    ws.channels.totalChans = 100;
    // The result is the number of the last active channel within totalChans, not a count. Index
    // 150 is out of reach with 100 channels, so index 7 gives 8.
    EXPECT_EQ(ws.channels.totalActiveChan(), 8);
    ws.channels.totalChans = 200;
    EXPECT_EQ(ws.channels.totalActiveChan(), 151);
    channelsScreen.colPos[3] = 99;
    channelsScreen.init();
    EXPECT_EQ(channelsScreen.colPos[3], 8);
    EXPECT_EQ(ws.channels.channel[0].status, 1);
    EXPECT_EQ(ws.channels.channel[7].status, 0);
    EXPECT_EQ(ws.channels.totalActiveChan(), 1);
    // The argument picks the band, and the channels get that band's default, not 0.0.
    ws.channels.zeroFreqs(1);
    EXPECT_DOUBLE_EQ(ws.channels.channel[199].txFreq, 450.0);
    ws.channels.zeroFreqs(0);
    EXPECT_DOUBLE_EQ(ws.channels.channel[0].rxFreq, 150.0);
}

} // namespace
