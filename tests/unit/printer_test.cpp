/*
 * Drives platform::Printer against plain files, shell commands given after a "|", and device
 * paths, checking the bytes that arrive, the return values and the error texts. Each print runs in
 * the same order: openDestination, then puts or printf, then close, whose result tells whether the
 * output got through. Device errors go to a global hook that the fixture replaces with a scripted
 * one, which reaches the running test's answers and records through a file-level pointer.
 */
#include "platform/printer.h"

#include "platform/files.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using platform::Printer;

namespace {

// A critical-error box that answers from a list and records what it saw.
struct Box {
    std::vector<int> answers;
    std::vector<int> errors, drives;
};
Box* box = nullptr;
// Takes the answers from the front, one per box. With none left it says fail, so a test that lists
// no answers cancels at the first box.
int answer(int error, int, int drive) {
    box->errors.push_back(error);
    box->drives.push_back(drive);
    if (box->answers.empty()) return platform::ceFail;
    int a = box->answers.front();
    box->answers.erase(box->answers.begin());
    return a;
}

} // namespace

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = tmp.file("report.txt");
        box = &seen;
        saved = platform::critErrHook;
        platform::critErrHook = answer;
    }
    void TearDown() override {
        // The old hook goes back before box is cleared, so answer() is not left installed with a
        // null box.
        platform::critErrHook = saved;
        box = nullptr;
    }
    TempDir tmp{false};
    std::string path;
    Box seen;
    int (*saved)(int, int, int) = nullptr;
};

TEST_F(PrinterTest, AFileGetsTheTextWithDosLineEnds) {
    // The longer old text would leave a tail behind the new report if opening did not truncate the
    // file.
    std::ofstream(path) << "an older report that is much longer than the new one\n";
    Printer p;
    ASSERT_EQ(p.openDestination(path), 1);
    p.puts("one\n\ftwo\n");
    p.printf("%3d|%-4s|\n", 7, "ab");
    std::string big(10000, 'x');
    p.puts(big.c_str());
    EXPECT_EQ(p.close(), 1);
    EXPECT_EQ(TempDir::readText(path), "one\r\n\ftwo\r\n  7|ab  |\r\n" + big);
    EXPECT_TRUE(seen.errors.empty());
}

TEST_F(PrinterTest, ACommandGetsTheTextOnItsInput) {
    Printer p;
    ASSERT_EQ(p.openDestination("|cat > '" + path + "'"), 1);
    p.puts("page\n\f");
    EXPECT_EQ(p.close(), 1);
    EXPECT_EQ(TempDir::readText(path), "page\r\n\f");
}

TEST_F(PrinterTest, FailingCommandsAreReportedNotTakenForSuccess) {
    struct { std::string dest; std::string message; } cases[] = {
        {"|exit 3", "ended with status 3"},
        {"|/nonexistent/qm57-print", "was not found"},
        {"|head -c 10 >/dev/null", "did not take the report"},   // stops reading: must not kill us
        {"|", "names no command"},
    };
    for (auto& c : cases) {
        Printer p;
        if (p.openDestination(c.dest) != 1) {
            EXPECT_NE(p.error().find(c.message), std::string::npos) << c.dest << ": " << p.error();
            continue;
        }
        // 4000 lines of 47 bytes with CR LF make 188000, more than a default Linux pipe holds, so
        // the writer must run into the end of a command that stopped reading.
        for (int i = 0; i < 4000; ++i) p.puts("a line of the report that goes on for a while\n");
        EXPECT_EQ(p.close(), 0) << c.dest;
        EXPECT_FALSE(p.error().empty()) << c.dest;
        EXPECT_NE(p.error().find(c.message), std::string::npos) << c.dest << ": " << p.error();
    }
}

// The terminal is the program's screen: nothing a command or its shell
// writes may reach it.
TEST_F(PrinterTest, ACommandWritesNothingToTheTerminal) {
    const std::string screen = tmp.file("screen.txt");
    int out = dup(1), err = dup(2);
    int fd = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_GE(dup2(fd, 1), 0);
    ASSERT_GE(dup2(fd, 2), 0);
    ::close(fd);
    struct { std::string dest; int closed; } cases[] = {
        {"|echo request id is office-42; echo warning >&2; cat > '" + path + "'", 1},
        {"|/nonexistent/qm57-print", 0},
        {"|cat )", 0},   // the shell cannot parse it
    };
    // Results are kept until descriptors 1 and 2 are restored, since a failure message printed
    // earlier would land in the screen file.
    std::vector<int> closed;
    for (auto& c : cases) {
        Printer p;
        int opened = p.openDestination(c.dest);
        p.puts("page\n");
        // -1 marks a failed open and matches no expected value, so even the missing command has to
        // open and fail only at close.
        closed.push_back(opened == 1 ? p.close() : -1);
    }
    dup2(out, 1);
    dup2(err, 2);
    ::close(out);
    ::close(err);
    EXPECT_EQ(TempDir::readText(screen), "");
    for (size_t i = 0; i < closed.size(); ++i) EXPECT_EQ(closed[i], cases[i].closed) << cases[i].dest;
    EXPECT_EQ(TempDir::readText(path), "page\r\n");
}

TEST_F(PrinterTest, ADestinationThatCannotBeOpenedGivesAMessage) {
    for (std::string dest : {std::string("/tmp/no-such-dir-qm57/report.txt"), std::string("/tmp"), std::string("")}) {
        Printer p;
        EXPECT_EQ(p.openDestination(dest), -1) << dest;
        EXPECT_FALSE(p.error().empty()) << dest;
        EXPECT_FALSE(p.isOpen());
        // After a failed open, puts must be harmless and close must return 0.
        p.puts("nothing\n");
        EXPECT_EQ(p.close(), 0);
    }
    EXPECT_TRUE(seen.errors.empty()) << "not device errors";
    Printer p;
    EXPECT_EQ(p.open(2), -1);
}

TEST_F(PrinterTest, AnAbsentPrinterAsksRetryOrCancel) {
    // One retry and one fail mean two attempts, hence two recorded errors.
    seen.answers = {platform::ceRetry, platform::ceFail};
    Printer p;
    EXPECT_EQ(p.openDestination("/dev/qm57-no-such-printer"), 0);
    EXPECT_TRUE(p.cancelled());
    EXPECT_EQ(seen.errors, (std::vector<int>{platform::ceNotReady, platform::ceNotReady}));
    EXPECT_EQ(seen.drives, (std::vector<int>{0, 0}));
}

TEST_F(PrinterTest, APrinterOutOfPaperAbandonsThePrintWhenCancelled) {
    Printer p;
    // /dev/full opens normally, but each write to it fails with "no space left".
    ASSERT_EQ(p.openDestination("/dev/full"), 1);
    std::string page(6000, 'x');
    p.puts(page.c_str());
    p.puts(page.c_str());
    EXPECT_EQ(p.close(), 0);
    EXPECT_TRUE(p.cancelled());
    EXPECT_EQ(seen.errors, std::vector<int>{platform::ceOutOfPaper}) << "asked once, then nothing more is sent";
}
