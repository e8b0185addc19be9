// qm57-passwd writing a settings file: never through links planted at the
// names of its temporary files, a new file readable by its owner only, an
// existing one keeping its mode and its other lines.
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::string tool = std::string(QM57_BUILD_DIR) + "/qm57-passwd";

// Runs qm57-passwd FILE with the password typed twice; its exit status.
int setPassword(const std::string& file) {
    int in[2];
    if (pipe(in) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        freopen("/dev/null", "w", stderr);
        execl(tool.c_str(), tool.c_str(), file.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(in[0]);
    const char typed[] = "ABCDE\nABCDE\n";
    (void)!write(in[1], typed, sizeof typed - 1);
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int lastPid() {
    std::ifstream f("/proc/sys/kernel/ns_last_pid");
    int n = 0;
    f >> n;
    return n;
}

mode_t modeOf(const std::string& path) {
    struct stat st{};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class PasswdFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "qm57-passwd is not built";
    }
    TempDir dir;
};

// Links at the names the next few hundred processes would have used for
// their temporary files lead to a private file: it keeps its text and mode.
TEST_F(PasswdFileTest, PlantedLinksAreNeverFollowed) {
    TempDir::write("private", {'k', 'e', 'e', 'p', '\n'});
    chmod("private", 0600);
    int last = lastPid();
    for (int pid = last + 1; pid <= last + 300; ++pid)
        ASSERT_EQ(symlink(dir.file("private").c_str(), ("qm57.ini.tmp" + std::to_string(pid)).c_str()), 0);
    ASSERT_EQ(setPassword("qm57.ini"), 0);
    EXPECT_EQ(TempDir::readText("private"), "keep\n");
    EXPECT_EQ(modeOf("private"), 0600u);
    EXPECT_EQ(TempDir::readText("qm57.ini").rfind("password = $argon2", 0), 0u) << TempDir::readText("qm57.ini");
    EXPECT_EQ(dir.entries().size(), 2u + 300u);
}

TEST_F(PasswdFileTest, ANewFileIsTheOwnersOnlyAndAnExistingOneKeepsItsMode) {
    ASSERT_EQ(setPassword("new.ini"), 0);
    EXPECT_EQ(modeOf("new.ini"), 0600u);

    { std::ofstream("old.ini") << "com1 = /dev/ttyUSB0\npassword = old\n"; }
    chmod("old.ini", 0640);
    ASSERT_EQ(setPassword("old.ini"), 0);
    EXPECT_EQ(modeOf("old.ini"), 0640u);
    std::string text = TempDir::readText("old.ini");
    EXPECT_EQ(text.rfind("com1 = /dev/ttyUSB0\npassword = $argon2", 0), 0u) << text;
    EXPECT_EQ(text.find("password = old"), std::string::npos);
}

// The settings are looked for by their exact name, so the tool writes the
// file named, not one whose name differs only in case.
TEST_F(PasswdFileTest, TheNameIsTakenAsItStands) {
    { std::ofstream("QM57.INI") << "sound = off\n"; }
    ASSERT_EQ(setPassword("qm57.ini"), 0);
    EXPECT_EQ(TempDir::readText("QM57.INI"), "sound = off\n");
    EXPECT_EQ(TempDir::readText("qm57.ini").rfind("password = $argon2", 0), 0u);
}

} // namespace
