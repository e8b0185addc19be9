// Save File and Open File through the file dialog, and a save that meets a
// device error, on the headless console in a scratch directory.
#include "support/screens_fixture.h"
#include "app/config.h"
#include "tui/criterr.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "params/misc.h"
#include "params/option.h"
#include "platform/files.h"
#include "testkit/headless.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "radio/filecmd.h"
#include "core/rescue.h"
#include "core/personality.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// Writes to files fail with this error while it is not 0: the program's
// own write calls land here instead of the C library's.
// Each failing write also keeps the page as it was then, before the
// Retry/Cancel box is drawn.
static int failWrites = 0;
static std::vector<std::vector<platform::Cell>> pagesAtFailure;

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (failWrites && fd > 2) {
        pagesAtFailure.emplace_back(25 * 80);
        platform::video().readRect(0, 0, 24, 79, pagesAtFailure.back().data());
        errno = failWrites;
        return -1;
    }
    return ::syscall(SYS_write, fd, buf, n);
}

// Temporary files cannot be made while this is not 0, as on a file system
// mounted read-only; each attempt is counted. The writer makes its new file
// with openat, unnamed (O_TMPFILE) or exclusively (O_EXCL).
static int failTemps = 0;
static int tempAttempts = 0;

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE || (flags & O_EXCL)) {
        ++tempAttempts;
        if (failTemps) {
            errno = failTemps;
            return -1;
        }
    }
    return (int)::syscall(SYS_openat, dirfd, path, flags, mode);
}

namespace keys = platform::keys;
namespace fs = std::filesystem;

namespace {

std::vector<char> contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class FileCmdTest : public ::testing::Test, public FreshScreens {
protected:
    platform::HeadlessConsole con;
    fs::path dir, oldDir;

    void SetUp() override {
        oldDir = fs::current_path();
        dir = fs::temp_directory_path() / ("qm57-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        ws.dataEdited = 1;
        crit_err_flag = 0;
        channelsScreen.initGroup();
    }
    void TearDown() override {
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }
    // Types a name into the dialog's name field and ends the dialog.
    void chooseName(const std::string& name) {
        con.key(platform::altKeyFor('N'));
        for (int i = 0; i < 12; ++i) con.key(keys::Del);
        con.keys(name);
        con.key(keys::Enter);
    }
};

TEST_F(FileCmdTest, SaveWritesTheFileAndClearsTheEditFlag) {
    std::strcpy(ws.channels.channel[0].tag, "SAVED-01");
    bool saved = false;
    chooseName("fleet.zr5");
    con.then([&] { saved = con.contains("Saved OK"); });
    discSave(ws);
    EXPECT_TRUE(saved);
    ASSERT_TRUE(fs::exists("fleet.zr5"));
    EXPECT_EQ(fs::file_size("fleet.zr5"), 7304u);
    EXPECT_EQ(ws.currFile, "fleet.zr5");
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_FALSE(con.contains("Saved OK"));   // gone after its time

    // Load it back over other data.
    std::strcpy(ws.channels.channel[0].tag, "CHANGED ");
    ws.dataEdited = 1;
    ws.currFile = "other";
    chooseName("fleet.zr5");
    EXPECT_EQ(discLoad(ws, channelsScreen), 0);
    EXPECT_STREQ(ws.channels.channel[0].tag, "SAVED-01");
    EXPECT_EQ(ws.currFile, "fleet.zr5");
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(FileCmdTest, OverwriteAsksAndNoWritesNothing) {
    { std::ofstream("keep.zr5") << "old"; }
    std::string question;
    chooseName("KEEP.ZR5");   // another case names the same file
    con.then([&] {
        int r, c;
        if (con.find("***   WARNING   ***", r, c)) question = con.rowText(r + 1);
    });
    con.keys("n");
    discSave(ws);
    EXPECT_NE(question.find("<KEEP.ZR5> exists! Overwrite?"), std::string::npos) << question;
    EXPECT_EQ(fs::file_size("keep.zr5"), 3u);
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");

    chooseName("KEEP.ZR5");
    con.keys("y");
    con.key(keys::Enter);   // ends "Saved OK" at once
    discSave(ws);
    EXPECT_EQ(fs::file_size("keep.zr5"), 7304u);
    EXPECT_FALSE(fs::exists("KEEP.ZR5") && !fs::equivalent("KEEP.ZR5", "keep.zr5"));
}

// A long-named file picked in the list is the file saved over, after keys
// in the name field; the question names it in cells that leave the
// question itself in view.
TEST_F(FileCmdTest, ALongNamePickedInTheListIsOverwritten) {
    const std::string longName = "fleet-2026-police-dept-north-and-south-units.zr5";
    { std::ofstream(longName) << "old"; }
    std::string question;
    con.key(keys::Down);   // past ".."
    con.key(platform::altKeyFor('N'));
    con.key(keys::End);
    con.key(keys::Enter);
    con.then([&] {
        int r, c;
        if (con.find("***   WARNING   ***", r, c)) question = con.rowText(r + 1);
    });
    con.keys("y");
    con.key(keys::Enter);   // ends "Saved OK" at once
    discSave(ws);
    EXPECT_NE(question.find("<fleet-2026-police-dept-north-an\xAF.zr5> exists! Overwrite?"), std::string::npos)
        << question;
    EXPECT_EQ(fs::file_size(longName), 7304u);
    EXPECT_EQ(ws.currFile, longName);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A name beyond ASCII: typed as CP437 keys, saved under its UTF-8 name,
// shown in the question with its CP437 cells.
TEST_F(FileCmdTest, ANonAsciiNameIsSavedAsTypedAndShownInCells) {
    const std::string name = "r\xC3\xA4" "dio.zr5";
    { std::ofstream(name) << "old"; }
    std::string question;
    con.key(platform::altKeyFor('N'));
    for (int i = 0; i < 12; ++i) con.key(keys::Del);
    con.keys("r");
    con.key(0x0084);
    con.keys("dio.zr5");
    con.key(keys::Enter);
    con.then([&] {
        int r, c;
        if (con.find("***   WARNING   ***", r, c)) question = con.rowText(r + 1);
    });
    con.keys("y");
    con.key(keys::Enter);
    discSave(ws);
    EXPECT_NE(question.find("<r\x84" "dio.zr5> exists! Overwrite?"), std::string::npos) << question;
    EXPECT_EQ(fs::file_size(name), 7304u);
    EXPECT_EQ(ws.currFile, name);
}

TEST_F(FileCmdTest, CancelledDialogsChangeNothing) {
    con.key(keys::Esc);
    discSave(ws);
    con.key(keys::Esc);
    EXPECT_EQ(discLoad(ws, channelsScreen), 0);
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FileCmdTest, ShortFileIsRefusedOnLoad) {
    { std::ofstream("short.zr5") << std::string(7295, 'x'); }
    std::strcpy(ws.channels.channel[0].tag, "UNTOUCHD");
    bool told = false;
    chooseName("short.zr5");
    con.then([&] { told = con.contains("Problem reading from file"); });
    con.key(keys::Enter);
    discLoad(ws, channelsScreen);
    EXPECT_TRUE(told);
    EXPECT_STREQ(ws.channels.channel[0].tag, "UNTOUCHD");
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
}

TEST_F(FileCmdTest, LoadWithAnotherSubCpuAsksForARebuild) {
    ws.option.subCpu = 1;
    chooseName("twotone.zr5");
    con.key(keys::Enter);
    discSave(ws);
    ws.option.subCpu = 0;
    ws.cpuChange = 0;
    chooseName("twotone.zr5");
    EXPECT_NE(discLoad(ws, channelsScreen), 0);
    EXPECT_EQ(ws.option.subCpu, 1);
    ws.cpuChange = 0;
}

// A device error while saving: the box comes up over the dialog's screen,
// Retry tries again, Cancel makes the save report its own failure, and the
// file that was there is intact.
TEST_F(FileCmdTest, DeviceErrorOnSaveShowsTheBox) {
    { std::ofstream("radio.zr5") << "earlier"; }
    zCEHandler ceh(crit_err_handler);
    std::string title, msg, titleAgain;
    chooseName("radio.zr5");
    con.keys("y");
    con.then([&] {
        title = con.text(8, 30, 12);
        msg = con.rowText(10);
    });
    con.keys("r");   // retry: the disk is still full
    con.then([&] { titleAgain = con.text(8, 30, 12); });
    con.keys("c");
    bool told = false;
    con.then([&] { told = con.contains("Problem writing to file"); });
    con.key(keys::Enter);
    failWrites = ENOSPC;
    pagesAtFailure.clear();
    discSave(ws);
    failWrites = 0;
    ceh.previous();
    // The retried write saw the page exactly as the first one left it.
    ASSERT_EQ(pagesAtFailure.size(), 2u);
    EXPECT_TRUE(pagesAtFailure[0] == pagesAtFailure[1]);
    EXPECT_EQ(title, "\xB5" "Disk Error" "\xC6");
    EXPECT_EQ(titleAgain, title);
    EXPECT_NE(msg.find("Write fault"), std::string::npos) << msg;
    EXPECT_TRUE(told);
    EXPECT_EQ(crit_err_flag, 10);
    EXPECT_EQ(std::string(contents("radio.zr5").data(), 7), "earlier");
    EXPECT_EQ(fs::file_size("radio.zr5"), 7u);
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileCmdTest, ReadOnlyFileSystemIsWriteProtected) {
    { std::ofstream("radio.zr5") << "earlier"; }
    zCEHandler ceh(crit_err_handler);
    std::string msg;
    bool told = false;
    chooseName("radio.zr5");
    con.keys("y");
    con.then([&] { msg = con.rowText(10); });
    con.keys("r");   // retry: still read-only
    con.keys("c");
    con.then([&] { told = con.contains("Problem opening file"); });
    con.key(keys::Enter);
    failTemps = EROFS;
    tempAttempts = 0;
    discSave(ws);
    failTemps = 0;
    ceh.previous();
    EXPECT_NE(msg.find("Write protected"), std::string::npos) << msg;
    EXPECT_EQ(tempAttempts, 2);
    EXPECT_TRUE(told);
    EXPECT_EQ(std::string(contents("radio.zr5").data(), 7), "earlier");
    EXPECT_EQ(fs::file_size("radio.zr5"), 7u);
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "DEFAULTV.ZR5");
}

// Retry after the device recovered: the save goes through.
TEST_F(FileCmdTest, RetryAfterTheDeviceRecovers) {
    zCEHandler ceh(crit_err_handler);
    chooseName("radio.zr5");
    con.then([] { failWrites = 0; });   // the disk has room again
    con.keys("r");
    con.key(keys::Enter);
    failWrites = EIO;
    discSave(ws);
    failWrites = 0;
    ceh.previous();
    EXPECT_EQ(fs::file_size("radio.zr5"), 7304u);
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_EQ(crit_err_flag, 0);
}

// A name as long as the name field takes (250 bytes here) is saved, with
// its new file unnamed or named while it is written, and so are its
// rescue files, cut short between characters where ".save" and a number
// would not fit.
TEST_F(FileCmdTest, ANameOf250BytesIsSavedAndRescued) {
    std::string umlauts;
    for (int i = 0; i < 120; ++i) umlauts += "\xC3\xA4";
    const std::string name = umlauts + "abcdef.zr5";
    ASSERT_EQ(name.size(), 250u);
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named while written" : "unnamed while written");
        platform::detail::namedTempsOnly = named;
        fs::remove(name);
        ws.dataEdited = 1;
        bool saved = false, problem = false;
        con.key(platform::altKeyFor('N'));
        for (int i = 0; i < 12; ++i) con.key(keys::Del);
        for (int i = 0; i < 120; ++i) con.key(0x0084);
        con.keys("abcdef.zr5");
        con.key(keys::Enter);
        con.then([&] {
            saved = con.contains("Saved OK");
            problem = con.contains("Problem");
        });
        con.key(keys::Enter);
        discSave(ws);
        platform::detail::namedTempsOnly = false;
        EXPECT_TRUE(saved);
        EXPECT_FALSE(problem);
        EXPECT_EQ(fs::file_size(name), 7304u);
        EXPECT_EQ(ws.currFile, name);
        EXPECT_EQ(ws.dataEdited, 0);
    }
    RescueOutcome first = writeRescueFile(ws.currFile, ws, "");
    RescueOutcome second = writeRescueFile(ws.currFile, ws, "");
    EXPECT_TRUE(first.written);
    EXPECT_TRUE(second.written);
    EXPECT_EQ(first.path, umlauts + "abcdef.save.zr5");
    EXPECT_EQ(second.path, umlauts + "abcd.save.1.zr5");
    EXPECT_EQ(fs::file_size(first.path), 7304u);
    EXPECT_EQ(fs::file_size(second.path), 7304u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// The dialog leaves the directory the user walked to current, even when it
// is cancelled: the data file loaded is still the one of the directory it
// came from, and its rescue file goes beside it.
TEST_F(FileCmdTest, TheRescueFileGoesBesideTheDataFileAfterTheDialogMoved) {
    fs::create_directory("sub");
    chooseName("radio.zr5");
    con.key(keys::Enter);
    discSave(ws);
    ASSERT_EQ(ws.currFile, "radio.zr5");
    ws.dataEdited = 1;
    con.key(keys::Down);    // past ".."
    con.key(keys::Enter);   // into sub
    con.key(keys::Esc);
    EXPECT_EQ(discLoad(ws, channelsScreen), 0);
    ASSERT_EQ(fs::current_path(), dir / "sub");
    EXPECT_EQ(ws.currFile, (dir / "radio.zr5").string());
    RescueOutcome r = writeRescueFile(ws.currFile, ws, "");
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(fs::exists(dir / "radio.save.zr5"));
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

} // namespace
