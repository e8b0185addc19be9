// Files in shared directories and of odd kinds: a save never follows a
// link another user planted, never replaces a file the user may not write,
// leaves nothing behind when it is killed, and nothing the program opens by
// name hangs it when a pipe stands there.
#include "app/config.h"
#include "core/workspace.h"
#include "app/globals.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "support/other_user.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct stat lstatOf(const std::string& path) {
    struct stat st{};
    lstat(path.c_str(), &st);
    return st;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// ---- links in shared directories ----

// A link "radio.zr5" in directory "shared" points at a file of ours
// elsewhere; whether a save follows it depends on who owns the link and
// the directory and on the directory's mode.
TEST(SaveThroughALink, OnlyWhereTheLinkMayBeTrusted) {
    OtherUser nobody;
    if (!nobody.usable()) GTEST_SKIP() << "needs root to give a link to another user";
    struct Case {
        const char* what;
        mode_t dirMode;
        bool dirOfOther, linkOfOther, followed;
    } cases[] = {
        {"another user's link in a sticky directory writable by all", 01777, false, true, false},
        {"our own link in a sticky directory writable by all", 01777, false, false, true},
        {"another user's link in a directory writable by all that is not sticky", 0777, false, true, false},
        {"another user's link in a directory its group may write", 0775, false, true, false},
        {"another user's link in a sticky directory only its owner writes", 01755, false, true, true},
        {"another user's link in a directory only its owner writes", 0755, false, true, true},
        {"the directory owner's link in its directory writable by all", 0777, true, true, true},
        {"the directory owner's link in its sticky directory", 01777, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        TempDir::write("victim.zr5", Bytes(30, 0x11));
        ASSERT_EQ(mkdir("shared", 0700), 0);
        ASSERT_EQ(chmod("shared", c.dirMode), 0);
        if (c.dirOfOther) { ASSERT_EQ(chown("shared", nobody.uid, nobody.gid), 0); }
        ASSERT_EQ(symlink(tmp.file("victim.zr5").c_str(), "shared/radio.zr5"), 0);
        if (c.linkOfOther) { ASSERT_EQ(lchown("shared/radio.zr5", nobody.uid, nobody.gid), 0); }

        Bytes data(7304, 0x22);
        platform::SafeWriter w;
        bool ok = w.open("shared/radio.zr5") && w.write(data.data(), data.size()) == data.size() && w.commit();
        EXPECT_EQ(ok, c.followed);
        EXPECT_TRUE(S_ISLNK(lstatOf("shared/radio.zr5").st_mode));   // the link itself stays
        if (c.followed) {
            EXPECT_EQ(TempDir::read("victim.zr5"), data);
        } else {
            EXPECT_EQ(w.refusal(), platform::SaveRefusal::ForeignLink);
            EXPECT_EQ(TempDir::read("victim.zr5"), Bytes(30, 0x11));
        }
        EXPECT_EQ(sorted(tmp.entries()), (std::vector<std::string>{"shared", "victim.zr5"}));
    }
}

// A chain of links is checked link by link: our own link to another user's
// link in a shared directory is refused as well.
TEST(SaveThroughALink, EveryLinkOfAChainIsChecked) {
    OtherUser nobody;
    if (!nobody.usable()) GTEST_SKIP() << "needs root to give a link to another user";
    TempDir tmp;
    TempDir::write("victim.zr5", Bytes(30, 0x11));
    ASSERT_EQ(mkdir("shared", 01777), 0);
    ASSERT_EQ(chmod("shared", 01777), 0);
    ASSERT_EQ(symlink(tmp.file("victim.zr5").c_str(), "shared/planted"), 0);
    ASSERT_EQ(lchown("shared/planted", nobody.uid, nobody.gid), 0);
    ASSERT_EQ(symlink("shared/planted", "mine.zr5"), 0);
    Bytes data(100, 0x22);
    EXPECT_FALSE(platform::writeFileSafely("mine.zr5", data.data(), data.size()));
    EXPECT_EQ(TempDir::read("victim.zr5"), Bytes(30, 0x11));
}

// A link on a directory part of the path is checked as the last part's
// is: another user's link "shared/sub" to a directory of ours takes no save
// into that directory, a new file only or a replacing one, whichever way
// the path reaches it; our own link there does.
TEST(SaveThroughALink, EveryDirectoryPartIsChecked) {
    OtherUser nobody;
    if (!nobody.usable()) GTEST_SKIP() << "needs root to give a link to another user";
    struct Case {
        const char* what;
        const char* path;
        platform::Placing placing;
        bool linkOfOther, followed;
    } cases[] = {
        {"another user's directory link, a new file", "shared/sub/radio.zr5", platform::Placing::NewOnly, true, false},
        {"another user's directory link, a replacing save", "shared/sub/radio.zr5", platform::Placing::Replace, true,
         false},
        {"reached through our own link to it", "mine/radio.zr5", platform::Placing::Replace, true, false},
        {"reached through a later part of the path", "shared/sub/../victim/radio.zr5", platform::Placing::Replace,
         true, false},
        {"our own directory link", "shared/sub/radio.zr5", platform::Placing::NewOnly, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        ASSERT_EQ(mkdir("victim", 0700), 0);
        ASSERT_EQ(mkdir("shared", 0700), 0);
        ASSERT_EQ(chmod("shared", 0777), 0);
        ASSERT_EQ(symlink(tmp.file("victim").c_str(), "shared/sub"), 0);
        if (c.linkOfOther) { ASSERT_EQ(lchown("shared/sub", nobody.uid, nobody.gid), 0); }
        ASSERT_EQ(symlink("shared/sub", "mine"), 0);

        Bytes data(7304, 0x22);
        platform::SafeWriter w;
        bool ok = w.open(c.path, 0666, platform::Naming::Exact, c.placing) &&
                  w.write(data.data(), data.size()) == data.size() && w.commit();
        EXPECT_EQ(ok, c.followed);
        platform::OpenedFile out = platform::openOutput(c.path, O_WRONLY | O_CREAT);   // as the printer opens
        EXPECT_EQ(out.result == platform::OpenResult::Opened, c.followed);
        EXPECT_EQ(out.foreignLink, !c.followed);
        platform::closeFile(out.fd);
        if (c.followed) {
            EXPECT_EQ(TempDir::read("victim/radio.zr5"), data);
        } else {
            EXPECT_EQ(w.refusal(), platform::SaveRefusal::ForeignLink);
            EXPECT_EQ(dirEntries("victim"), std::vector<std::string>{});
        }
    }
}

// A printer destination that is a file, in a shared directory: another
// user's link or file there is neither followed nor written into (it would
// take the report, or overwrite the file the link leads to).
TEST(PrinterFileInASharedDirectory, IsTakenOnlyWhereASaveWouldBe) {
    OtherUser nobody;
    if (!nobody.usable()) GTEST_SKIP() << "needs root to give files to another user";
    struct Case {
        const char* what;
        bool link, ofOther, taken;
        mode_t dirMode = 01777;
    } cases[] = {
        {"another user's link", true, true, false},
        {"another user's file", false, true, false},
        {"our own link", true, false, true},
        {"our own file", false, false, true},
        {"another user's link in a directory writable by all, not sticky", true, true, false, 0777},
        {"another user's file in a directory writable by all, not sticky", false, true, false, 0777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home(false);
        TempDir::write(home.file("mine.txt"), Bytes(20, 'm'));
        TempDir shared;
        ASSERT_EQ(chmod(shared.path.c_str(), c.dirMode), 0);
        if (c.link) {
            ASSERT_EQ(symlink(home.file("mine.txt").c_str(), "report.txt"), 0);
        } else {
            TempDir::write("report.txt", Bytes(20, 'o'));
            chmod("report.txt", 0666);
        }
        if (c.ofOther) { ASSERT_EQ(lchown("report.txt", nobody.uid, nobody.gid), 0); }
        platform::Printer p;
        int r = p.openDestination(shared.file("report.txt"));
        if (r == 1) {
            p.puts("REPORT\n");
            p.close();
        }
        EXPECT_EQ(r == 1, c.taken) << p.error();
        std::string got = TempDir::readText(c.link ? home.file("mine.txt") : "report.txt");
        if (c.taken) {
            EXPECT_EQ(got, "REPORT\r\n");
        } else {
            EXPECT_EQ(got, std::string(20, c.link ? 'm' : 'o'));
            EXPECT_NE(p.error().find("another user's"), std::string::npos) << p.error();
        }
    }
}

// ---- files the user may not write ----

TEST(SaveOverAReadOnlyFile, IsRefusedAndTheFileKept) {
    OtherUser nobody;
    if (!nobody.usable()) GTEST_SKIP() << "needs root to act as an unprivileged user";
    struct Case {
        const char* what;
        mode_t dirMode, fileMode;
        bool fileOfOther;   // the file belongs to root, not to the saving user
        bool replaced;
    } cases[] = {
        {"own file of mode 0444", 0755, 0444, false, false},
        {"root's 0644 file in a sticky directory writable by all", 01777, 0644, true, false},
        {"root's 0644 file in a directory writable by all", 0777, 0644, true, false},
        {"root's 0666 file in a directory writable by all", 0777, 0666, true, true},
        {"own file of mode 0644", 0755, 0644, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp(false);
        ASSERT_EQ(chmod(tmp.path.c_str(), 0755), 0);
        std::string dir = tmp.file("d"), file = dir + "/radio.zr5";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(chmod(dir.c_str(), c.dirMode), 0);
        if (!(c.dirMode & S_IWOTH)) { ASSERT_EQ(chown(dir.c_str(), nobody.uid, nobody.gid), 0); }
        TempDir::write(file, Bytes(40, 0x33));
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        if (!c.fileOfOther) { ASSERT_EQ(chown(file.c_str(), nobody.uid, nobody.gid), 0); }

        int r = nobody.run([&] {
            Bytes data(7304, 0x44);
            platform::SafeWriter w;
            if (!w.open(file)) return w.refusal() == platform::SaveRefusal::ReadOnly ? 2 : 3;
            return w.write(data.data(), data.size()) == data.size() && w.commit() ? 0 : 1;
        });
        struct stat st = lstatOf(file);
        if (c.replaced) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(TempDir::read(file), Bytes(7304, 0x44));
        } else {
            EXPECT_EQ(r, 2) << "0 saved, 1 failed on writing, 3 another refusal";
            EXPECT_EQ(TempDir::read(file), Bytes(40, 0x33));
            EXPECT_EQ(st.st_uid, c.fileOfOther ? 0u : nobody.uid);
        }
        EXPECT_EQ(st.st_mode & 07777, c.fileMode);
        EXPECT_EQ(dirEntries(dir), std::vector<std::string>{"radio.zr5"});
    }
}

// ---- a save killed in the middle ----

enum class Stop { AfterOpen, MidWrite, AfterWrite };

// Starts a save of radio.zr5 in a child, lets it run to `stop` and kills it
// there with SIGKILL.
void killSaveAt(Stop stop) {
    int sync[2];
    ASSERT_EQ(pipe(sync), 0);
    pid_t pid = fork();
    if (pid == 0) {
        Bytes data(7304, 0x66);
        platform::SafeWriter w;
        if (!w.open("radio.zr5")) _exit(1);
        if (stop != Stop::AfterOpen) w.write(data.data(), data.size() / 2);
        if (stop == Stop::AfterWrite) w.write(data.data() + data.size() / 2, data.size() - data.size() / 2);
        (void)!::write(sync[1], "x", 1);
        for (;;) pause();
    }
    close(sync[1]);
    char c = 0;
    ASSERT_EQ(read(sync[0], &c, 1), 1) << "the child could not start its save";
    close(sync[0]);
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
}

bool unnamedFilesWork(const std::string& dir) {
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

TEST(KilledSave, LeavesNothingBehind) {
    TempDir tmp;
    if (!unnamedFilesWork(tmp.path)) GTEST_SKIP() << "this file system has no unnamed files";
    Bytes earlier(7304, 0x55);
    TempDir::write("radio.zr5", earlier);
    for (Stop stop : {Stop::AfterOpen, Stop::MidWrite, Stop::AfterWrite})
        for (int round = 0; round < 5; ++round) {
            killSaveAt(stop);
            EXPECT_EQ(tmp.entries(), std::vector<std::string>{"radio.zr5"}) << "stop " << int(stop);
            EXPECT_EQ(TempDir::read("radio.zr5"), earlier);
        }
}

struct NamedTempsOnly {
    NamedTempsOnly() { platform::detail::namedTempsOnly = true; }
    ~NamedTempsOnly() { platform::detail::namedTempsOnly = false; }
};

void makeOld(const std::string& path) {
    struct timespec t[2];
    clock_gettime(CLOCK_REALTIME, &t[0]);
    t[0].tv_sec -= 120;
    t[1] = t[0];
    utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW);
}

// Without unnamed files a killed save leaves its named file; the next save
// of the same file removes it, and with it only the user's own stale
// regular files of exactly that pattern.
TEST(KilledSave, TheNextSaveRemovesOnlyItsOwnStaleFiles) {
    NamedTempsOnly named;
    OtherUser nobody;
    TempDir tmp;
    TempDir::write("radio.zr5", Bytes(7304, 0x55));
    killSaveAt(Stop::AfterWrite);
    std::vector<std::string> left = tmp.entries();
    left.erase(std::remove(left.begin(), left.end(), "radio.zr5"), left.end());
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].rfind(".radio.zr5.qm57-", 0), 0u) << left[0];
    makeOld(left[0]);

    std::vector<std::string> removed = {left[0], ".radio.zr5.qm57-AbC123"};
    std::vector<std::string> kept = {
        ".radio.zr5.qm57-Fresh1",   // too young: a save may still be writing it
        ".radio.zr5.qm57-AbC12",    // not the pattern: one letter short
        ".radio.zr5.qm57-AbC1234",  // one letter more
        ".radio.zr5.qm57-AbC-23",   // not a letter or digit
        ".other.zr5.qm57-AbC123",   // another file's
        "radio.zr5.qm57-AbC123",    // not hidden
        ".radio.zr5.qm57-Linkk1",   // a link
        ".radio.zr5.qm57-Dirrr1",   // a directory
    };
    for (const char* name : {".radio.zr5.qm57-AbC123", ".radio.zr5.qm57-Fresh1", ".radio.zr5.qm57-AbC12",
                             ".radio.zr5.qm57-AbC1234", ".radio.zr5.qm57-AbC-23", ".other.zr5.qm57-AbC123",
                             "radio.zr5.qm57-AbC123"})
        TempDir::write(name, Bytes(10, 1));
    ASSERT_EQ(symlink("radio.zr5", ".radio.zr5.qm57-Linkk1"), 0);
    ASSERT_EQ(mkdir(".radio.zr5.qm57-Dirrr1", 0700), 0);
    if (nobody.usable()) {
        TempDir::write(".radio.zr5.qm57-Other1", Bytes(10, 1));   // another user's
        ASSERT_EQ(chown(".radio.zr5.qm57-Other1", nobody.uid, nobody.gid), 0);
        kept.push_back(".radio.zr5.qm57-Other1");
    }
    for (const std::string& name : tmp.entries())
        if (name != ".radio.zr5.qm57-Fresh1" && name != "radio.zr5") makeOld(name);

    Bytes data(7304, 0x77);
    ASSERT_TRUE(platform::writeFileSafely("radio.zr5", data.data(), data.size()));
    EXPECT_EQ(TempDir::read("radio.zr5"), data);
    kept.push_back("radio.zr5");
    EXPECT_EQ(sorted(tmp.entries()), sorted(kept));
}

// ---- a pipe where a file is expected ----

// Each open of a file by name meets a pipe there (one that has a reader,
// so that an open for writing would go through) and ends at once with the
// program's own handling of a file it cannot open.
TEST(PipeInPlaceOfAFile, EveryOpenReturnsWithItsOwnHandling) {
    Workspace ws;
    TempDir tmp;
    std::string home = tmp.file("home");
    mkdir(home.c_str(), 0700);
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    struct Case {
        const char* name;
        std::function<void()> check;
    } cases[] = {
        {"radio.zr5", [] { EXPECT_EQ(platform::openRead("RADIO.ZR5"), -1); }},
        {"QM57.CFG",
         [&] {
             vduType = 0;
             ws.comPort = 3;
             readConfig(ws);   // taken as missing: the defaults, and no file written over the pipe
             EXPECT_EQ(ws.comPort, 0);
         }},
        {"qm57.ini",
         [] {
             std::string problems;
             EXPECT_EQ(platform::loadSettings(&problems), -1);
             EXPECT_NE(problems.find("not a regular file"), std::string::npos) << problems;
         }},
        {"report.txt",
         [&] {
             platform::Printer p;
             EXPECT_EQ(p.openDestination(tmp.file("report.txt")), -1);
             EXPECT_NE(p.error().find("neither a device nor a file"), std::string::npos) << p.error();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mkfifo(c.name, 0600), 0);
        int reader = open(c.name, O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        c.check();
        close(reader);
        EXPECT_TRUE(S_ISFIFO(lstatOf(c.name).st_mode));
        unlink(c.name);
    }
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

// ---- the settings file swapped while it is read ----

// A name that changes between a check and the reading would hand over the
// other file: here a thread keeps swapping qm57.ini between a trusted file
// and one that another user may change, while it is loaded again and
// again. The other file's printer command must never be taken.
TEST(SettingsSwapped, TheUntrustedFileIsNeverRead) {
    OtherUser nobody;
    TempDir tmp;
    std::string home = tmp.file("home");
    mkdir(home.c_str(), 0700);
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    TempDir::write("trusted.ini", Bytes{'l', 'p', 't', '1', '=', '/', 'o', 'k', '\n'});
    chmod("trusted.ini", 0644);
    std::string hostile = "lpt1 = |touch owned\n";
    TempDir::write("untrusted.ini", Bytes(hostile.begin(), hostile.end()));
    if (nobody.usable()) {
        chown("untrusted.ini", nobody.uid, nobody.gid);
        chmod("untrusted.ini", 0644);
    } else {
        chmod("untrusted.ini", 0666);
    }
    struct Case {
        const char* what;
        int (*make)(const char*, const char*);
    } cases[] = {{"a link swapped", symlink}, {"the file itself swapped", link}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop) {
                unlink("n1");
                unlink("n2");
                c.make("trusted.ini", "n1");
                rename("n1", "qm57.ini");
                c.make("untrusted.ini", "n2");
                rename("n2", "qm57.ini");
            }
        });
        int hostileLoads = 0;
        for (int i = 0; i < 5000; ++i) {
            platform::loadSettings(nullptr);
            hostileLoads += platform::settings().lpt[0] == "|touch owned";
        }
        stop = true;
        swapper.join();
        EXPECT_EQ(hostileLoads, 0);
        unlink("qm57.ini");
    }
    platform::loadSettings(nullptr);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

} // namespace
