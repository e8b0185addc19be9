// The --trace file: no file until a byte is on the line, then written as
// the transfer goes, each frame's lines naming the frame's block.
#include "ctl/trace.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::ByteDir;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t p = 0, e; (e = text.find('\n', p)) != std::string::npos; p = e + 1) out.push_back(text.substr(p, e - p));
    return out;
}

// The line's text after its time stamp.
std::string untimed(const std::string& line) { return line.substr(13); }

TEST(CtlTrace, NoByteOnTheLineLeavesNoFileAndAnOldTraceAsItWas) {
    TempDir tmp;
    {
        ctl::Trace fresh;
        ASSERT_TRUE(fresh.open("new.txt"));
        EXPECT_TRUE(fresh.close());
    }
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{});
    TempDir::write("old.txt", {'o', 'l', 'd'});
    ctl::Trace again;
    ASSERT_TRUE(again.open("old.txt"));
    EXPECT_TRUE(again.close());
    EXPECT_EQ(TempDir::readText("old.txt"), "old");
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"old.txt"});
}

// A radio's frame (upload: the mark, the block number, data), the PC's
// frame (download: header, mark, block number, each byte echoed), and
// steps that are no frames. Each step is on disk once the next one began,
// while the trace is still open.
TEST(CtlTrace, FramesNameTheirBlockAndAreOnDiskAsTheyEnd) {
    TempDir tmp;
    TempDir::write("trace.txt", {'o', 'l', 'd'});
    ctl::Trace t;
    ASSERT_TRUE(t.open("trace.txt"));
    t.onByte(ByteDir::Sent, 0x70, "start");
    t.onByte(ByteDir::Echo, 0x70, "start");
    t.onByte(ByteDir::Received, 0x21, "header");
    t.onByte(ByteDir::Received, 0x82, "frame");
    t.onByte(ByteDir::Received, 0x0C, "frame");
    t.onByte(ByteDir::Received, 0x82, "frame");   // data that looks like a mark
    t.onByte(ByteDir::Received, 0x55, "frame");
    t.onByte(ByteDir::Sent, 0x06, "answer");
    std::vector<std::string> upload = {"recv 82 frame [block 12]", "recv 0C frame [block 12]",
                                       "recv 82 frame [block 12]", "recv 55 frame [block 12]"};
    {
        std::vector<std::string> got = linesOf(TempDir::readText("trace.txt"));
        ASSERT_EQ(got.size(), 7u) << "the steps that ended are on disk";
        EXPECT_EQ(untimed(got[0]), "sent 70 start");
        EXPECT_EQ(untimed(got[1]), "echo 70 start");
        EXPECT_EQ(untimed(got[2]), "recv 21 header");
        for (std::size_t i = 0; i < upload.size(); ++i) EXPECT_EQ(untimed(got[3 + i]), upload[i]);
    }
    for (uint8_t b : {0x21, 0x82, 0x07, 0x99})
        for (ByteDir d : {ByteDir::Sent, ByteDir::Echo}) t.onByte(d, b, "block");
    t.onByte(ByteDir::Sent, 0x30, "auxiliary");
    std::vector<std::string> got = linesOf(TempDir::readText("trace.txt"));
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(untimed(got[7]), "sent 06 answer");
    const char* download[] = {"21", "82", "07", "99"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(untimed(got[8 + 2 * i]), std::string("sent ") + download[i] + " block [block 7]");
        EXPECT_EQ(untimed(got[9 + 2 * i]), std::string("echo ") + download[i] + " block [block 7]");
    }
    ASSERT_TRUE(t.close());
    got = linesOf(TempDir::readText("trace.txt"));
    ASSERT_EQ(got.size(), 17u);
    EXPECT_EQ(untimed(got[16]), "sent 30 auxiliary");
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"trace.txt"});
}

TEST(CtlTrace, AFileThatCannotBeMadeIsToldAtOnce) {
    TempDir tmp;
    ctl::Trace t;
    EXPECT_FALSE(t.open("missing/trace.txt"));
    EXPECT_EQ(t.why(), "No such file or directory");
}

} // namespace
