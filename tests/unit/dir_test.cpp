/*
 * Exercises mask matching, the packing of DOS time stamps and directory listing. The first two are
 * plain calls compared with worked values. The listing tests run on a real directory that the
 * fixture makes for each test and removes afterwards, filled with entries that differ in name,
 * case and kind. One result vector is passed to several searches in turn, so each search has to
 * replace what the last one left.
 */
#include "platform/dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utime.h>

using platform::DirItem;

namespace {

struct MaskCase {
    const char* mask;
    const char* name;
    bool match;
};

TEST(MaskMatch, DosMasksCaseInsensitive) {
    const MaskCase cases[] = {
        {"*.zr5", "radio.zr5", true},      {"*.zr5", "RADIO.ZR5", true},
        {"*.ZR5", "radio.zr5", true},      {"*.zr5", "radio.zr50", false},
        {"*.zr5", "radio.zr", false},      {"*.*", "README", true},
        {"*.*", "a.b.c", true},            {"*", "anything.at.all", true},
        {"r?dio.*", "radio.zr5", true},    {"r?dio.*", "rdio.zr5", false},
        {"a*b*c", "aXXbYYc", true},        {"a*b*c", "aXXbYY", false},
        {"*.zr5", ".zr5", true},           {"defaultv.zr5", "DEFAULTV.ZR5", true},
        {"x.*", "x", true},                {"x.*", "xy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::maskMatch(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

TEST(DosStamp, PacksLocalTimeAndClampsToTheDosRange) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;   // March
    tm.tm_mday = 5;
    tm.tm_hour = 13;
    tm.tm_min = 5;
    tm.tm_sec = 59;
    // A negative value leaves mktime to decide on daylight saving, so the stamp's local hour comes
    // back as 13.
    tm.tm_isdst = -1;
    uint16_t time, date;
    platform::dosStamp(std::mktime(&tm), time, date);
    // DOS time keeps seconds in steps of two, so 59 is stored as 29.
    EXPECT_EQ(time, (13 << 11) | (5 << 5) | 29);
    // Years count from 1980, giving 44 here, and months from 1, so March is 3 although tm_mon is
    // 2.
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (3 << 5) | 5);

    platform::dosStamp(0, time, date);   // 1970: before DOS time began
    // Year 0, month 1, day 1: an earlier time becomes midnight on 1 January 1980.
    EXPECT_EQ(date, (1 << 5) | 1);
    EXPECT_EQ(time, 0);
}

class DirTree : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        char tmpl[] = "/tmp/qm57dirXXXXXX";
        // mkdtemp writes the chosen name over the X characters, which is why the template is a
        // writable array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override { std::system(("rm -rf " + root).c_str()); }
    void file(const std::string& name) { std::ofstream(root + "/" + name) << "x"; }
    void dir(const std::string& name) { ASSERT_EQ(mkdir((root + "/" + name).c_str(), 0755), 0); }
    static std::vector<std::string> names(const std::vector<DirItem>& v) {
        std::vector<std::string> n;
        for (auto& i : v) n.push_back(i.name);
        // A directory is read in no fixed order. Sorting goes by byte value, so "B.ZR5" comes
        // before "a.zr5".
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(DirTree, FilesMatchTheMaskAndOnlyRegularFilesAndDirectoriesAppear) {
    file("a.zr5");
    file("B.ZR5");
    file("notes.txt");
    file(".hidden.zr5");
    dir("sub.zr5");
    dir("other");
    // The pipe and the dangling link both fit "*.zr5", so only their kind can keep them out of the
    // list.
    ASSERT_EQ(mkfifo((root + "/pipe.zr5").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/nonexistent/target", (root + "/dangling.zr5").c_str()), 0);

    std::vector<DirItem> items;
    ASSERT_TRUE(platform::findItems(root, "*.zr5", false, items));
    EXPECT_EQ(names(items), (std::vector<std::string>{"B.ZR5", "a.zr5"}));
    for (auto& i : items) {
        EXPECT_EQ(i.attrib, 0);
        EXPECT_EQ(i.size, 1u);
        EXPECT_NE(i.date, 0);
    }

    ASSERT_TRUE(platform::findItems(root, "*.*", true, items));
    EXPECT_EQ(names(items), (std::vector<std::string>{"..", "other", "sub.zr5"}));
    for (auto& i : items) EXPECT_EQ(i.attrib, platform::ATTR_DIRECTORY);
}

TEST_F(DirTree, RootHasNoParentEntryAndAMissingDirectoryFails) {
    std::vector<DirItem> items;
    ASSERT_TRUE(platform::findItems("/", "*.*", true, items));
    for (auto& i : items) EXPECT_NE(i.name, "..");
    EXPECT_FALSE(platform::findItems(root + "/missing", "*.*", true, items));
    // The search of "/" used the same vector, so a failed search must also empty it.
    EXPECT_TRUE(items.empty());
}

TEST_F(DirTree, CurrentDirectoryAndFileSize) {
    std::string start = platform::currentDir();
    file("f.zr5");
    dir("d");
    ASSERT_TRUE(platform::changeDir(root));
    // The temporary directory may be reached through a symbolic link, so the comparison uses the
    // resolved path.
    char* real = realpath(root.c_str(), nullptr);
    EXPECT_EQ(platform::currentDir(), real);
    std::free(real);
    EXPECT_EQ(platform::fileSize("f.zr5"), 1);
    EXPECT_EQ(platform::fileSize("missing.zr5"), -1);
    EXPECT_EQ(platform::fileSize("d"), -1);
    EXPECT_FALSE(platform::changeDir("f.zr5"));
    EXPECT_FALSE(platform::changeDir(""));
    // Leaves the tree before TearDown deletes it, so later tests don't run in a directory that is
    // gone.
    ASSERT_TRUE(platform::changeDir(start));
}

} // namespace
