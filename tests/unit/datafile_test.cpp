/*
 * Checks the data file functions through their result values and the bytes left behind. One test
 * loads missing, short and image-only files into a filled personality to see what each read
 * changes; the other writes a personality, reads it into a second one and writes that out again.
 * The order matters there: the image is read first and extractImage then runs before the fields
 * are compared.
 */
#include "core/datafile.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Reading and writing data files without any screen: every outcome is a
// value, and a failed read leaves the personality as it was.
TEST(DataFileCore, ReadResults) {
    TempDir dir;
    auto p = std::make_unique<Personality>();
    std::memset(p->image, 0x33, imageSize);
    p->misc.defaultSplit = 1.25;

    EXPECT_EQ(readDataFile("missing.zr5", *p), DataFileResult::NotOpened);
    // One byte short of an image. The checks on the first and last bytes would catch a read that
    // copied data before finding the file too short.
    TempDir::write("short.zr5", std::vector<unsigned char>(imageSize - 1, 0x44));
    EXPECT_EQ(readDataFile("short.zr5", *p), DataFileResult::TooShort);
    EXPECT_EQ(p->image[0], 0x33);
    EXPECT_EQ(p->image[imageSize - 1], 0x33);
    EXPECT_EQ(p->misc.defaultSplit, 1.25);

    // A whole image without the split: the split stays in force.
    TempDir::write("image.zr5", std::vector<unsigned char>(imageSize, 0x55));
    EXPECT_EQ(readDataFile("image.zr5", *p), DataFileResult::Read);
    EXPECT_EQ(p->image[0], 0x55);
    EXPECT_EQ(p->misc.defaultSplit, 1.25);
}

TEST(DataFileCore, WriteResultsAndRoundTrip) {
    TempDir dir;
    auto p = std::make_unique<Personality>();
    p->misc.defaultSplit = -4.5;
    p->channels.channel[3].status = statusEnabled;
    EXPECT_EQ(writeDataFile("nodir/radio.zr5", *p), WriteResult::NotOpened);
    ASSERT_EQ(writeDataFile("radio.zr5", *p), WriteResult::Written);
    std::vector<unsigned char> bytes = TempDir::read("radio.zr5");
    ASSERT_EQ(bytes.size(), dataFileSize);
    EXPECT_EQ(0, std::memcmp(bytes.data(), p->image, imageSize)) << "the file holds the formatted image";

    auto q = std::make_unique<Personality>();
    ASSERT_EQ(readDataFile("radio.zr5", *q), DataFileResult::Read);
    q->extractImage();
    EXPECT_EQ(q->misc.defaultSplit, -4.5);
    EXPECT_EQ(q->channels.channel[3].status & statusEnabled, statusEnabled);
    ASSERT_EQ(writeDataFile("again.zr5", *q), WriteResult::Written);
    // Reading, extracting and writing again must lose nothing, so both files agree byte for byte.
    EXPECT_EQ(TempDir::read("again.zr5"), bytes);
}

} // namespace
