// The fleet parent: each port's command line, its output relayed line by
// line with the port's name and escaped, the reports read back, the
// summary; and a real child that dies.
#include "ctl/fleet.h"
#include "ctl/report_pipe.h"
#include "support/ctl_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <string>
#include <vector>


// childArgs takes the full argv and the index of one line, and builds the arguments for the
// process that serves it. It puts that line's --port and the report descriptor first, drops the
// parent's own port options and keeps the rest in order.
TEST(CtlFleet, EachPortsCommandLineNamesThatPortAlone) {
    std::vector<std::string> args = {"qm57ctl", "--port", "1-2", "--quiet", "--device=/dev/x", "write", "--repeat",
                                     "--", "--port"};
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so it has to be cleared and filled again after
    // args is given new contents below.
    for (auto& a : args) argv.push_back(a.data());
    // parseCtl takes the arguments without the program name, while childArgs gets argv with it.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    ctl::Parsed p = parseCtl(rest);
    // --port with --device is refused for one line; several may mix them.
    ASSERT_FALSE(p.ok);
    args = {"qm57ctl", "--port", "1-2", "--quiet", "--port", "4", "write", "--repeat", "--", "--port"};
    argv.clear();
    for (auto& a : args) argv.push_back(a.data());
    rest.assign(args.begin() + 1, args.end());
    p = parseCtl(rest);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(ctl::lineNames(p.options), (std::vector<std::string>{"COM1", "COM2", "COM4"}));
    // Index 2 is the third name, COM4, hence "--port 4". The last "--port" stands after "--", so
    // it is a file name and must survive when the real port options are removed.
    EXPECT_EQ(ctl::childArgs(int(argv.size()), argv.data(), p.options, 2),
              (std::vector<std::string>{"--port", "4", "--report-fd", "3", "--quiet", "write", "--repeat", "--",
                                        "--port"}));
    // The child's command line parses to that one port.
    std::vector<std::string> child = ctl::childArgs(int(argv.size()), argv.data(), p.options, 1);
    ctl::Parsed c = parseCtl(child);
    ASSERT_TRUE(c.ok) << c.error;
    // Parsed ports count from 0: index 1 is COM2, which is kept as 1.
    EXPECT_EQ(c.options.ports, std::vector<int>{1});
    EXPECT_EQ(c.options.reportFd, 3);
    EXPECT_EQ(c.options.files, std::vector<std::string>{"--port"});
}

// The relay holds an unfinished line between calls, so "ha", "lf" and " a line\n" come out as one
// prefixed line, and finish() adds the line end that "and more" lacks. A character split over two
// pieces, C3 then A9, stays whole. C2 9B is well-formed UTF-8 too, but encodes a control
// character, so both its bytes are escaped.
TEST(CtlFleet, TheRelayPrefixesWholeLinesAndEscapesControlBytes) {
    struct Case {
        std::vector<std::string> pieces;
        std::string lines;   // fed
        std::string rest;    // at the end
    } cases[] = {
        {{"one\ntwo\n"}, "[p] one\n[p] two\n", ""},
        {{"ha", "lf", " a line\nand ", "more"}, "[p] half a line\n", "[p] and more\n"},
        {{"\x1b]0;owned\x07\n"}, "[p] \\x1b]0;owned\\x07\n", ""},
        {{"cr\rback\x7f\n"}, "[p] cr\\x0dback\\x7f\n", ""},
        {{"\xc2\x9b" "31m c1\n"}, "[p] \\xc2\\x9b31m c1\n", ""},
        {{"caf\xc3", "\xa9\n"}, "[p] caf\xc3\xa9\n", ""},
        {{"\xff bad\n"}, "[p] \\xff bad\n", ""},
        {{""}, "", ""},
    };
    for (auto& c : cases) {
        ctl::LineRelay relay("[p] ");
        std::string got;
        for (auto& piece : c.pieces) got += relay.feed(piece);
        EXPECT_EQ(got, c.lines) << c.lines;
        EXPECT_EQ(relay.finish(), c.rest);
    }
}

TEST(CtlFleet, ALineThatNeverEndsIsCutBetweenCharacters) {
    // With a limit of 8, seven letters and a two-byte character would make 9 bytes, so the line is
    // cut at 7. The 5 bytes left over are under the limit and wait for finish().
    ctl::LineRelay relay("> ", 8);
    // Seven bytes, then a two-byte character: the cut comes before it.
    std::string got = relay.feed("abcdefg\xc3\xa9xyz");
    EXPECT_EQ(got, "> abcdefg\n");
    EXPECT_EQ(relay.finish(), "> \xc3\xa9xyz\n");
}

TEST(CtlFleet, ReportsGoThroughThePipeAndBack) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // From here the name pipe means this object and hides the system call, which therefore has to
    // come first.
    ctl::ReportPipe pipe(fds[1]);
    pipe.progress({"write", 0.5, 31.5});
    ctl::RadioRecord r;
    r.serial = "9D010011";
    r.result = "failed";
    r.step = "write";
    r.partWritten = true;
    r.backup = "/b/9D010011.ZR5";
    r.message = "cut \x1b lead";
    pipe.radioDone(r);
    // The read loop below ends only when the write end is closed; with it open, read() would block
    // once the two reports are taken.
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (long n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(fds[0]);
    std::size_t nl = text.find('\n');
    ASSERT_NE(nl, std::string::npos);
    ctl::Report a = ctl::parseReport(text.substr(0, nl));
    ASSERT_EQ(a.kind, ctl::Report::progressLine);
    EXPECT_EQ(a.progress.phase, "write");
    EXPECT_DOUBLE_EQ(a.progress.fraction, 0.5);
    EXPECT_DOUBLE_EQ(a.progress.secondsLeft, 31.5);
    // The length leaves out the first line, its line end and the final line end: size - (nl + 1) -
    // 1.
    ctl::Report b = ctl::parseReport(text.substr(nl + 1, text.size() - nl - 2));
    ASSERT_EQ(b.kind, ctl::Report::radioLine);
    EXPECT_EQ(b.radio.serial, "9D010011");
    EXPECT_EQ(b.radio.result, "failed");
    EXPECT_EQ(b.radio.step, "write");
    EXPECT_TRUE(b.radio.partWritten);
    EXPECT_EQ(b.radio.backup, "/b/9D010011.ZR5");
    EXPECT_EQ(b.radio.message, "cut \x1b lead");
    // A progress report whose fraction is not a number may be refused or read as 0; the other junk
    // has to come back as bad.
    for (const char* junk : {"", "{", "[1]", "{\"type\":\"progress\",\"fraction\":\"x\"}", "{\"type\":7}"}) {
        ctl::Report j = ctl::parseReport(junk);
        if (j.kind == ctl::Report::progressLine) EXPECT_EQ(j.progress.fraction, 0) << junk;
        else EXPECT_EQ(j.kind, ctl::Report::bad) << junk;
    }
}

// A port's radios are the sum of its three counts, so COM2 has 1 + 0 + 1 = 2 and the total is 2 +
// 2 + 1 = 5. The status is printed only when it is not zero, and a signal is named in place of the
// 137.
TEST(CtlFleet, TheSummaryCountsEveryPortAndTheWorstStatusWins) {
    std::vector<ctl::PortSummary> ports(3);
    ports[0].name = "COM1", ports[0].verified = 2;
    ports[1].name = "COM2", ports[1].verified = 1, ports[1].failed = 1, ports[1].status = ctl::exitRadio;
    ports[2].name = "/dev/x", ports[2].signal = 9, ports[2].status = 137, ports[2].written = 1;
    EXPECT_EQ(ctl::summaryText(ports), "COM1: 2 radios: 2 verified, 0 written, 0 failed\n"
                                       "COM2: 2 radios: 1 verified, 0 written, 1 failed (exit status 3)\n"
                                       "/dev/x: 1 radio: 0 verified, 1 written, 0 failed (the port's process ended "
                                       "by signal 9)\n"
                                       "all 3 ports: 5 radios: 3 verified, 1 written, 1 failed\n");
    // The worst status is not the largest number: 137 from the killed port does not win over
    // exitRadio, and exitFile below outranks both.
    EXPECT_EQ(ctl::worstStatus(ports), ctl::exitRadio);
    ports[1].status = ctl::exitFile;
    EXPECT_EQ(ctl::worstStatus(ports), ctl::exitFile);
    ports.resize(1);
    EXPECT_EQ(ctl::worstStatus(ports), ctl::exitDone);
}

// The body of a port's process in the next test: this test program run
// again. It says something, leaves a line unfinished, reports a write in
// progress and is killed.
TEST(CtlFleetChild, SaysSomethingAndDies) {
    // An ordinary run of the test program reaches this test as well and must skip it, since it
    // writes to a report descriptor and ends the process.
    if (!std::getenv("QM57_FLEET_CHILD")) GTEST_SKIP() << "run as a port's process only";
    // A test body gets no argv, so the arguments are read from /proc. They are separated by NUL
    // bytes, which std::string holds and find() passes over.
    std::ifstream cmdline("/proc/self/cmdline");
    std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::string how = args.find("--qm57=dies") != std::string::npos ? "dies" : "lives";
    // write() is used instead of stdio because SIGKILL would lose whatever was still in a buffer.
    std::string said = std::string("working\nhalf a line \x1b[2J");
    (void)!write(1, said.data(), said.size());
    // This report of a write under way, with no finished radio after it, is what the parent has to
    // go on when it warns of partly written data and counts one failed radio.
    ctl::ReportPipe(ctl::childReportFd).progress({"write", 0.4, 30});
    if (how == "dies") raise(SIGKILL);
    std::string err = "all well\n";
    (void)!write(2, err.data(), err.size());
    ctl::RadioRecord r;
    r.serial = "9D010011";
    r.result = "verified";
    ctl::ReportPipe(ctl::childReportFd).radioDone(r);
    // _exit() does not flush stdio, so that is done first; it also ends the process before the
    // test framework prints its closing lines.
    std::fflush(nullptr);
    _exit(0);
}

TEST(CtlFleet, APortWhoseProcessDiesLeavesTheOthersAlone) {
    std::vector<ctl::PortCommand> ports;
    for (const char* name : {"dies", "lives"})
        ports.push_back({name, {"--gtest_filter=CtlFleetChild.SaysSomethingAndDies", std::string("--qm57=") + name}});
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    // The child processes inherit the variable, so it is set before they start and removed once
    // they have ended.
    setenv("QM57_FLEET_CHILD", "1", 1);
    int status = ctl::runPorts(ports, true, out, err);
    unsetenv("QM57_FLEET_CHILD");
    std::string o = drain(out), e = drain(err);
    EXPECT_EQ(status, ctl::exitRadio);
    // The unfinished line comes whole when the process is gone, escaped.
    EXPECT_NE(o.find("[dies] working\n"), std::string::npos) << o;
    // The child never ended this line; the relay adds the line end and escapes the ESC byte.
    EXPECT_NE(o.find("[dies] half a line \\x1b[2J\n"), std::string::npos) << o;
    EXPECT_EQ(o.find("\x1b"), std::string::npos) << o;
    EXPECT_NE(e.find("[dies] qm57ctl: the port's process ended by signal 9; its radio may hold part of the new data"),
              std::string::npos)
        << e;
    EXPECT_NE(o.find("dies: 1 radio: 0 verified, 0 written, 1 failed (the port's process ended by signal 9)\n"),
              std::string::npos)
        << o;
    // A child's stderr gets the same prefix but stays apart from its stdout.
    EXPECT_NE(e.find("[lives] all well\n"), std::string::npos) << e;
    EXPECT_NE(o.find("lives: 1 radio: 1 verified, 0 written, 0 failed\n"), std::string::npos) << o;
}
