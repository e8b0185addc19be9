/*
 * Saves and loads the radio's data through discWrite and discRead, using small files made on the
 * spot in a temporary directory. A data file is the memory image followed by the default split as
 * an 8-byte double, and the tests pin down which sizes are accepted and how an odd split is
 * corrected. The failure tests plant marker values in ws or on disk first, then check that a
 * refused read or save left them alone. Where a notice waits for a key, its reading and its
 * dismissal are queued before the call.
 */
#include "support/screens_fixture.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "radio/files.h"
#include "core/personality.h"
#include "support/tempdir.h"
#include "support/tui_fixture.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

using Bytes = std::vector<unsigned char>;
namespace keys = platform::keys;

class DataFile : public TuiTest, public FreshScreens {
protected:
    void SetUp() override {
        TuiTest::SetUp();
    }
    // Runs `f` with the notice it shows read off the page (rows 9..12 at
    // column 22, the notice being at row 8, column 20) and dismissed.
    std::vector<std::string> noticeOf(const std::function<void()>& f) {
        std::vector<std::string> lines;
        // The reading must be queued ahead of Esc: the key dismisses the notice, and nothing would
        // be left on the page to read.
        con.then([&] {
            for (int r = 9; r <= 12; ++r) {
                std::string t = con.text(r, 22, 30);
                // Cuts trailing blanks and the frame's side. On a row with nothing else the search
                // gives npos, npos + 1 wraps to 0, and the whole string goes, which is why a blank
                // row compares equal to "".
                t.erase(t.find_last_not_of(" \xB3") + 1);
                lines.push_back(t);
            }
        });
        con.key(keys::Esc);
        f();
        quiet();
        return lines;
    }
    static Bytes fileOf(unsigned char fill, std::size_t size, double split) {
        Bytes b(size, fill);
        // The split is stored only when there is room for all 8 bytes; for a shorter file the copy
        // would run past the end of the vector.
        if (size >= dataFileSize) std::memcpy(b.data() + imageSize, &split, 8);
        return b;
    }
    TempDir dir;
};

TEST_F(DataFile, SaveThenReadGivesTheSameImageAndSplit) {
    // The pattern differs from byte to byte and wraps at 256, so a shifted image shows up: byte 5
    // is 35 and byte 7200 is 224.
    for (std::size_t i = 0; i < imageSize; ++i) ws.image[i] = (unsigned char)(i * 7);
    ws.channels.channel[3].rxFreq = 146.525;
    ws.misc.defaultSplit = -4.6;
    ASSERT_EQ(discWrite(ws, "radio.zr5"), WriteResult::Written);
    Bytes written = TempDir::read("radio.zr5");
    ASSERT_EQ(written.size(), dataFileSize);
    EXPECT_EQ(0, std::memcmp(written.data(), ws.image, imageSize));
    const unsigned char split[8] = {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x12, 0xC0}; // -4.6, low byte first
    EXPECT_EQ(0, std::memcmp(written.data() + imageSize, split, 8));
    // Bytes that format leaves alone come from what was loaded.
    EXPECT_EQ(written[5], (unsigned char)(5 * 7));
    EXPECT_EQ(written[7200], (unsigned char)(7200 * 7));

    // The saved image is set aside before ws is wiped, so the comparison below can pass only if
    // the read brings the bytes back.
    Bytes image(ws.image, ws.image + imageSize);
    std::memset(ws.image, 0, imageSize);
    ws.misc.defaultSplit = 0;
    ws.dataEdited = 1;
    ASSERT_EQ(discRead(ws, "radio.zr5"), DataFileResult::Read);
    EXPECT_EQ(Bytes(ws.image, ws.image + imageSize), image);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, -4.6);
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_EQ(con.beeps(), 0);
}

TEST_F(DataFile, SizesAccepted) {
    struct Case {
        std::size_t size;
        double wantSplit;
    } cases[] = {{7304, 2.5}, {7400, 2.5}, {7296, 9.0}, {7300, 9.0}};
    // The fill byte is the size modulo 256 (136, 232, 128 and 132), so an image left over from the
    // previous case cannot pass for the new one.
    for (const Case& c : cases) {
        TempDir::write("f.zr5", fileOf((unsigned char)c.size, c.size, 2.5));
        ws.misc.defaultSplit = 9.0; // kept when the file ends inside the split
        ASSERT_EQ(discRead(ws, "f.zr5"), DataFileResult::Read) << c.size;
        EXPECT_EQ(ws.image[100], (unsigned char)c.size);
        EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, c.wantSplit) << c.size;
    }
}

// A damaged split is brought into the screen's range; a number is kept as
// close as the range allows, no number at all means simplex.
TEST_F(DataFile, DamagedSplitIsBroughtIntoRange) {
    struct Case {
        double stored, want;
    } cases[] = {{std::nan(""), 0.0}, {INFINITY, 0.0}, {-INFINITY, 0.0}, {1e300, 99.9},
                 {-250.0, -99.9}, {99.9, 99.9}, {-5.0, -5.0}};
    // Infinity counts as no number and gives 0, while 1e300 is finite and is cut to 99.9.
    for (const Case& c : cases) {
        TempDir::write("f.zr5", fileOf(0, dataFileSize, c.stored));
        ASSERT_EQ(discRead(ws, "f.zr5"), DataFileResult::Read) << c.stored;
        EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, c.want) << c.stored;
    }
}

TEST_F(DataFile, MissingFileNoticeNamesTheFile) {
    ws.image[10] = 0x5A;
    ws.dataEdited = 1;
    DataFileResult result = DataFileResult::Read;
    auto lines = noticeOf([&] { result = discRead(ws, "DEFAULTV.ZR5"); });
    EXPECT_EQ(result, DataFileResult::NotOpened);
    EXPECT_EQ(lines, (std::vector<std::string>{"Problem opening file", "    DEFAULTV.ZR5", "", "   Press any key"}));
    EXPECT_EQ(ws.image[10], 0x5A);
    EXPECT_EQ(ws.dataEdited, 1);
}

// The notice shows a name in the cells the screen has, one per character.
TEST_F(DataFile, MissingFileNoticeShowsANonAsciiNameInCells) {
    auto lines = noticeOf([&] { discRead(ws, "m\xC3\xBCll-\xE6\x97\xA5.zr5"); });
    EXPECT_EQ(lines.at(1), "    m\x81ll-\xA8.zr5");
}

TEST_F(DataFile, ShortFileIsRefusedAndChangesNothing) {
    // One byte less than 7296, the smallest size that SizesAccepted reads.
    TempDir::write("short.zr5", fileOf(0x77, 7295, 0));
    ws.image[10] = 0x5A;
    ws.misc.defaultSplit = 1.5;
    ws.dataEdited = 1;
    DataFileResult result = DataFileResult::Read;
    auto lines = noticeOf([&] { result = discRead(ws, "short.zr5"); });
    EXPECT_EQ(result, DataFileResult::TooShort);
    EXPECT_EQ(lines[0], "Problem reading from file");
    EXPECT_EQ(ws.image[10], 0x5A);
    EXPECT_DOUBLE_EQ(ws.misc.defaultSplit, 1.5);
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(DataFile, ACaseDifferentNameFindsTheFile) {
    TempDir::write("defaultv.zr5", fileOf(0x42, 7304, 0));
    EXPECT_EQ(discRead(ws, "DEFAULTV.ZR5"), DataFileResult::Read);
    EXPECT_EQ(ws.image[0], 0x42);
}

TEST_F(DataFile, FailedSaveKeepsTheEarlierFile) {
    Bytes earlier = fileOf(0x11, 7304, 3.0);
    TempDir::write("radio.zr5", earlier);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process; with the
    // signal ignored the write returns an error instead.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 5000; // the disk fills up in the middle of the image
    setrlimit(RLIMIT_FSIZE, &small);
    WriteResult result = discWrite(ws, "radio.zr5");
    // The limit holds for every file the process writes, so it is lifted before anything is
    // checked or reported.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(result, WriteResult::NotWritten);
    EXPECT_EQ(TempDir::read("radio.zr5"), earlier);
    // A single entry means the failed save left no partial file beside the earlier one.
    EXPECT_EQ(dir.entries().size(), 1u);
    EXPECT_EQ(discWrite(ws, "nodir/radio.zr5"), WriteResult::NotOpened);
}

} // namespace
