/*
 * Checks the video page, the key words and the headless console's clock through small fixed
 * examples. The page tests clear the page first and then read back single cells.
 */
#include "testkit/headless.h"
#include "platform/video.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Video, ScrollUpFreesBottomLineInAttribute) {
    Video& v = video();
    v.clear();
    v.put(3, 5, 'A', 0x1F);
    v.put(4, 5, 'B', 0x1F);
    // Rows 3 to 4, columns 5 to 6, upwards: B moves from row 4 to row 3, and row 4 is left blank
    // in attribute 0x70.
    v.scroll(3, 5, 4, 6, false, 0x70);
    EXPECT_EQ(v.get(3, 5).ch, 'B');
    EXPECT_EQ(v.get(4, 5).ch, ' ');
    EXPECT_EQ(v.get(4, 5).attr, 0x70);
    v.scroll(3, 5, 4, 6, true, 0x07);
    EXPECT_EQ(v.get(4, 5).ch, 'B');
    EXPECT_EQ(v.get(3, 5).attr, 0x07);
}

TEST(Video, WritesOutsideThePageAreIgnored) {
    Video& v = video();
    v.clear();
    v.put(25, 0, 'X', 0x07);
    v.put(0, 80, 'X', 0x07);
    v.put(-1, 0, 'X', 0x07);
    EXPECT_EQ(v.get(25, 0).ch, ' ');
    // The comma sets the cursor one row below the last (24), then asks whether it shows.
    EXPECT_FALSE((v.setCursor(25, 0), v.cursorVisible()));
}

TEST(KeyTable, PrintableCharactersHaveUsScanCodes) {
    struct { unsigned char ch; uint16_t word; } cases[] = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'1', 0x0231}, {' ', 0x3920}, {'#', 0x0423},
        {'*', 0x092A}, {'.', 0x342E}, {'\\', 0x2B5C}, {'~', 0x297E}, {'z', 0x2C7A},
    };
    // The high byte is the scan code, the low byte the character: 'a' is 0x1E and 0x61.
    for (auto c : cases) EXPECT_EQ(keyWordFor(c.ch), c.word) << c.ch;
    EXPECT_EQ(keyWordFor(0x01), 0);
    EXPECT_EQ(altKeyFor('f'), 0x2100);
    EXPECT_EQ(altKeyFor('R'), 0x1300);
}

TEST(HeadlessConsole, VirtualTicksRunAt18Hz) {
    HeadlessConsole con;
    uint32_t t0 = con.ticks();
    con.advance(1000);
    EXPECT_EQ(con.ticks() - t0, 18u);
    con.advance(1000);
    EXPECT_EQ(con.ticks() - t0, 36u);
}
