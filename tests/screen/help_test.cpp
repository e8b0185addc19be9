/*
 * Drives the help window through a scripted console, with small help files written into a
 * temporary directory. Steps and keys are queued first and played while the constructor or
 * display() waits for input, so the script must be complete before the call it is meant for.
 * Checks inside a step see the open window; checks after the call see what it left behind.
 * scriptDone() then shows whether the whole script was used up.
 */
#include "help/help.h"
#include "support/tempdir.h"
#include "support/tui_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using platform::video;
namespace keys = platform::keys;

namespace {

const char helpAttrs[6] = {1, 0x1F, 0x70, 0x17, 0x1E, 0};

// A topic of n lines "<topic>: line <i>".
std::string topic(int number, int n) {
    // Topic 2 with three lines takes 33 bytes: 3 for the header line and 10 for each text line.
    // The offsets expected in the index come from such sums.
    std::string s = "\\" + std::to_string(number) + "\n";
    for (int i = 1; i <= n; ++i) s += std::to_string(number) + ": line " + std::to_string(i) + "\n";
    return s;
}

// Tells a kept index from a rebuilt one, which is expected to be a new file with another inode. If
// stat fails the result is 0.
ino_t inodeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class HelpTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        helpPath = tmp.file("QM57.HLP");
        indexPath = tmp.file("QM57.HDX");
    }
    void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Binary mode keeps the byte offsets as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Sets the modification time of a file, seconds from now.
    void age(const std::string& path, int seconds) {
        struct timespec t[2];
        clock_gettime(CLOCK_REALTIME, &t[0]);
        t[0].tv_sec += seconds;
        t[1] = t[0];
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
    }
    std::string row(int r) { return con.rowText(r); }
    // The text of window line i (screen row 6 + i).
    std::string line(int i) {
        // On a blank line find_last_not_of gives npos, npos + 1 wraps to 0 and the result is
        // empty.
        std::string s = con.text(6 + i, 11, 60);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    TempDir tmp{false};
    // Bound to a member of tmp, so tmp has to be declared first.
    const std::string& dir = tmp.path;
    std::string helpPath, indexPath;
};

TEST_F(HelpTest, BuildsTheIndexAndRebuildsItOnlyWhenTheHelpFileIsNewer) {
    write(helpPath, topic(2, 3) + topic(500, 2));
    { Help h(helpPath.c_str(), helpAttrs); }
    // An entry is the topic number and the offset just after its header line. Topic 2 starts at 3,
    // its 30 bytes end at 33, and the 5 bytes of the next header bring topic 500 to 38.
    ASSERT_EQ(TempDir::readText(indexPath), "2, 3\n500, 38\n");
    ino_t first = inodeOf(indexPath);

    { Help h(helpPath.c_str(), helpAttrs); }
    EXPECT_EQ(inodeOf(indexPath), first) << "an up-to-date index is kept";

    write(helpPath, topic(7, 1) + topic(2, 3));
    age(helpPath, 5);
    { Help h(helpPath.c_str(), helpAttrs); }
    EXPECT_NE(inodeOf(indexPath), first);
    EXPECT_EQ(TempDir::readText(indexPath), "7, 3\n2, 16\n");

    unlink(indexPath.c_str());
    { Help h(helpPath.c_str(), helpAttrs); }
    EXPECT_EQ(TempDir::readText(indexPath), "7, 3\n2, 16\n");
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpTest, ShortTopicHasNoScrollBarAndOnlyEscClosesIt) {
    write(helpPath, topic(10, 10));
    pattern();
    // Taken before the help opens, so a cell that display() does not put back shows up in
    // samePage().
    platform::Cell before[platform::Video::Rows * platform::Video::Cols];
    snapshot(before);
    Help h(helpPath.c_str(), helpAttrs);
    bool seen = false;
    con.then([&] {
        EXPECT_EQ(con.ch(5, 10), 0xDA);            // 12 rows by 63 columns
        EXPECT_EQ(con.ch(16, 72), 0xD9);
        EXPECT_NE(row(5).find("[HELP]"), std::string::npos);
        EXPECT_EQ(line(0), "10: line 1");
        EXPECT_EQ(line(9), "10: line 10");
        EXPECT_EQ(con.ch(6, 72), 0xB3) << "no scroll bar";
        EXPECT_EQ(row(16).find("More"), std::string::npos);
    });
    con.key(keys::PgDn);
    con.keys("q");
    con.key(keys::Enter);
    con.then([&] {
        EXPECT_EQ(line(0), "10: line 1") << "other keys are swallowed";
        seen = true;
    });
    con.key(keys::Esc);
    h.display(10);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(samePage(before));
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpTest, LongTopicsScrollByLinesAndPages) {
    write(helpPath, topic(11, 11) + topic(25, 25));
    Help h(helpPath.c_str(), helpAttrs);

    // Eleven lines scroll by one line, and no further.
    con.then([&] {
        // Ten of the eleven lines fit. "More" stands only on the border beyond which lines are
        // hidden.
        EXPECT_EQ(line(0), "11: line 1");
        EXPECT_EQ(con.text(16, 61, 6), "More \x1F");
        EXPECT_EQ(con.text(5, 61, 6), std::string(6, '\xC4'));
    });
    con.key(keys::Down);
    con.then([&] {
        EXPECT_EQ(line(0), "11: line 2");
        EXPECT_EQ(line(9), "11: line 11");
        EXPECT_EQ(con.text(5, 61, 6), "More \x1E");
        EXPECT_EQ(con.text(16, 61, 6), std::string(6, '\xC4'));
    });
    con.key(keys::Down);
    con.then([&] { EXPECT_EQ(line(0), "11: line 2"); });
    con.key(keys::Esc);
    h.display(11);

    // A page is nine lines; the last page shows the last full ten lines.
    const int expected[] = {1, 10, 16, 16, 7, 1, 1};
    // Going down, 1 + 9 is 10, and 19 is held back to 25 - 10 + 1 = 16. Going up, 16 - 9 is 7,
    // then the top stays at 1.
    const uint16_t moves[] = {keys::PgDn, keys::PgDn, keys::PgDn, keys::PgUp, keys::PgUp, keys::PgUp};
    for (int i = 0; i < 7; ++i) {
        int want = expected[i];
        // want is copied because the step runs inside display(), when the loop and its variables
        // are gone.
        con.then([&, want] { EXPECT_EQ(line(0), "25: line " + std::to_string(want)); });
        if (i < 6) con.key(moves[i]);
    }
    con.key(keys::Esc);
    h.display(25);
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpTest, ShowsAtMostEightyLinesAndSplitsLongLines) {
    std::string sixty(60, 'a'), seventy = std::string(60, 'b') + "0123456789";
    write(helpPath, "\\3\r\n" + sixty + "\r\n" + seventy + "\r\nend\r\n" + topic(90, 100));
    Help h(helpPath.c_str(), helpAttrs);
    con.then([&] {
        EXPECT_EQ(line(0), sixty);
        EXPECT_EQ(line(1), std::string(60, 'b'));
        EXPECT_EQ(line(2), "0123456789");
        EXPECT_EQ(line(3), "end");
        EXPECT_EQ(con.ch(10, 10), 0xC0) << "four lines, six rows";
    });
    con.key(keys::Esc);
    h.display(3);

    for (int i = 0; i < 9; ++i) con.key(keys::PgDn);
    con.then([&] {
        EXPECT_EQ(line(0), "90: line 71");
        EXPECT_EQ(line(9), "90: line 80");
    });
    con.key(keys::Esc);
    h.display(90);
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpTest, UnknownTopicAndDamagedIndexGiveNotices) {
    // Topic 4 is a header with no text under it: it is in the index but has nothing to show. Topic
    // 99 is not in the index.
    write(helpPath, topic(2, 3) + topic(4, 0) + topic(5, 1));
    Help h(helpPath.c_str(), helpAttrs);
    struct { int topic; const char* message; } cases[] = {
        {99, "Invalid Help Index"},
        {4, "Sorry, software bug reading HELP"},
    };
    for (auto& c : cases) {
        con.then([&] { EXPECT_TRUE(con.contains(c.message)) << c.topic; });
        con.key(keys::Esc);
        h.display(c.topic);
    }

    // An index that names offsets outside the help file, or holds noise.
    write(indexPath, "garbage line\n2, -5\n5, 999999\n\n,,,\n7\n");
    // Newer than the help file, so this index is read and not built again.
    age(indexPath, 5);
    Help damaged(helpPath.c_str(), helpAttrs);
    // The help file has 49 bytes, so -5 and 999999 both lie outside it, and 7 has no offset.
    // Either notice will do.
    for (int t : {2, 5, 7}) {
        con.then([&] { EXPECT_TRUE(con.contains("Sorry, software bug reading HELP") || con.contains("Invalid Help Index")); });
        con.key(keys::Esc);
        damaged.display(t);
    }
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpTest, MissingHelpFileIsReportedOnceAtStart) {
    int notices = 0;
    con.then([&] {
        EXPECT_TRUE(con.contains("Sorry, no help file available"));
        EXPECT_TRUE(con.contains("Check your distrubution disk"));
        ++notices;
    });
    con.key(keys::Esc);
    Help h((dir + "/NOHELP").c_str(), helpAttrs);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(h.helpFile, nullptr);

    con.then([&] {
        EXPECT_TRUE(con.contains("Sorry, no help file available"));
        EXPECT_FALSE(con.contains("Check your distrubution disk"));
    });
    con.key(keys::Esc);
    h.display(2);
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(HelpTest, FindsTheHelpFileWithoutRegardToCase) {
    write(dir + "/qm57.hlp", topic(2, 1));
    {
        TempDir enter;   // only to come back to the current directory after
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The index takes its stem from the file found, not from the name asked for. h is
        // destroyed before enter, thus before the directory changes back.
        Help h("QM57", helpAttrs);
        ASSERT_NE(h.helpFile, nullptr);
        EXPECT_EQ(h.helpName, "qm57.hlp");
    }
    EXPECT_EQ(TempDir::readText(dir + "/qm57.HDX"), "2, 3\n");
}

TEST_F(HelpTest, TheScrollBarMovesALongTopic) {
    write(helpPath, topic(25, 25));
    Help h(helpPath.c_str(), helpAttrs);
    con.then([&] {
        EXPECT_EQ(con.ch(6, 72), 0x18);
        EXPECT_EQ(con.ch(15, 72), 0x19);
        EXPECT_EQ(con.ch(7, 72), 0xB2) << "slider at the top";
    });
    con.click(72, 15);   // down arrow
    con.then([&] { EXPECT_EQ(line(0), "25: line 2"); });
    con.click(72, 14);   // the end of the track: 100 percent
    con.then([&] {
        EXPECT_EQ(line(0), "25: line 16");
        EXPECT_EQ(con.ch(14, 72), 0xB2) << "slider at the bottom";
        EXPECT_EQ(con.text(16, 61, 6), std::string(6, '\xC4'));
    });
    con.key(keys::PgUp);
    // PgUp goes from offset 15 to 6. The slider has seven steps between rows 7 and 14, and 6 * 7 /
    // 15 is 2 in whole numbers, hence row 9.
    con.then([&] { EXPECT_EQ(con.ch(9, 72), 0xB2) << "slider follows the keys (6 of 15)"; });
    con.click(40, 10, true);   // the right button closes
    h.display(25);
    quiet();
}
