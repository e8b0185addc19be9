// Where qm57ctl's file commands put their results: -o makes a new file and
// replaces one only with --force; a standard output that takes nothing (a
// full disk, a closed pipe) is a file error.
#include "support/ctl_fixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

class CtlOutput : public CtlTest {};

// The outputs of export and import: an existing file is kept and named,
// --force replaces it.
TEST_F(CtlOutput, AnExistingOutputIsReplacedOnlyWithForce) {
    struct Case {
        std::vector<std::string> args;
        const char* out;   // the file -o names, as it is written
    } cases[] = {
        {{"export", factory("defaultv.zr5"), "-o", "table.csv"}, "table.csv"},
        {{"import", factory("defaultv.zr5"), "table.csv", "-o", "copy"}, "copy.ZR5"},
    };
    CtlRun first = runCtl({"export", factory("defaultv.zr5"), "-o", "table.csv"});
    ASSERT_EQ(first.status, ctl::exitDone) << first.err;
    const std::string table = TempDir::readText("table.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::vector<std::string> args = c.args;
        if (args[0] == "import") TempDir::write("table.csv", std::vector<unsigned char>(table.begin(), table.end()));
        TempDir::write(c.out, {'m', 'i', 'n', 'e'});
        CtlRun kept = runCtl(args);
        EXPECT_EQ(kept.status, ctl::exitFile);
        EXPECT_EQ(kept.err, std::string("qm57ctl: ") + c.out + " exists (--force replaces it)\n");
        EXPECT_EQ(TempDir::readText(c.out), "mine");
        args.insert(args.begin() + 1, "--force");
        CtlRun replaced = runCtl(args);
        EXPECT_EQ(replaced.status, ctl::exitDone) << replaced.err;
        EXPECT_NE(TempDir::readText(c.out), "mine");
    }
    EXPECT_EQ(TempDir::readText("table.csv"), table);   // the export with --force
}

// show, info, export and diff on a standard output that takes nothing.
TEST_F(CtlOutput, AStandardOutputThatFailsIsAFileError) {
    FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    std::fclose(full);
    std::string v = factory("defaultv.zr5"), u = factory("defaultu.zr5");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"show", v}, {"info", v}, {"export", v}, {"diff", v, u}}) {
        SCOPED_TRACE(args[0]);
        std::vector<char*> argv{const_cast<char*>("qm57ctl")};
        for (auto& a : args) argv.push_back(a.data());
        ctl::Parsed p = ctl::parseOptions(int(argv.size()), argv.data());
        ASSERT_TRUE(p.ok);
        FILE* out = std::fopen("/dev/full", "w");
        FILE* err = std::tmpfile();
        int status = ctl::runFileCommand(p.options, out, err);
        std::fclose(out);
        EXPECT_EQ(status, ctl::exitFile);
        EXPECT_EQ(drain(err), "qm57ctl: Problem writing to file standard output: No space left on device\n");
    }
}

} // namespace
