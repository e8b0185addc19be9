// The help files among other users' traps: links planted where the index is
// built, and a pipe where the index or the help file should be.
#include "help/help.h"
#include "support/tempdir.h"
#include "support/tui_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace keys = platform::keys;

namespace {

const char helpAttrs[6] = {1, 0x1F, 0x70, 0x17, 0x1E, 0};

class HelpFilesTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        helpPath = tmp.file("QM57.HLP");
        indexPath = tmp.file("QM57.HDX");
        std::ofstream(helpPath, std::ios::binary) << "\\2\nline one\n\\5\nline two\n";
    }
    // Sets the modification time of a file, seconds from now.
    static void age(const std::string& path, int seconds) {
        struct timespec t[2];
        clock_gettime(CLOCK_REALTIME, &t[0]);
        t[0].tv_sec += seconds;
        t[1] = t[0];
        utimensat(AT_FDCWD, path.c_str(), t, 0);
    }
    TempDir tmp{false};
    std::string helpPath, indexPath;
};

// Links at the names a build of the index could be expected to use (the
// index name with this process's number and those around it) lead to a
// private file of the user: it keeps its text and its mode.
TEST_F(HelpFilesTest, LinksPlantedAtLikelyTemporaryNamesAreLeftAlone) {
    std::string victim = tmp.file("private");
    std::ofstream(victim) << "secret\n";
    chmod(victim.c_str(), 0600);
    int self = getpid();
    for (int pid = self - 50; pid <= self + 300; ++pid) {
        std::string name = indexPath + "." + std::to_string(pid) + ".tmp";
        ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
    }
    { Help h(helpPath.c_str(), helpAttrs); }
    EXPECT_EQ(TempDir::readText(indexPath), "2, 3\n5, 15\n");
    EXPECT_EQ(TempDir::readText(victim), "secret\n");
    struct stat st;
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(tmp.entries().size(), 3u + 351u);   // nothing more, nothing less
    EXPECT_TRUE(con.scriptDone());
}

// A pipe named as the index, newer than the help file and with nobody
// writing to it, is never waited on: the start goes on with the notices of
// an index that cannot be built.
TEST_F(HelpFilesTest, APipeInPlaceOfTheIndexIsNotWaitedOn) {
    ASSERT_EQ(mkfifo(indexPath.c_str(), 0600), 0);
    age(indexPath, 5);
    int notices = 0;
    con.then([&] { notices += con.contains("Can't create Help Index"); });
    con.key(keys::Esc);
    con.then([&] { notices += con.contains("Cannot build help"); });
    con.key(keys::Esc);
    Help h(helpPath.c_str(), helpAttrs);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(h.helpFile, nullptr);
    struct stat st;
    ASSERT_EQ(lstat(indexPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpFilesTest, APipeInPlaceOfTheHelpFileIsNoHelpFile) {
    std::string pipePath = tmp.file("PIPE.HLP");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    bool told = false;
    con.then([&] { told = con.contains("Sorry, no help file available"); });
    con.key(keys::Esc);
    Help h(pipePath.c_str(), helpAttrs);
    EXPECT_TRUE(told);
    EXPECT_EQ(h.helpFile, nullptr);
    EXPECT_TRUE(con.scriptDone());
}

} // namespace
