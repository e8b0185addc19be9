// Progress of a transfer on standard error: a line per tenth when it is no
// terminal, a bar with percent and time left on one; the trace; only a
// stop signal cancels.
#include "ctl/progress.h"
#include "ctl/report_pipe.h"
#include "support/ctl_run.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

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

namespace {

// The bars a terminal was sent, each as it stood when redrawn.
std::vector<std::string> bars(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = text.find('[', at)) != std::string::npos) {
        std::size_t end = text.find('%', at);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end + 1 - at));
        at = end;
    }
    return out;
}

void transfer(ctl::Progress& p, const char* what, int upTo = 57) {
    p.begin(what);
    p.blocksBegin(0);
    for (int k = 0; k < upTo; ++k) p.progress(k, 57);
    if (upTo == 57) p.end();
}

} // namespace

TEST(CtlProgress, AWriteShowsOneBarOverItsThreePhases) {
    FILE* err = std::tmpfile();
    ctl::Progress p(err, true, false, 60, nullptr);
    p.radio(true, true);
    transfer(p, "reading");
    transfer(p, "writing", 29);
    std::string text = drain(err);
    // The backup's read is 12 of the radio's 54 s on the line, half the
    // write brings it to half.
    std::vector<std::string> b = bars(text);
    ASSERT_GE(b.size(), 57u + 29u);
    EXPECT_EQ(b[56], "[######........................]  22%");
    EXPECT_EQ(b.back(), "[###############...............]  50%");
    // No line ends between the phases: the bar's line is wiped for the
    // messages in between and drawn again.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("\r" + std::string(60, ' ') + "\r"), std::string::npos);

    err = std::tmpfile();
    ctl::Progress q(err, true, false, 60, nullptr);
    q.radio(true, true);
    transfer(q, "reading");
    transfer(q, "writing");
    transfer(q, "verifying");
    text = drain(err);
    EXPECT_EQ(bars(text).back(), "[##############################] 100%");
    EXPECT_EQ(text.back(), '\n');   // the radio's bar ends with its last phase
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(CtlProgress, AFleetPortSendsItsProgressToTheParent) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ctl::ReportPipe pipe(fds[1]);
    FILE* err = std::tmpfile();
    ctl::Progress p(err, false, false, 60, nullptr);
    p.reportTo(&pipe);
    p.radio(true, false);   // backup and write, no read-back
    transfer(p, "reading");
    transfer(p, "writing", 1);
    close(fds[1]);
    std::string text;
    char buf[65536];
    for (long n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(fds[0]);
    EXPECT_EQ(drain(err), "");   // the parent draws it
    std::vector<ctl::Report> reports;
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        reports.push_back(ctl::parseReport(text.substr(at, nl - at)));
    ASSERT_EQ(reports.size(), 58u);
    EXPECT_EQ(reports[0].progress.phase, "backup");
    EXPECT_NEAR(reports[56].progress.fraction, 12.0 / 42, 1e-9);
    EXPECT_EQ(reports[57].progress.phase, "write");
    EXPECT_NEAR(reports[57].progress.fraction, (12.0 + 30.0 / 57) / 42, 1e-9);
    EXPECT_GE(reports[57].progress.secondsLeft, 0);
}
