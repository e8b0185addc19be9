// The backups of qm57ctl write: the directory kept for the user alone at
// every level, new files only, one name for each backup however many are
// written at once, and which files are backups.
#include "ctl/backup.h"
#include "core/datafile.h"
#include "platform/private.h"
#include "support/other_user.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <grp.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the backup code against real directories in a temporary tree, which the fixture selects
// through XDG_DATA_HOME. Two tests build directory levels of different modes, owners and types and
// compare the verdicts. The others call backupDirProblem first, because besides checking the
// levels it creates the missing ones, and then write or classify backups there. Modes are read
// with lstat, so a link is judged itself and not its target, and a path that cannot be read gives
// 0.
unsigned modeOf(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* x = std::getenv("XDG_DATA_HOME")) oldXdg = x;
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }
    void TearDown() override {
        // An empty oldXdg stands for a variable that was unset or set to nothing; either way it
        // ends unset.
        if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    }
    TempDir tmp;
    // Must stay below tmp, since members are initialised in the order of their declaration and
    // this one reads tmp.path. Only the name is formed here; the directory does not exist until a
    // test makes it.
    std::string data = tmp.path + "/share", oldXdg;
};

struct Level {
    const char* what;
    std::function<void(const std::string& data)> setUp;
    // The verdict expected from makePrivateDir; for a refusal, level names the directory that has
    // to be blamed.
    platform::PrivateResult result;
    const char* level;   // below the data directory, "" for itself
    // Set where the setup hands a directory to another user or group with chown; such cases are
    // skipped when nobody is not usable.
    bool needsRoot;
};

TEST_F(Backups, EveryLevelIsTheUsersAlone) {
    OtherUser nobody;
    const Level cases[] = {
        {"missing", [](const std::string&) {}, platform::PrivateResult::Ok, "", false},
        {"private", [](const std::string& d) { mkdir(d.c_str(), 0755); }, platform::PrivateResult::Ok, "", false},
        {"writable by all", [](const std::string& d) { mkdir(d.c_str(), 0700); mkdir((d + "/qm57").c_str(), 0700);
                                                        // mkdir's mode is cut by the umask (0777 becomes
                                                        // 0755 under 022), so chmod sets the bits this case
                                                        // is about.
                                                        chmod((d + "/qm57").c_str(), 0777); },
         platform::PrivateResult::OthersMayWrite, "/qm57", false},
        {"sticky data directory", [](const std::string& d) { mkdir(d.c_str(), 0700); chmod(d.c_str(), 01777); },
         platform::PrivateResult::OthersMayWrite, "", false},
        {"writable by a shared group",
         [](const std::string& d) {
             mkdir(d.c_str(), 0700);
             mkdir((d + "/qm57").c_str(), 0700);
             mkdir((d + "/qm57/backups").c_str(), 0770);
             chmod((d + "/qm57/backups").c_str(), 0770);
             // An owner of -1 leaves the owner unchanged, so the group is the only thing that
             // differs.
             if (group* g = getgrnam("nogroup")) (void)!chown((d + "/qm57/backups").c_str(), -1, g->gr_gid);
         },
         platform::PrivateResult::OthersMayWrite, "/qm57/backups", true},
        {"another user's", [&](const std::string& d) { mkdir(d.c_str(), 0700); mkdir((d + "/qm57").c_str(), 0700);
                                                         (void)!chown((d + "/qm57").c_str(), nobody.uid, nobody.gid); },
         platform::PrivateResult::ForeignOwner, "/qm57", true},
        {"a link", [&](const std::string& d) { mkdir(d.c_str(), 0700); mkdir((tmp.path + "/other").c_str(), 0700);
                                                (void)!symlink((tmp.path + "/other").c_str(), (d + "/qm57").c_str()); },
         platform::PrivateResult::NotADirectory, "/qm57", false},
        {"a file", [](const std::string& d) { mkdir(d.c_str(), 0700); mkdir((d + "/qm57").c_str(), 0700);
                                              TempDir::write(d + "/qm57/backups", {1}); },
         platform::PrivateResult::NotADirectory, "/qm57/backups", false},
    };
    for (const Level& c : cases) {
        if (c.needsRoot && !nobody.usable()) continue;
        (void)!std::system(("rm -rf '" + data + "' '" + tmp.path + "/other'").c_str());
        // Each setup starts from an empty place. The link's target is removed by name as well,
        // because rm -rf on the data directory deletes the link but does not go through it.
        c.setUp(data);
        platform::PrivateCheck r = platform::makePrivateDir(data, {"qm57", "backups"});
        EXPECT_EQ(r.result, c.result) << c.what;
        // Reaches the same tree through XDG_DATA_HOME. In the good cases the levels already exist
        // by now, so this also shows that directories made by makePrivateDir are accepted again.
        std::string problem = ctl::backupDirProblem();
        if (c.result == platform::PrivateResult::Ok) {
            EXPECT_EQ(problem, "") << c.what;
            EXPECT_EQ(modeOf(data + "/qm57"), 0700u) << c.what;
            EXPECT_EQ(modeOf(data + "/qm57/backups"), 0700u) << c.what;
        } else {
            EXPECT_EQ(r.path, data + c.level) << c.what;
            // The space after the path ends it: without it, a refusal of /qm57/backups would also
            // match a case that expects /qm57.
            EXPECT_NE(problem.find("the backup directory is refused: " + data + c.level + " "), std::string::npos)
                << c.what << ": " << problem;
        }
    }
}

// Above the data directory, a level others may write must be sticky (as
// /tmp): else the data directory could be swapped under it.
TEST_F(Backups, ALevelAboveTheDataDirectoryIsChecked) {
    std::string up = tmp.path + "/open";
    ASSERT_EQ(mkdir(up.c_str(), 0700), 0);
    ASSERT_EQ(chmod(up.c_str(), 0777), 0);
    setenv("XDG_DATA_HOME", (up + "/share").c_str(), 1);
    EXPECT_EQ(ctl::backupDirProblem(), "the backup directory is refused: " + up + " can be written by other users (mode 0777)");
    // The refusal comes before anything is created, so no share directory is left in the open one.
    EXPECT_TRUE(dirEntries(up).empty());
    // With the sticky bit, other users can no longer rename or remove entries they do not own, and
    // the same call now creates all the levels.
    ASSERT_EQ(chmod(up.c_str(), 01777), 0);
    EXPECT_EQ(ctl::backupDirProblem(), "");
    EXPECT_EQ(modeOf(up + "/share/qm57/backups"), 0700u);
}

// Three writers at once, five radios each, all of one serial number.
TEST_F(Backups, ParallelBackupsOfOneSerialNumberAreAllKept) {
    // Made before the fork, so that the children compete for file names and not for the directory.
    ASSERT_EQ(ctl::backupDirProblem(), "");
    pid_t kids[3];
    for (pid_t& k : kids) {
        k = fork();
        if (k == 0) {
            auto radio = std::make_unique<Personality>();
            int kept = 0;
            for (int i = 0; i < 5; ++i) {
                std::string path, why;
                radio->mkt.setMarketNumber(i);
                if (ctl::keepBackup(*radio, "9D010001", &path, &why) && access(path.c_str(), F_OK) == 0) ++kept;
            }
            // The count travels as the exit status. _exit keeps the child from running the
            // parent's test teardown and from flushing inherited output buffers a second time.
            _exit(kept);
        }
    }
    int kept = 0;
    for (pid_t k : kids) {
        int status = 0;
        waitpid(k, &status, 0);
        // A child ended by a signal adds 0, so the sum stays below 3 * 5 = 15.
        kept += WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    EXPECT_EQ(kept, 15);
    std::set<std::string> names;
    for (const std::string& n : dirEntries(ctl::backupDir())) {
        names.insert(n);
        EXPECT_EQ(modeOf(ctl::backupDir() + "/" + n), 0600u) << n;
    }
    // If two writers had shared a name, both could report success and kept would still be 15, but
    // fewer files would be found here.
    EXPECT_EQ(names.size(), 15u);
}

TEST_F(Backups, ANameThatIsTakenIsNeverFollowedNorReplaced) {
    ASSERT_EQ(ctl::backupDirProblem(), "");
    auto radio = std::make_unique<Personality>();
    std::string first, why;
    ASSERT_TRUE(ctl::keepBackup(*radio, "9D010001", &first, &why)) << why;
    // The names after the first one's are links to the user's file.
    TempDir::write(tmp.path + "/victim", {'m', 'i', 'n', 'e'});
    // Cuts off the four characters of ".ZR5", so that "-2" and "-3" can go between the stem and
    // the extension.
    std::string stem = first.substr(0, first.size() - 4);
    for (const char* s : {"-2", "-3"}) ASSERT_EQ(symlink((tmp.path + "/victim").c_str(), (stem + s + ".ZR5").c_str()), 0);
    std::string next;
    ASSERT_TRUE(ctl::keepBackup(*radio, "9D010001", &next, &why)) << why;
    EXPECT_NE(next, first);
    struct stat st;
    // lstat does not follow links: had the backup been given one of the link names, S_ISREG would
    // fail.
    ASSERT_EQ(lstat(next.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(TempDir::read(tmp.path + "/victim"), (std::vector<unsigned char>{'m', 'i', 'n', 'e'}));
}

TEST_F(Backups, WhichFilesAreBackups) {
    ASSERT_EQ(ctl::backupDirProblem(), "");
    struct Case {
        std::string file, serial;
        bool backup;
    } cases[] = {
        {ctl::backupDir() + "/anything.zr5", "9D010001", true},
        {tmp.path + "/9D010001-20260102T030405Z.ZR5", "9D010001", true},
        {tmp.path + "/9D010001-20260102T030405Z-12.zr5", "9D010001", true},
        {tmp.path + "/9D010001-20260102T030405Z.ZR5", "9D010002", false},
        {tmp.path + "/9D010001-2026010T030405Z.ZR5", "9D010001", false},
        {tmp.path + "/9D010001-20260102T030405Z-.ZR5", "9D010001", false},
        {tmp.path + "/plan.zr5", "9D010001", false},
    };
    // None of these files is created, so the answer rests on the path alone. Inside the backup
    // directory any of these names will do; elsewhere it needs the serial number, a full time
    // stamp and, if there is a dash after it, a number. The extension may be in either case.
    for (const Case& c : cases) EXPECT_EQ(ctl::isBackupOf(c.file, c.serial), c.backup) << c.file;
}

} // namespace
