/*
 * Tests the file layer against a real file system: DOS-style names, opening, and writes that must
 * leave either the new file or the earlier one. Each FilesTest installs a scripted answer to the
 * critical-error hook, so a test can choose Retry or Cancel and afterwards see which errors were
 * raised. Failures are produced for real, with a file size limit standing in for a full disk and a
 * read-only mount for a protected one. An empty record matters as much as a filled one, since a
 * missing file or directory must not raise the box.
 */
#include "platform/files.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Answers the critical-error box as a script says and records the calls.
struct HookScript {
    std::vector<int> answers; // used in turn; ceFail once they run out
    std::vector<int> errors, axes, drives;
};
// The hook is a plain function with no state of its own, so it finds the running test's record
// here. It is null between tests.
HookScript* script = nullptr;
int scriptedHook(int error, int ax, int drive) {
    script->errors.push_back(error);
    script->axes.push_back(ax);
    script->drives.push_back(drive);
    // The error was just added, so this is the index of the current call. With one answer listed,
    // the first call gets it and the second gets ceFail.
    std::size_t i = script->errors.size() - 1;
    return i < script->answers.size() ? script->answers[i] : platform::ceFail;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        script = &hook;
        platform::critErrHook = scriptedHook;
    }
    void TearDown() override {
        platform::critErrHook = nullptr;
        script = nullptr;
    }
    HookScript hook;
    TempDir dir;
};

// Makes writes past `bytes` fail as on a full disk while it lives.
struct DiskLimit {
    explicit DiskLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error instead.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~DiskLimit() {
        // The limit goes back before the handler, so no write in between can meet the limit with
        // the signal active.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    rlimit old;
    void (*oldHandler)(int);
};

// Only the file name counts, never a dot in a directory of the path.
TEST(DosNames, ExtensionOnlyForAFileNameWithoutADot) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"radio", "radio.ZR5"},         {"radio.", "radio."},
                 {"../radio", "../radio.ZR5"},   {"my.dir/radio", "my.dir/radio.ZR5"},
                 {"dir.v2/radio", "dir.v2/radio.ZR5"}, {"RADIO.zr5", "RADIO.zr5"},
                 {"radio.zr5", "radio.zr5"},     {".hidden", ".hidden"},
                 {"a.b/c.d", "a.b/c.d"},         {"/abs.d/x", "/abs.d/x.ZR5"},
                 {"dir/", "dir/"}};
    // "radio." already has its dot and "dir/" has no file name, so both stay as they are.
    for (const Case& c : cases) EXPECT_EQ(platform::withExtension(c.in, ".ZR5"), c.out);
}

TEST(DosNames, ErrorCodes) {
    struct Case {
        int err;
        bool writing;
        int code;
    } cases[] = {{EROFS, true, platform::ceWriteProtect}, {EIO, true, platform::ceWriteFault},
                 {EIO, false, platform::ceReadFault},     {ENOSPC, true, platform::ceWriteFault},
                 {ENXIO, false, platform::ceNotReady},    {ENOENT, false, -1},
                 {EACCES, true, -1}};
    // The direction decides for EIO, which is a write fault or a read fault. A result of -1 marks
    // an error that is no device error.
    for (const Case& c : cases) EXPECT_EQ(platform::dosErrorCode(c.err, c.writing), c.code) << c.err;
}

TEST_F(FilesTest, NamesMatchWhateverTheirCase) {
    TempDir::write("defaultv.zr5", {1});
    mkdir("Sub", 0777);
    TempDir::write("Sub/Radio.ZR5", {2});
    EXPECT_EQ(platform::findFile("DEFAULTV.ZR5"), "defaultv.zr5");
    EXPECT_EQ(platform::findFile("defaultv.zr5"), "defaultv.zr5");
    EXPECT_EQ(platform::findFile("sub/RADIO.zr5"), "Sub/Radio.ZR5");
    EXPECT_EQ(platform::findFile("./SUB/radio.zr5"), "./Sub/Radio.ZR5");
    // Without a match, in the name or in its directory, the path comes back as it was given.
    EXPECT_EQ(platform::findFile("missing.zr5"), "missing.zr5");
    EXPECT_EQ(platform::findFile("nodir/defaultv.zr5"), "nodir/defaultv.zr5");
    int fd = platform::openRead("DefaultV.Zr5");
    ASSERT_GE(fd, 0);
    unsigned char b = 0;
    EXPECT_EQ(platform::readAll(fd, &b, 5), 1u);
    EXPECT_EQ(b, 1);
    platform::closeFile(fd);
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
    mkfifo("pipe.zr5", 0666);
    mkdir("dir.zr5", 0777);
    EXPECT_EQ(platform::openRead("pipe.zr5"), -1); // and does not wait for a writer
    EXPECT_EQ(platform::openRead("dir.zr5"), -1);
    EXPECT_EQ(platform::openRead("none.zr5"), -1);
    EXPECT_TRUE(hook.errors.empty()); // a missing file is no device error
}

TEST_F(FilesTest, SafeWriteReplacesAndKeepsTheMode) {
    TempDir::write("radio.zr5", Bytes(100, 0xAA));
    chmod("radio.zr5", 0640);
    Bytes data(7304, 0x55);
    ASSERT_TRUE(platform::writeFileSafely("RADIO.ZR5", data.data(), data.size()));
    EXPECT_EQ(TempDir::read("radio.zr5"), data);
    struct stat st;
    stat("radio.zr5", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A single entry shows that the upper-case name reached the existing file and that no
    // temporary was left beside it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"radio.zr5"});
}

TEST_F(FilesTest, SafeWriteThroughALinkReplacesItsFile) {
    TempDir::write("real.zr5", Bytes(10, 1));
    symlink("real.zr5", "link.zr5");
    Bytes data(20, 2);
    ASSERT_TRUE(platform::writeFileSafely("link.zr5", data.data(), data.size()));
    struct stat st;
    // lstat looks at the link itself, so this fails if the write put a plain file in the link's
    // place.
    lstat("link.zr5", &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(TempDir::read("real.zr5"), data);
}

TEST_F(FilesTest, FullDiskKeepsTheEarlierFile) {
    Bytes earlier(7304, 0x11);
    TempDir::write("radio.zr5", earlier);
    hook.answers = {platform::ceRetry}; // Retry once, then Cancel
    Bytes data(7304, 0x22);
    {
        // Only 4096 of the 7304 bytes fit, so the first try and the retry both fail, which makes
        // two hook calls. The limit ends with the block, before the files are checked.
        DiskLimit limit(4096);
        EXPECT_FALSE(platform::writeFileSafely("radio.zr5", data.data(), data.size()));
    }
    EXPECT_EQ(TempDir::read("radio.zr5"), earlier);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"radio.zr5"}); // no temporary left
    ASSERT_EQ(hook.errors.size(), 2u);
    EXPECT_EQ(hook.errors[0], platform::ceWriteFault);
    EXPECT_EQ(hook.drives[0], platform::fileDrive);
    EXPECT_TRUE(hook.axes[0] & 0x0100);  // a write
    EXPECT_FALSE(hook.axes[0] & 0x8000); // not a character device
}

TEST_F(FilesTest, ReadOnlyDiskIsWriteProtected) {
    TempDir mnt(false);
    // Mounting needs privileges, so the test is skipped where they are lacking.
    if (mount("tmpfs", mnt.path.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a file system here";
    Bytes earlier(7304, 0x33);
    TempDir::write(mnt.file("radio.zr5"), earlier);
    // The earlier file has to be written before this, as nothing can be written after it.
    ASSERT_EQ(mount(nullptr, mnt.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Bytes data(7304, 0x44);
    bool ok = platform::writeFileSafely(mnt.file("radio.zr5"), data.data(), data.size());
    Bytes after = TempDir::read(mnt.file("radio.zr5"));
    // Unmounting comes before the checks, with the results already copied, so a failed check can't
    // leave the mount behind.
    umount(mnt.path.c_str());
    EXPECT_FALSE(ok);
    EXPECT_EQ(after, earlier);
    // No answers are scripted, so the first call gets ceFail and there is no second try.
    ASSERT_EQ(hook.errors.size(), 1u);
    EXPECT_EQ(hook.errors[0], platform::ceWriteProtect);
}

TEST_F(FilesTest, MissingDirectoryFailsWithoutTheBox) {
    Bytes data(10, 1);
    EXPECT_FALSE(platform::writeFileSafely("nowhere/radio.zr5", data.data(), data.size()));
    mkdir("dir.zr5", 0777);
    platform::SafeWriter w;
    EXPECT_FALSE(w.open("dir.zr5"));
    struct stat st;
    // The refused open must also leave the directory in place.
    EXPECT_EQ(stat("dir.zr5", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(hook.errors.empty());
}

} // namespace
