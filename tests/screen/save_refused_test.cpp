// Save File where the save may not go: another user's link in a shared
// directory, and a file the user may not write. Both say "Problem opening
// file" and leave every file as it was.
#include "support/screens_fixture.h"
#include "app/config.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "core/personality.h"
#include "testkit/headless.h"
#include "platform/keytable.h"
#include "radio/filecmd.h"
#include "support/other_user.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace keys = platform::keys;

namespace {

using Bytes = std::vector<unsigned char>;

class SaveRefusedTest : public ::testing::Test, public FreshScreens {
protected:
    void SetUp() override {
        if (!nobody.usable()) GTEST_SKIP() << "needs root to act as another user";
        ws.dataEdited = 1;
        channelsScreen.initGroup();
    }
    // Saves under `name` in the current directory, answering Yes to the
    // overwrite question; true when "Problem opening file" was shown.
    bool saveRefused(const std::string& name) {
        con.key(platform::altKeyFor('N'));
        for (int i = 0; i < 12; ++i) con.key(keys::Del);
        con.keys(name);
        con.key(keys::Enter);
        con.keys("y");
        bool told = false;
        con.then([&] { told = con.contains("Problem opening file"); });
        con.key(keys::Enter);
        discSave(ws);
        while (!con.scriptDone()) con.idle(1);
        return told;
    }
    platform::HeadlessConsole con;
    OtherUser nobody;
};

TEST_F(SaveRefusedTest, AnotherUsersLinkInAStickyDirectory) {
    TempDir home(false);
    TempDir::write(home.file("mine.zr5"), Bytes(50, 0x11));
    TempDir shared;
    ASSERT_EQ(chmod(shared.path.c_str(), 01777), 0);
    ASSERT_EQ(symlink(home.file("mine.zr5").c_str(), "radio.zr5"), 0);
    ASSERT_EQ(lchown("radio.zr5", nobody.uid, nobody.gid), 0);
    EXPECT_TRUE(saveRefused("radio.zr5"));
    EXPECT_EQ(TempDir::read(home.file("mine.zr5")), Bytes(50, 0x11));
    struct stat st;
    ASSERT_EQ(lstat("radio.zr5", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(shared.entries(), std::vector<std::string>{"radio.zr5"});
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
}

TEST_F(SaveRefusedTest, AReadOnlyFileOfTheUser) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(chown(dir.path.c_str(), nobody.uid, nobody.gid), 0);
    TempDir::write("radio.zr5", Bytes(50, 0x22));
    ASSERT_EQ(chmod("radio.zr5", 0444), 0);
    ASSERT_EQ(chown("radio.zr5", nobody.uid, nobody.gid), 0);
    // The save runs as that user: root may write any file.
    int r = nobody.run([&] { return saveRefused("radio.zr5") && ws.dataEdited == 1 ? 0 : 1; });
    EXPECT_EQ(r, 0) << "1: the save did not say Problem opening file";
    EXPECT_EQ(TempDir::read("radio.zr5"), Bytes(50, 0x22));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"radio.zr5"});
}

} // namespace
