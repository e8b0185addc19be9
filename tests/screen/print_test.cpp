// The Print command's dialogue: the printer question, the notice while
// printing, the port in use, and what a printer that fails does.
#include "support/screens_fixture.h"
#include "report/prnt.h"

#include "app/config.h"
#include "app/globals.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "support/tempdir.h"
#include "support/tui_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace keys = platform::keys;

namespace {

// The tests pass bare names such as lpt1.txt, which are looked up in the current directory, the
// temporary one of the fixture.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The error hook is a plain function pointer and cannot capture anything, so the console it looks
// at and the results it leaves are kept in these variables.
platform::HeadlessConsole* console = nullptr;
int boxCalls = 0;
bool printingShown = false;
// The Retry/Cancel box: notes what the screen shows and cancels.
int cancelBox(int, int, int) {
    // Counted so that the test can tell one question from a print that asks again after the
    // cancel.
    ++boxCalls;
    printingShown = console->contains("Printing ... please wait");
    return platform::ceFail;
}

} // namespace

// Runs printOut() with scripted keys against printer destinations that ports() writes to the
// settings file. A destination can be a file, a device or, after a bar, a command.
class PrintCommand : public TuiTest, public FreshScreens {
protected:
    // The variables used by the hook outlive a test, so they are reset here. The current hook is
    // kept for TearDown().
    void SetUp() override {
        TuiTest::SetUp();
        console = &con;
        boxCalls = 0;
        printingShown = false;
        savedHook = platform::critErrHook;
    }
    void TearDown() override {
        // Puts the old hook back before the console pointer is cleared; cancelBox() uses that
        // pointer and must not be reached by a later test.
        platform::critErrHook = savedHook;
        console = nullptr;
    }
    // qm57.ini in the current directory names the printer destinations.
    void ports(const std::string& lpt1, const std::string& lpt2) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when loadSettings() reads it on the next line.
        std::ofstream("qm57.ini") << "lpt1 = " << lpt1 << "\nlpt2 = " << lpt2 << "\n";
        ASSERT_EQ(platform::loadSettings(nullptr), 0);
    }
    // Must stay above dir, which refers to its path: members are initialised in the order they are
    // declared.
    TempDir tmp;   // the current directory while the test runs
    const std::string& dir = tmp.path;
    int (*savedHook)(int, int, int) = nullptr;
};

TEST_F(PrintCommand, NoToThePrinterQuestionPrintsNothing) {
    ports(dir + "/lpt1.txt", dir + "/lpt2.txt");
    pattern();
    platform::Cell before[platform::Video::Rows * platform::Video::Cols];
    snapshot(before);
    // Queued ahead of the n, so it looks at the screen while the question is still waiting for its
    // answer.
    con.then([&] { EXPECT_TRUE(con.contains("Set up printer")); });
    con.keys("n");
    printOut(ws);
    EXPECT_FALSE(exists("lpt1.txt"));
    EXPECT_TRUE(samePage(before));
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(PrintCommand, YesPrintsTheReportOnThePortInUse) {
    ports(dir + "/lpt1.txt", dir + "/lpt2.txt");
    for (short port : {0, 1}) {
        ws.lpt = port;
        // Enter alone accepts the question, so Yes is the answer already selected.
        con.key(keys::Enter);
        printOut(ws);
        std::string file = port == 0 ? "lpt1.txt" : "lpt2.txt";
        std::string text = TempDir::readText(file);
        EXPECT_NE(text.find("File Name: defaultv.zr5"), std::string::npos) << file;
        EXPECT_NE(text.find("CHANNEL DATA"), std::string::npos) << file;
        unlink(file.c_str());
        EXPECT_FALSE(con.contains("Printing ... please wait")) << "the notice is removed";
    }
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(PrintCommand, ACancelledPrinterErrorAbandonsThePrintQuietly) {
    // Opening /dev/full succeeds and writing to it fails for lack of space, so the error comes up
    // during the report and not at the start.
    ports("/dev/full", dir + "/lpt2.txt");
    ws.lpt = 0;
    platform::critErrHook = cancelBox;
    pattern();
    platform::Cell before[platform::Video::Rows * platform::Video::Cols];
    snapshot(before);
    con.key(keys::Enter);
    printOut(ws);
    // A single call shows that the cancel ends the print, with no further question for the rest of
    // the report.
    EXPECT_EQ(boxCalls, 1);
    EXPECT_TRUE(printingShown) << "the notice is up while the report is written";
    EXPECT_TRUE(samePage(before)) << "no message after a cancel";
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(PrintCommand, ADestinationThatCannotBeOpenedIsReported) {
    // Long on purpose: the notice has to name the port and still stay within the page, which the
    // column check below tests.
    const std::string missing = dir + "/no/such/directory/with/a/rather/long/name/report.txt";
    // The second destination is a command that ends with status 4, the number its notice must
    // show.
    ports(missing, "|exit 4");
    struct { short port; const char* says; } cases[] = {
        {0, "Cannot open the printer"},
        {1, "ended with status 4"},
    };
    for (auto& c : cases) {
        ws.lpt = c.port;
        con.key(keys::Enter);
        // Runs while the notice is up; the Esc queued after it then closes the notice.
        con.then([&] {
            EXPECT_TRUE(con.contains(c.says)) << c.port;
            EXPECT_TRUE(con.contains(c.port == 0 ? "LPT1:" : "LPT2:"));
            int r, col;
            ASSERT_TRUE(con.find(c.port == 0 ? "LPT1:" : "LPT2:", r, col));
            EXPECT_GE(col, 2) << "the notice fits the page";
        });
        con.key(keys::Esc);
        printOut(ws);
    }
    EXPECT_TRUE(con.scriptDone());
}
