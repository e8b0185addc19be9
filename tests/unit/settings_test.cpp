/*
 * Checks reading of the settings text, the search for a settings file, and the password rule.
 * Parser tests pass text straight to parseSettings with their own Settings object. File tests go
 * through loadSettings, which fills the settings that settings() and passwordMatches then use, so
 * their fixture moves the current directory and HOME into a temporary tree and reloads afterwards.
 * Password tests compare the form made from a typed line with the one made from decoded keys.
 */
#include "platform/settings.h"
#include "platform/keyboard.h"
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using platform::Settings;
namespace fs = std::filesystem;

namespace {

int countLines(const std::string& s) {
    int n = 0;
    // Counts line ends, not lines, so a report passes as one line only if its message ends in a
    // newline.
    for (char c : s) n += c == '\n';
    return n;
}

// Uses the lowest cost limits to keep the tests quick. The salt is random, so two calls with the
// same password give different text; a test that compares the stored hash must keep the string it
// put in.
std::string hashOf(const char* pw) {
    char out[crypto_pwhash_STRBYTES];
    // sodium_init gives 1 when the library is already set up, so a second call is no failure.
    EXPECT_EQ(sodium_init() >= 0, true);
    EXPECT_EQ(crypto_pwhash_str(out, pw, std::strlen(pw), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN), 0);
    return out;
}

} // namespace

TEST(SettingsParse, ReadsEveryKeyWithBlanksCommentsAndCase) {
    std::string hash = hashOf("SECRT");
    // The lines mix a CRLF ending, blanks around key and value, and an upper-case key. com2 is
    // left out to show that a key not given keeps its default.
    std::string text =
        "# installation\n"
        "\n"
        "com1 = /dev/ttyUSB0\r\n"
        "  COM4=/dev/pts/7  \n"
        "lpt1 = |lp -d office #2\n"
        "lpt2 = /tmp/report.txt\n"
        "sound = OFF\n"
        "password = " + hash + "\n";
    Settings s;
    std::string problems;
    EXPECT_EQ(platform::parseSettings(text, "qm57.ini", s, &problems), 0) << problems;
    EXPECT_EQ(problems, "");
    EXPECT_EQ(s.com[0], "/dev/ttyUSB0");
    EXPECT_EQ(s.com[1], "/dev/ttyS1");
    EXPECT_EQ(s.com[3], "/dev/pts/7");
    EXPECT_EQ(s.lpt[0], "|lp -d office #2");   // a value may hold '#'
    EXPECT_EQ(s.lpt[1], "/tmp/report.txt");
    EXPECT_FALSE(s.sound);
    EXPECT_EQ(s.passwordHash, hash);
}

TEST(SettingsParse, DefaultsWhenEmpty) {
    Settings s;
    EXPECT_EQ(platform::parseSettings("", "x", s, nullptr), 0);
    EXPECT_EQ(s.com[2], "/dev/ttyS2");
    EXPECT_EQ(s.lpt[0], "/dev/lp0");
    EXPECT_EQ(s.lpt[1], "/dev/lp1");
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(s.passwordHash, "");
}

// Each bad line is reported once, names its line number, and leaves the
// settings around it in force.
TEST(SettingsParse, BadLinesAreReportedOnceAndSkipped) {
    struct Case { const char* what; std::string line; const char* expect; };
    // The binary case gives its length explicitly because its text holds a zero byte, at which a
    // plain C string would end.
    const Case cases[] = {
        {"unknown key", "colour = red", "unknown setting 'colour'"},
        {"no equals sign", "com1 /dev/ttyS9", "not a 'key = value'"},
        {"binary junk", std::string("com1 = \x01\x02\xff\x00zz", 12), "cannot be read"},
        {"100 KB line", "com1 = " + std::string(100 * 1024, 'x'), "too long"},
        {"bad sound", "sound = loud", "on or off"},
        {"clear-text password", "password = ABCDE", "not a hash"},
        {"empty device", "com2 =", "device path"},
        {"com5", "com5 = /dev/ttyS4", "unknown setting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        std::string problems;
        std::string text = "com3 = /dev/good\n" + c.line + "\nsound = off\n";
        EXPECT_EQ(platform::parseSettings(text, "my.ini", s, &problems), 1);
        EXPECT_EQ(countLines(problems), 1) << problems;
        EXPECT_NE(problems.find("my.ini:2: "), std::string::npos) << problems;
        EXPECT_NE(problems.find(c.expect), std::string::npos) << problems;
        EXPECT_EQ(s.com[2], "/dev/good");
        // Several bad lines use the keys com1 and com2, so these defaults show that a rejected
        // value is not stored even in part.
        EXPECT_EQ(s.com[0], "/dev/ttyS0");
        EXPECT_EQ(s.com[1], "/dev/ttyS1");
        EXPECT_FALSE(s.sound);
        EXPECT_EQ(s.passwordHash, "");
    }
}

TEST(SettingsParse, AFileOfJunkGivesAShortReport) {
    std::string junk;
    // 7919 is odd, so each run of 256 bytes holds every byte value once, including one newline.
    // That gives about 781 lines, and the product stays within int for 200000 steps.
    for (int i = 0; i < 200000; ++i) junk += char((i * 7919) & 0xFF);
    Settings s;
    std::string problems;
    // The return value counts problems beyond those written out; the text stops at 11 lines at
    // most, with a note that more were found.
    EXPECT_GT(platform::parseSettings(junk, "junk.ini", s, &problems), 10);
    EXPECT_LE(countLines(problems), 11);
    EXPECT_NE(problems.find("more problems not shown"), std::string::npos);
}

// Gives each test an empty directory as the current one and a HOME below it, so that relative
// names such as qm57.ini and the path under .config lead to files the test made.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/qm57-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        oldCwd = fs::current_path();
        fs::current_path(dir);
        if (const char* h = std::getenv("HOME")) oldHome = h;
        setenv("HOME", (dir / "home").c_str(), 1);
    }
    void TearDown() override {
        // The process leaves the directory before it is removed, and the settings are loaded last,
        // once the old directory and HOME are back, so that values from this test do not stay in
        // force for later ones.
        fs::current_path(oldCwd);
        setenv("HOME", oldHome.c_str(), 1);
        fs::remove_all(dir);
        std::string ignored;
        platform::loadSettings(&ignored);
    }
    void write(const fs::path& p, const std::string& text) {
        // A bare file name has an empty parent path, which create_directories would reject, so the
        // current directory stands in for it.
        fs::create_directories(p.parent_path().empty() ? fs::path(".") : p.parent_path());
        std::ofstream(p) << text;
        // With a umask of 002 the new file would be group-writable, and loadSettings would refuse
        // it.
        chmod(p.c_str(), 0644);   // whatever the umask: only the owner may write
    }
    fs::path dir, oldCwd;
    std::string oldHome;
};

TEST_F(SettingsFile, MissingFileKeepsDefaults) {
    if (fs::exists("/etc/qm57/qm57.ini")) GTEST_SKIP() << "an installed /etc/qm57/qm57.ini is present";
    // Starting with text in the string shows that a load clears old messages even when it finds no
    // file. The result 1 means nothing was found, as opposed to -1 for a file that was refused.
    std::string problems = "stale";
    EXPECT_EQ(platform::loadSettings(&problems), 1);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(platform::settings().com[0], "/dev/ttyS0");
    EXPECT_TRUE(platform::settings().sound);
}

TEST_F(SettingsFile, CurrentDirectoryComesBeforeHome) {
    write(dir / "home/.config/qm57/qm57.ini", "com1 = /dev/home\n");
    std::string problems;
    EXPECT_EQ(platform::loadSettings(&problems), 0);
    EXPECT_EQ(platform::settings().com[0], "/dev/home");
    // The home file still exists here, so the value must come from the nearer file. The bad second
    // line is reported, yet the load still gives 0 because the file itself was accepted.
    write("qm57.ini", "com1 = /dev/here\nbogus\n");
    EXPECT_EQ(platform::loadSettings(&problems), 0);
    EXPECT_EQ(platform::settings().com[0], "/dev/here");
    EXPECT_NE(problems.find("qm57.ini:2:"), std::string::npos) << problems;
}

TEST_F(SettingsFile, FileOthersMayChangeIsRefused) {
    write("qm57.ini", "lpt1 = |rm -rf ~\n");
    chmod("qm57.ini", 0666);
    std::string problems;
    EXPECT_EQ(platform::loadSettings(&problems), -1);
    // The printer command from the refused file must not reach the settings; the default stays.
    EXPECT_EQ(platform::settings().lpt[0], "/dev/lp0");
    EXPECT_NE(problems.find("other users"), std::string::npos) << problems;
}

TEST_F(SettingsFile, DirectoryInPlaceOfFileIsReportedNotRead) {
    fs::create_directory("qm57.ini");
    std::string problems;
    EXPECT_EQ(platform::loadSettings(&problems), -1);
    EXPECT_NE(problems.find("not a regular file"), std::string::npos);
    EXPECT_EQ(platform::settings().com[0], "/dev/ttyS0");
}

TEST_F(SettingsFile, PasswordMatchesOnlyTheHashedText) {
    std::string problems;
    write("qm57.ini", "com1 = /dev/ttyS0\n");
    ASSERT_EQ(platform::loadSettings(&problems), 0);
    EXPECT_FALSE(platform::passwordMatches("", 0));        // no password set: nothing matches
    EXPECT_FALSE(platform::passwordMatches("ABCDE", 5));
    write("qm57.ini", "password = " + hashOf("ABCDE") + "\n");
    ASSERT_EQ(platform::loadSettings(&problems), 0) << problems;
    EXPECT_TRUE(platform::passwordMatches("ABCDE", 5));
    // The comparison is exact and does not fold case. Typed text gets its upper-case form
    // beforehand, in passwordFromLine or passwordFromKeys.
    EXPECT_FALSE(platform::passwordMatches("abcde", 5));
    EXPECT_FALSE(platform::passwordMatches("ABCD", 4));
    EXPECT_FALSE(platform::passwordMatches("ABCDEF", 6));
}

// A link at a place is followed to the file it leads to, which is judged
// as the file itself would be; a place that is refused gives its line and
// the search goes on to the next place.
TEST_F(SettingsFile, LinksAreFollowedAndARefusedPlaceDoesNotStopTheSearch) {
    OtherUser nobody;
    write("dotfiles/qm57.ini", "com1 = /dev/linked\n");
    write("foreign.ini", "lpt1 = |touch owned\n");
    // Giving a file to another user needs privileges. Without them, mode 0666 leads to the same
    // refusal message, so the cases below hold either way.
    if (nobody.usable()) chown("foreign.ini", nobody.uid, nobody.gid);
    else chmod("foreign.ini", 0666);
    write("shared.ini", "lpt1 = |touch owned\n");
    chmod("shared.ini", 0664);
    fs::create_symlink("foreign.ini", "to-foreign.ini");
    const std::string homeIni = (dir / "home/.config/qm57/qm57.ini").string();

    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so they use relative names
        // and rely on the fixture's current directory.
        void (*makeHere)();          // what ./qm57.ini is
        bool homeFile;               // the user's own file in ~/.config
        // 0 means some place gave a usable file, even if an earlier one was refused and left a
        // message; -1 means a place was refused and no other served. A dangling link counts as no
        // file at all and leaves no message.
        int result;
        const char* com1;
        const char* problem;         // "" for none
    };
    const Case cases[] = {
        {"a link here to the user's file", [] { fs::create_symlink("dotfiles/qm57.ini", "qm57.ini"); },
         true, 0, "/dev/linked", ""},
        {"a link to a link to the user's file",
         [] {
             fs::create_symlink("dotfiles/qm57.ini", "hop.ini");
             fs::create_symlink("hop.ini", "qm57.ini");
         },
         false, 0, "/dev/linked", ""},
        {"a link here to another user's file", [] { fs::create_symlink("foreign.ini", "qm57.ini"); },
         true, 0, "/dev/home", "qm57.ini: may be changed by other users"},
        {"a link to a link to another user's file", [] { fs::create_symlink("to-foreign.ini", "qm57.ini"); },
         true, 0, "/dev/home", "qm57.ini: may be changed by other users"},
        {"a group-writable file here", [] { fs::copy_file("shared.ini", "qm57.ini"); chmod("qm57.ini", 0664); },
         true, 0, "/dev/home", "qm57.ini: may be changed by other users"},
        {"a directory here", [] { fs::create_directory("qm57.ini"); },
         true, 0, "/dev/home", "qm57.ini: not a regular file"},
        {"a dangling link here", [] { fs::create_symlink("nowhere.ini", "qm57.ini"); },
         true, 0, "/dev/home", ""},
        {"a link loop here", [] { fs::create_symlink("qm57.ini", "qm57.ini"); },
         true, 0, "/dev/home", "qm57.ini: cannot be read"},
        {"another user's file here, nothing else", [] { fs::create_symlink("foreign.ini", "qm57.ini"); },
         false, -1, "/dev/ttyS0", "qm57.ini: may be changed by other users"},
    };
    // A file there is one more place for the search to find, which could change the expected
    // results.
    if (fs::exists("/etc/qm57/qm57.ini")) GTEST_SKIP() << "an installed /etc/qm57/qm57.ini is present";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removal acts on the link and not on its target, so the files made above survive for the
        // next case. The home file goes too, or a case without one would find that of the case
        // before.
        fs::remove_all("qm57.ini");
        fs::remove("hop.ini");
        fs::remove(homeIni);
        c.makeHere();
        if (c.homeFile) write(homeIni, "com1 = /dev/home\n");
        std::string problems;
        EXPECT_EQ(platform::loadSettings(&problems), c.result) << problems;
        EXPECT_EQ(platform::settings().com[0], c.com1);
        // The files that must be refused set lpt1, so the default here shows that nothing was
        // taken from them.
        EXPECT_EQ(platform::settings().lpt[0], "/dev/lp0");
        if (*c.problem) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the report begins with the expected text.
            EXPECT_EQ(problems.rfind(c.problem, 0), 0u) << problems;
            EXPECT_EQ(countLines(problems), 1) << problems;
        } else {
            EXPECT_EQ(problems, "");
        }
    }
    fs::remove_all("qm57.ini");
}

// The user's own file in ~/.config may itself be a link into a dotfile
// repository.
TEST_F(SettingsFile, TheHomeFileMayBeALink) {
    if (fs::exists("/etc/qm57/qm57.ini")) GTEST_SKIP() << "an installed /etc/qm57/qm57.ini is present";
    write(dir / "dotfiles/qm57.ini", "sound = off\n");
    fs::create_directories(dir / "home/.config/qm57");
    fs::create_symlink(dir / "dotfiles/qm57.ini", dir / "home/.config/qm57/qm57.ini");
    std::string problems;
    EXPECT_EQ(platform::loadSettings(&problems), 0) << problems;
    EXPECT_FALSE(platform::settings().sound);
}

// The password rule, one for the program's keyboard (keys with CP437
// characters) and for a line typed at a terminal prompt: the line's keys
// are what the keyboard makes of the same bytes, so both give one answer.
TEST(PasswordRule, KeysAndLinesGiveOneForm) {
    using platform::PasswordText;
    // Length counts keys, not bytes: five two-byte characters make a full password. Each key loses
    // bit 7 and is then raised to upper case, so 0xF8 becomes 0x78, which is x, and ends as X.
    struct Case {
        const char* what;
        std::string line;
        PasswordText result;
        const char* form;   // the compared form when it fits
    } cases[] = {
        {"lower case", "secrt", PasswordText::Fits, "SECRT"},
        {"either case", "SeCrT", PasswordText::Fits, "SECRT"},
        {"digits and signs stay", "a1-b ", PasswordText::Fits, "A1-B "},
        {"four keys", "abcd", PasswordText::WrongLength, ""},
        {"six keys", "abcdef", PasswordText::WrongLength, ""},
        {"no keys", "", PasswordText::WrongLength, ""},
        {"a (CP437 0xA0) is a space once bit 7 is cleared", "abcd\xC3\xA1", PasswordText::Fits, "ABCD "},
        {"degree (0xF8) is x, then upper case", "abcd\xC2\xB0", PasswordText::Fits, "ABCDX"},
        {"sharp s (0xE1) is a, then upper case", "\xC3\x9F" "bcde", PasswordText::Fits, "ABCDE"},
        {"a character above 0x7F counts as one key", "\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1\xC3\xA1",
         PasswordText::Fits, "     "},
        {"a umlaut (0x84) is a control once bit 7 is cleared", "abcd\xC3\xA4", PasswordText::NotPrintable, ""},
        {"a tab", "abc\td", PasswordText::NotPrintable, ""},
        {"a character the PC lacks gives no key", "abcd\xE2\x82\xAC" "e", PasswordText::Fits, "ABCDE"},
        {"a stray byte gives no key", "abcd\xE1", PasswordText::WrongLength, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One more than the password length leaves room for the closing zero. A line that does not
        // fit must still leave an empty string, as the checks below read the buffer in either
        // case.
        char fromLine[platform::passwordLength + 1], fromKeys[platform::passwordLength + 1];
        EXPECT_EQ(platform::passwordFromLine(c.line.data(), c.line.size(), fromLine), c.result);
        if (c.result == PasswordText::Fits) {
            EXPECT_STREQ(fromLine, c.form);
        } else {
            EXPECT_STREQ(fromLine, "");
        }
        // The same bytes go through the keyboard's decoder, and the low byte of each key is its
        // character. Bytes that give no key are dropped here just as in the line version, so both
        // must agree on result and form.
        platform::KeyDecoder decoder;
        decoder.feed(c.line.data(), c.line.size(), 0);
        std::vector<unsigned char> keys;
        while (!decoder.empty()) keys.push_back((unsigned char)(decoder.take().key & 0xFF));
        EXPECT_EQ(platform::passwordFromKeys(keys.data(), keys.size(), fromKeys), c.result);
        EXPECT_STREQ(fromKeys, fromLine);
    }
    // A key without a character (a function key) can be no part of it.
    const unsigned char withF1[] = {'a', 'b', 0, 'd', 'e'};
    char form[platform::passwordLength + 1];
    EXPECT_EQ(platform::passwordFromKeys(withF1, 5, form), PasswordText::NotPrintable);
}
