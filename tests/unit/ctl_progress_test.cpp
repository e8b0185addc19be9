// Progress of a transfer on standard error: a line per tenth when it is no
// terminal, a bar with percent and time left on one; the trace; only a
// stop signal cancels.
#include "ctl/progress.h"
#include "support/ctl_run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

TEST(CtlProgress, ALinePerTenthWhenNotATerminal) {
    FILE* err = std::tmpfile();
    ctl::Progress p(err, false, false, 60, nullptr);
    p.begin("reading");
    p.blocksBegin(0);
    for (int k = 0; k < 57; ++k) p.progress(k, 57);
    p.end();
    std::string expect;
    for (int t = 1; t <= 10; ++t) expect += "reading: " + std::to_string(t * 10) + "%\n";
    EXPECT_EQ(drain(err), expect);
}

TEST(CtlProgress, ABarWithPercentAndTimeLeftOnATerminal) {
    FILE* err = std::tmpfile();
    ctl::Progress p(err, true, false, 60, nullptr);
    p.begin("writing");
    p.blocksBegin(0);
    p.progress(28, 57);
    std::string half = drain(err);
    EXPECT_EQ(half.substr(0, 10), "\rwriting  ");
    EXPECT_NE(half.find("[###############...............]  50%"), std::string::npos) << half;
    EXPECT_NE(half.find(" left "), std::string::npos) << half;
}

TEST(CtlProgress, QuietShowsOnlyThePrompt) {
    FILE* err = std::tmpfile();
    ctl::Progress p(err, false, true, 42, nullptr);
    p.begin("reading");
    p.prompt(core::TransferPrompt::PowerCycle);
    p.prompt(core::TransferPrompt::PowerCycle);   // asked again while it waits: said once
    p.blocksBegin(0);
    for (int k = 0; k < 57; ++k) p.progress(k, 57);
    EXPECT_EQ(drain(err), "Switch radio OFF, then back ON to start uploading (waiting 42 s)\n");
}

TEST(CtlProgress, TheTraceHasEveryByteWithDirectionAndStep) {
    TempDir tmp;
    ctl::Trace trace;
    ASSERT_TRUE(trace.open("trace.txt"));
    ctl::Progress p(stderr, false, true, 60, &trace);
    p.onByte(core::ByteDir::Sent, 0x70, "header");
    p.onByte(core::ByteDir::Echo, 0x70, "header");
    p.onByte(core::ByteDir::Received, 0x82, "frame");
    ASSERT_TRUE(trace.close());
    std::string text = TempDir::readText("trace.txt");
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find(" sent 70 header\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" echo 70 header\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" recv 82 frame\n"), std::string::npos) << text;
}

TEST(CtlProgress, OnlyAStopSignalCancels) {
    // The limits of a transfer are its policy's, kept by the protocol: the
    // observer neither counts refusals nor times the prompt.
    ctl::Progress p(stderr, false, true, 1, nullptr);
    p.begin("writing");
    p.prompt(core::TransferPrompt::PowerCycle);
    p.blocksBegin(0);
    for (int i = 0; i < 40; ++i) p.blocksBegin(7);   // NAK after NAK
    EXPECT_FALSE(p.cancelRequested());
    EXPECT_TRUE(p.blocksStarted());
}
