/*
 * Checks how a scan home channel converts between its absolute number and the two bytes that hold
 * it in a block image. Tests lay out the channel groups, then formatBlock writes position to byte
 * 60 and group to byte 61, and extractBlock turns them back into a channel. The bytes count from
 * zero while channels and groups count from one. Group sizes in the shared workspace must be set
 * before either call, because the conversions depend on them.
 */
#include "core/scan.h"

#include "core/channel.h"
#include "support/block_image.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

class ScanTest : public ::testing::Test {
protected:
    void sizes(std::initializer_list<int> s) {
        int g = 0, sum = 0;
        // A later call may name fewer groups than an earlier one, so old sizes are cleared first;
        // otherwise they would remain as groups that totalChans does not count.
        for (auto& size : ws.channels.groupSize) size = 0;
        for (int n : s) {
            ws.channels.groupSize[g++] = (uint8_t)n;
            sum += n;
        }
        ws.channels.totalChans = (uint16_t)sum;
    }
    static ScanParams home(int chan, int group) {
        ScanParams s;
        s.homeChannel = (uint8_t)chan;
        s.homeGroup = (uint8_t)group;
        return s;
    }

    Workspace ws;   // the other blocks a block depends on
    BlockImage img{};
};

TEST_F(ScanTest, ChannelNumberingOverGroupSizes) {
    sizes({10, 20, 5});
    // The cases sit on both sides of each group boundary. Channel 25 is past the 10 channels of
    // group 1, so it is number 25 - 10 = 15 in group 2.
    struct Case {
        int chan, group, rel;
    } cases[] = {{1, 1, 1}, {10, 1, 10}, {11, 2, 1}, {25, 2, 15}, {30, 2, 20}, {31, 3, 1}, {35, 3, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(findGroup(ws.channels, (unsigned char)c.chan), c.group) << c.chan;
        EXPECT_EQ(makeRelChan(ws.channels, (unsigned char)c.chan), c.rel) << c.chan;
        EXPECT_EQ(makeAbsChan(ws.channels, c.group, c.rel), unsigned(c.chan)) << c.chan;
    }
}

TEST_F(ScanTest, EmptyGroupsHoldNoChannel) {
    sizes({10, 0, 5});
    EXPECT_EQ(findGroup(ws.channels, 10), 1);
    // Group 2 has no channels, so the channel after 10 is the first of group 3.
    EXPECT_EQ(findGroup(ws.channels, 11), 3);
    EXPECT_EQ(makeRelChan(ws.channels, 11), 1);
}

TEST_F(ScanTest, HomeChannelIsStoredAsGroupAndPosition) {
    sizes({10, 20, 5});
    ScanParams s = home(25, 2);
    formatBlock(ws, s, img.data());
    EXPECT_EQ(img[60], 14);
    EXPECT_EQ(img[61], 1);

    ScanParams back;
    extractBlock(ws, back, img.data());
    EXPECT_EQ(back.homeChannel, 25);
    EXPECT_EQ(back.homeGroup, 2);
}

// After the channel allocation changes the group sizes, the radio gets the
// channel the scan screen shows, not the one at the old position in the old
// group.
TEST_F(ScanTest, HomeChannelFollowsChangedGroupSizes) {
    sizes({10, 20, 5});
    ws.scan = home(25, 2);
    // Channel 25 now lies within the first 30, so it becomes group 1, position 25, stored as 0 and
    // 24.
    sizes({30, 5});
    formatBlock(ws, ws.scan, img.data());
    EXPECT_EQ(img[60], 24);
    EXPECT_EQ(img[61], 0);
    EXPECT_EQ(ws.scan.homeGroup, 1) << "the object names the group it was written with";

    ScanParams back;
    extractBlock(ws, back, img.data());
    EXPECT_EQ(back.homeChannel, 25);
    EXPECT_EQ(back.homeGroup, 1);
}

TEST_F(ScanTest, HomeChannelBeyondTheChannelsInUseBecomesTheLast) {
    sizes({10, 20, 5});
    ws.scan = home(35, 3);
    // Only 20 channels remain, so 35 is lowered to 20, the tenth of group 2. formatBlock corrects
    // the object as well as the image.
    sizes({10, 10});
    formatBlock(ws, ws.scan, img.data());
    EXPECT_EQ(ws.scan.homeChannel, 20);
    EXPECT_EQ(ws.scan.homeGroup, 2);
    EXPECT_EQ(img[60], 9);
    EXPECT_EQ(img[61], 1);
}

TEST_F(ScanTest, GroupByteReadsFromItsLowNibble) {
    sizes({10, 20, 5});
    img[61] = 0x21; // group 2
    img[60] = 4;
    ScanParams s;
    extractBlock(ws, s, img.data());
    // The low nibble 1 means group 2, and position 4 is its fifth channel: 10 + 5 = 15.
    EXPECT_EQ(s.homeGroup, 2);
    EXPECT_EQ(s.homeChannel, 15);
}

TEST_F(ScanTest, HomePositionsThatNameNoChannelInUse) {
    sizes({10, 20, 5});
    struct Case {
        unsigned char pos, group;
        int chan, homeGroup;
    } cases[] = {
        {14, 0, 15, 2},  // past group 1: the channel the numbering gives, in its own group
        {255, 0, 35, 3}, // far past every group
        {0, 9, 35, 3},   // an empty group after the last channel
        {3, 10, 35, 3},  // groups 11..16 do not exist
        {3, 15, 35, 3},
    };
    for (const Case& c : cases) {
        img[60] = c.pos;
        img[61] = c.group;
        ScanParams s;
        extractBlock(ws, s, img.data());
        EXPECT_EQ(s.homeChannel, c.chan) << "position " << unsigned(c.pos) << " group byte " << unsigned(c.group);
        EXPECT_EQ(s.homeGroup, c.homeGroup) << "position " << unsigned(c.pos) << " group byte " << unsigned(c.group);

        // Formatting the corrected values must give a position that really lies in its group, so
        // the odd input pairs are not written back.
        BlockImage out{};
        formatBlock(ws, s, out.data());
        EXPECT_EQ(out[61], c.homeGroup - 1);
        EXPECT_EQ(makeAbsChan(ws.channels, out[61] + 1u, out[60] + 1u), unsigned(c.chan));
    }
}

TEST_F(ScanTest, TypedHomeChannels) {
    sizes({10, 20, 5});
    struct Case {
        // A number above the 35 channels is refused and leaves 12 in group 2 as it was; one below
        // 1 is taken as 1.
        int entry, taken, chan, group;
    } cases[] = {{35, 1, 35, 3}, {36, 0, 12, 2}, {300, 0, 12, 2}, {11, 1, 11, 2}, {0, 1, 1, 1}, {-7, 1, 1, 1}};
    for (const Case& c : cases) {
        ScanParams s = home(12, 2);
        EXPECT_EQ(s.setHomeChannel(ws.channels, c.entry), c.taken) << c.entry;
        EXPECT_EQ(s.homeChannel, c.chan) << c.entry;
        EXPECT_EQ(s.homeGroup, c.group) << c.entry;
    }
}

TEST_F(ScanTest, WritesOnlyItsOwnBits) {
    sizes({10, 20, 5});
    ScanParams s = home(25, 2);
    s.dwTimer = 10;
    s.revert = 3;
    EXPECT_TRUE(writesOnlyOwned([&](unsigned char* p) { formatBlock(ws, s, p); }, scanOwned()));
}

TEST_F(ScanTest, EveryImageValueSurvivesExtractAndFormat) {
    sizes({10, 20, 5});
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        BlockImage src = randomImage(rng);
        // A home channel that lies in its group.
        src[61] = (unsigned char)(rng() % 3);
        // The group byte must be set first, since its group's size limits the position.
        src[60] = (unsigned char)(rng() % ws.channels.groupSize[src[61]]);
        ASSERT_TRUE(survivesExtractAndFormat<ScanParams>(ws, src, scanOwned())) << "round " << round;
    }
}

TEST_F(ScanTest, DualWatchNamesStayInsideTheTable) {
    EXPECT_EQ(std::string(dwText(0)), "500");
    EXPECT_EQ(std::string(dwText(4)), "1500");
    EXPECT_EQ(std::string(dwText(10)), "3000");
    for (unsigned v = 11; v < 16; ++v) EXPECT_EQ(std::string(dwText(v)), "????") << v;
}

} // namespace
