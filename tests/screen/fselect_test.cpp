#include "tui/eq.h"
#include "tui/fselect.h"

#include "platform/dir.h"
#include "testkit/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace keys = platform::keys;
using platform::HeadlessConsole;

namespace {

const char attrs[6] = {0, 0x1F, 0x70, 0x17, 0x1E, 0};
const char warn[6] = {0, 0x4F, 0x4F, 0, 0, 0};
constexpr uint8_t NORMAL = 0x1F, HIGH = 0x70, DISABLED = 0x17, HOT = 0x1E;
constexpr uint16_t ALT_P = 0x1900, ALT_N = 0x3100;

// The dialog sits at row 5, column 10: list line l is screen row 10 + l from
// column 14, the name field row 10 from column 37, the path row 7 from 14.
constexpr int LIST_ROW = 10, LIST_COL = 14;

class FileDialog : public ::testing::Test {
protected:
    HeadlessConsole con;
    std::string start, root;
    char mask[13] = "*.zr5";
    std::unique_ptr<FileSelect> fs;

    void SetUp() override {
        con.mouseSetPos(zEQ.mouseCol * 8, zEQ.mouseRow * 8);
        zEQ.buttons = 0;
        zEQ.flush(ALL_EVENTS);
        FileSelect::lastClick = 0;
        platform::video().clear(0x07);
        start = platform::currentDir();
        char tmpl[] = "/tmp/qm57fsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        char* real = realpath(tmpl, nullptr);
        root = real;
        std::free(real);
        ASSERT_TRUE(platform::changeDir(root));
    }
    void TearDown() override {
        fs.reset();
        platform::changeDir(start);
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static void file(const std::string& name, std::time_t mtime = 0) {
        std::ofstream(name) << "data";
        if (mtime) {
            utimbuf t{mtime, mtime};
            utime(name.c_str(), &t);
        }
    }
    static void dir(const std::string& name) { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); }
    void open(int mustExist = 1) {
        fs.reset();
        fs = std::make_unique<FileSelect>(5, 10, attrs, warn, mustExist, mask, 0x10);
        ASSERT_EQ(fs->status, 0);
    }
    std::string listLine(int l) const { return con.text(LIST_ROW + l, LIST_COL, 14); }
    std::string count() const { return con.text(9, 22, 4); }
    std::string nameField() const { return con.text(10, 37, 12); }
    static std::string dirLine(const std::string& n) { return "\xFE" + pad(n); }
    static std::string fileLine(const std::string& n) { return " " + pad(n); }
    static std::string pad(std::string n) {
        n.resize(12, ' ');
        return n + " ";
    }
    int runSelect(std::string& name) { return fs->select(name); }
};

TEST_F(FileDialog, ListsDirectoriesFirstThenMatchingFilesInOrder) {
    file("b.zr5");
    file("A.ZR5");
    file("notes.txt");
    file(".hidden.zr5");
    dir("sub");
    dir("Maps.zr5");
    open();
    EXPECT_EQ(count(), "-  5");
    EXPECT_EQ(listLine(0), dirLine(".."));
    EXPECT_EQ(listLine(1), dirLine("Maps.zr5"));
    EXPECT_EQ(listLine(2), dirLine("sub"));
    EXPECT_EQ(listLine(3), fileLine("A.ZR5"));
    EXPECT_EQ(listLine(4), fileLine("b.zr5"));
    EXPECT_EQ(listLine(5), " " + std::string(12, '\xFA') + " ");
    EXPECT_EQ(con.attr(LIST_ROW + 5, LIST_COL + 1), DISABLED);
    // Cursor on the first line, list focused; the mask in the name field.
    EXPECT_EQ(con.attr(LIST_ROW, LIST_COL), HIGH);
    EXPECT_EQ(con.attr(LIST_ROW, LIST_COL + 13), NORMAL);
    EXPECT_EQ(con.attr(9, 22), HOT);
    EXPECT_EQ(nameField(), "*.zr5       ");
    EXPECT_EQ(con.text(7, 14, int(root.size())), root);
    EXPECT_EQ(con.text(6, 15, 6), "<Path>");
    EXPECT_EQ(con.text(9, 39, 6), "<Name>");
    EXPECT_EQ(con.text(17, 34, 2), "OK");
    EXPECT_EQ(con.text(17, 43, 6), "Cancel");
}

TEST_F(FileDialog, FocusMovesWithAltKeysAndClicks) {
    open();
    auto& v = platform::video();
    EXPECT_EQ(con.attr(9, 12), HOT);     // list box corner
    EXPECT_EQ(con.attr(6, 12), NORMAL);  // path box corner
    EXPECT_FALSE(v.cursorVisible());
    con.key(ALT_P);
    con.then([&] {
        EXPECT_EQ(con.attr(6, 12), HOT);
        EXPECT_EQ(con.attr(9, 12), NORMAL);
        EXPECT_EQ(con.attr(9, 22), NORMAL);   // the count follows the list's colour
        EXPECT_EQ(v.cursorRow(), 7);
        EXPECT_EQ(v.cursorCol(), 14 + int(root.size()));
    });
    con.key(ALT_N);
    con.then([&] {
        EXPECT_EQ(con.attr(9, 35), HOT);
        EXPECT_EQ(con.attr(6, 12), NORMAL);
        EXPECT_EQ(con.attr(9, 40), HOT);   // "N" of "<Name>"
        EXPECT_EQ(v.cursorRow(), 10);
        EXPECT_EQ(v.cursorCol(), 37);
    });
    con.key(0x2100);   // Alt-F
    con.then([&] {
        EXPECT_EQ(con.attr(9, 12), HOT);
        EXPECT_FALSE(v.cursorVisible());
    });
    // A click in the name text focuses it with the cursor under the click.
    con.click(39, 10);
    con.then([&] {
        EXPECT_EQ(fs->focus, 1);
        EXPECT_EQ(v.cursorCol(), 39);
    });
    con.key(keys::Esc);
    std::string name;
    EXPECT_EQ(runSelect(name), 0);
}

TEST_F(FileDialog, EnterOnAFileChoosesItAndOnADirectoryEntersIt) {
    dir("sub");
    file("sub/inner.zr5");
    file("top.zr5");
    open();
    con.key(keys::Down);
    con.key(keys::Enter);   // into "sub"
    con.then([&] {
        EXPECT_EQ(platform::currentDir(), root + "/sub");
        EXPECT_EQ(listLine(1), fileLine("inner.zr5"));
        EXPECT_EQ(con.text(7, 14, int(root.size()) + 4), root + "/sub");
    });
    con.key(keys::Down);
    con.key(keys::Enter);
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "inner.zr5");
    EXPECT_EQ(platform::currentDir(), root + "/sub");
}

TEST_F(FileDialog, ParentCornerAndParentEntry) {
    dir("sub");
    ASSERT_TRUE(platform::changeDir("sub"));
    open();
    con.mouseTo(12, 9);
    con.mouseButtons(1);
    con.then([&] { EXPECT_EQ(platform::currentDir(), root); });
    con.mouseButtons(0);
    con.key(keys::Esc);
    std::string name = "untouched";
    EXPECT_EQ(runSelect(name), 0);
    EXPECT_EQ(name, "untouched");
}

TEST_F(FileDialog, PagingStopsWithTheLastEntryOnLineSeven) {
    for (int i = 0; i < 27; ++i) file("f" + std::to_string(100 + i) + ".zr5");   // and ".."
    open();
    con.key(keys::PgDn);
    con.then([&] { EXPECT_EQ(listLine(0), fileLine("f107.zr5")); });
    con.key(keys::PgDn);
    con.key(keys::PgDn);
    con.then([&] {
        EXPECT_EQ(fs->topItem, 20);
        EXPECT_EQ(listLine(7), fileLine("f126.zr5"));
    });
    con.key(keys::PgUp);
    con.then([&] { EXPECT_EQ(fs->topItem, 12); });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

// Up and Down pick the file they move onto; at the ends of the list the
// cursor stays and a name typed in the name field is kept.
TEST_F(FileDialog, ArrowsPickTheFileTheyMoveOntoAndKeepATypedNameAtTheEnds) {
    for (int i = 0; i < 7; ++i) file("g" + std::to_string(i) + ".zr5");   // and ".."
    open(0);
    for (int i = 0; i < 7; ++i) con.key(keys::Down);
    con.then([&] {
        EXPECT_EQ(fs->line, 7);
        EXPECT_EQ(nameField(), "g6.zr5      ");
    });
    con.key(ALT_N);
    con.key(keys::Home);
    con.key(keys::CtrlEnd);
    con.keys("new.zr5");
    con.key(keys::Down);
    con.then([&] {
        EXPECT_EQ(fs->line, 7);
        EXPECT_EQ(fs->focus, 0);
        EXPECT_EQ(nameField(), "new.zr5     ");
    });
    con.key(keys::Up);
    con.then([&] { EXPECT_EQ(nameField(), "g5.zr5      "); });
    for (int i = 0; i < 6; ++i) con.key(keys::Up);   // onto "..": a directory picks nothing
    con.key(ALT_N);
    con.key(keys::Home);
    con.key(keys::CtrlEnd);
    con.keys("top.zr5");
    con.key(keys::Up);
    con.key(ALT_N);
    con.key(keys::Enter);
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "top.zr5");
}

TEST_F(FileDialog, PagingDoesNothingWithEightEntriesOrFewer) {
    for (int i = 0; i < 7; ++i) file("g" + std::to_string(i) + ".zr5");
    open();
    con.key(ALT_N);
    con.key(keys::PgDn);
    con.then([&] {
        EXPECT_EQ(fs->topItem, 0);
        EXPECT_EQ(fs->focus, 1);
    });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

TEST_F(FileDialog, SliderReleasedAtFortyPercent) {
    for (int i = 0; i < 27; ++i) file("f" + std::to_string(100 + i) + ".zr5");
    open();
    // The third of the six track cells: dialog row 8, column 18.
    con.click(28, 13);
    con.then([&] {
        EXPECT_EQ(fs->topItem, 8);
        EXPECT_EQ(listLine(0), fileLine("f107.zr5"));
        EXPECT_EQ(listLine(7), fileLine("f114.zr5"));
    });
    // The down arrow scrolls by one.
    con.click(28, 17);
    con.then([&] { EXPECT_EQ(listLine(0), fileLine("f108.zr5")); });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

TEST_F(FileDialog, TypedMaskListsAnewAndIsWrittenBack) {
    file("a.zr5");
    file("notes.txt");
    open();
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.keys("*.*\n");
    con.then([&] {
        EXPECT_STREQ(mask, "*.*");
        EXPECT_EQ(count(), "-  3");
        EXPECT_EQ(listLine(2), fileLine("notes.txt"));
        EXPECT_EQ(nameField(), "*.*         ");
    });
    con.key(keys::Esc);
    std::string name;
    EXPECT_EQ(runSelect(name), 0);
    // The next dialog of the same caller starts with the mask.
    open();
    EXPECT_EQ(nameField(), "*.*         ");
}

TEST_F(FileDialog, MissingFileShowsANoticeAndTheDialogGoesOn) {
    file("present.zr5");
    open();
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.keys("absent.zr5\n");
    con.then([&] { EXPECT_TRUE(con.contains("Can't find file")); });
    con.keys(" ");
    con.then([&] { EXPECT_FALSE(con.contains("Can't find file")); });
    // A name typed in another case finds the file.
    con.key(keys::CtrlHome);
    con.keys("PRESENT.ZR5\n");
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "PRESENT.ZR5");
}

TEST_F(FileDialog, SavingTakesANewNameAndAnEmptyNameCancels) {
    open(0);
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.keys("new.zr5\n");
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "new.zr5");

    open(0);
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.key(keys::Enter);
    EXPECT_EQ(runSelect(name), 0);
}

TEST_F(FileDialog, OkReturnsTheFieldAsItStandsAndCancelCancels) {
    open();
    con.click(35, 17);
    char name[13] = "";
    EXPECT_EQ(fs->select(name), 1);
    EXPECT_STREQ(name, "*.zr5");
    open();
    con.click(45, 17);
    EXPECT_EQ(fs->select(name), 0);
}

TEST_F(FileDialog, PathFieldChangesDirectoryOrChirpsAndKeepsTheListing) {
    dir("deeper");
    file("plain.zr5");
    open();
    con.key(ALT_P);
    con.keys("/deeper\n");
    con.then([&] {
        EXPECT_EQ(platform::currentDir(), root + "/deeper");
        EXPECT_EQ(count(), "-  1");
    });
    int beeps = 0;
    con.key(ALT_P);
    con.key(keys::End);
    for (int i = 0; i < 7; ++i) con.key(keys::Backspace);
    con.keys("/plain.zr5");
    con.then([&] { beeps = con.beeps(); });
    con.key(keys::Enter);
    con.then([&] {
        EXPECT_GT(con.beeps(), beeps);
        EXPECT_EQ(platform::currentDir(), root + "/deeper");
        EXPECT_EQ(con.text(7, 14, int(root.size()) + 8), root + "/deeper ");
    });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

TEST_F(FileDialog, DirectoryRemovedAfterListingChirpsAndIsListedAnew) {
    dir("gone");
    dir("stays");
    open();
    ASSERT_EQ(rmdir("gone"), 0);
    con.key(keys::Down);
    con.then([&] { EXPECT_EQ(listLine(1), dirLine("gone")); });
    con.key(keys::Enter);
    con.then([&] {
        EXPECT_GT(con.beeps(), 0);
        EXPECT_EQ(platform::currentDir(), root);
        EXPECT_EQ(listLine(1), dirLine("stays"));
        EXPECT_EQ(count(), "-  2");
    });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

TEST_F(FileDialog, DoubleClickEntersADirectoryAndOpensAFile) {
    dir("sub");
    file("sub/one.zr5");
    file("sub/two.zr5");
    open();
    con.click(16, LIST_ROW + 1);
    con.pause(100);
    con.click(16, LIST_ROW + 1);
    con.then([&] { EXPECT_EQ(platform::currentDir(), root + "/sub"); });
    // Two clicks half a second apart pick the file but do not open it.
    con.pause(300);
    con.click(16, LIST_ROW + 2);
    con.pause(500);
    con.click(16, LIST_ROW + 2);
    con.then([&] { EXPECT_EQ(nameField(), "two.zr5     "); });
    con.pause(100);
    con.click(16, LIST_ROW + 2);
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "two.zr5");
}

TEST_F(FileDialog, LongNamesAreListedShortenedAndOpenWithTheirRealNames) {
    file("channel-plan-north-2024.zr5");
    file("channel-plan-south-2024.zr5");
    file("caf\xC3\xA9.zr5");
    file("why?.zr5");
    open();
    EXPECT_EQ(listLine(1), fileLine("caf\x82.zr5"));
    EXPECT_EQ(listLine(2), fileLine("channel\xAF.zr5"));
    EXPECT_EQ(listLine(3), fileLine("channel\xAF.zr5"));
    EXPECT_EQ(listLine(4), fileLine("why?.zr5"));
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(keys::Down);
    // The name field holds the real name, its start in view.
    con.then([&] { EXPECT_EQ(nameField(), "channel-plan"); });
    con.key(keys::Enter);
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "channel-plan-south-2024.zr5");
    EXPECT_GE(platform::fileSize(name), 0);

    open();
    con.key(keys::Down);
    con.key(keys::Enter);
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "caf\xC3\xA9.zr5");

    // A real name with a wildcard in it, picked in the list, is a file,
    // not a mask.
    open();
    for (int i = 0; i < 4; ++i) con.key(keys::Down);
    con.key(keys::Enter);
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "why?.zr5");
    open();
    for (int i = 0; i < 4; ++i) con.key(keys::Down);
    con.key(ALT_N);
    con.key(keys::End);
    con.key(keys::Enter);
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "why?.zr5");

    // The 13-character form cannot hold the real name and says so.
    open();
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(keys::Enter);
    char shortBuf[13] = "";
    EXPECT_EQ(fs->select(shortBuf), 0);

    // A picked long name edited is the real name edited.
    open(0);
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(ALT_N);
    con.key(keys::End);
    con.keys("x\n");
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "channel-plan-north-2024.zr5x");
}

// Keys that reach the name field and leave the picked long name as it was,
// or give it back as it was: Open finds the file and Save names it (so
// it can be overwritten), in both dialogs.
TEST_F(FileDialog, APickedLongNameSurvivesKeysInTheNameField) {
    const std::string longName = "fleet-2026-police-dept.zr5";
    file("a.zr5");
    file(longName);
    struct Case {
        const char* what;
        std::vector<uint16_t> keys;
    } cases[] = {
        {"End", {keys::End}},
        {"Right, Left", {keys::Right, keys::Left}},
        {"End, Backspace, 5", {keys::End, keys::Backspace, platform::keyWordFor('5')}},
        {"Home, Del, f", {keys::Home, keys::Del, platform::keyWordFor('f')}},
    };
    for (int mustExist : {1, 0})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mustExist ? " (open)" : " (save)"));
            open(mustExist);
            con.key(keys::Down);
            con.key(keys::Down);
            con.key(ALT_N);
            for (uint16_t k : c.keys) con.key(k);
            con.key(keys::Enter);
            std::string name;
            EXPECT_EQ(runSelect(name), 1);
            EXPECT_EQ(name, longName);
            EXPECT_FALSE(con.contains("Can't find file"));
        }
    // End brings the name's end into the 12 cells, the cursor after it.
    open();
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(ALT_N);
    con.then([&] { EXPECT_EQ(nameField(), "fleet-2026-p"); });
    con.key(keys::End);
    con.then([&] {
        EXPECT_EQ(nameField(), "ce-dept.zr5 ");
        EXPECT_EQ(platform::video().cursorCol(), 37 + 11);
        EXPECT_NE(con.text(12, 40, 8), std::string(8, ' '));   // the file's time stays
    });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

TEST_F(FileDialog, ATypedLongNameScrollsAndIsHandedBackWhole) {
    const std::string longName = "fleet-2026-police-dept.zr5";
    ASSERT_EQ(longName.size(), 26u);
    open(0);
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.keys(longName);
    con.then([&] {
        EXPECT_EQ(nameField(), "ce-dept.zr5 ");
        EXPECT_EQ(platform::video().cursorCol(), 37 + 11);
    });
    con.key(keys::Home);
    con.then([&] {
        EXPECT_EQ(nameField(), "fleet-2026-p");
        EXPECT_EQ(platform::video().cursorCol(), 37);
    });
    // The window follows the cursor one character at a time.
    for (int i = 0; i < 12; ++i) con.key(keys::Right);
    con.then([&] {
        EXPECT_EQ(nameField(), "leet-2026-po");
        EXPECT_EQ(platform::video().cursorCol(), 37 + 11);
    });
    con.key(keys::Enter);
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, longName);
}

// The field takes a name up to the file system's limit, in bytes: 254
// letters and a two-byte character do not fit, a 255th letter does.
TEST_F(FileDialog, TheNameFieldTakesNamesUpToTheFileSystemsLimit) {
    int limit = platform::nameMax();
    ASSERT_GT(limit, 12);
    open(0);
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.keys(std::string(size_t(limit) - 1, 'a'));
    int beeps = 0;
    con.then([&] { beeps = con.beeps(); });
    con.key(0x0084);   // a CP437 character from the key table: two bytes in UTF-8
    con.then([&] { EXPECT_EQ(con.beeps(), beeps + 1); });
    con.keys("bc");
    con.then([&] { EXPECT_EQ(con.beeps(), beeps + 2); });
    con.key(keys::Enter);
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, std::string(size_t(limit) - 1, 'a') + "b");
}

// Names beyond ASCII: the cells CP437 has (ä 0x84, ü 0x81), the stand-in
// 0xA8 for the rest; typed CP437 characters become UTF-8; Backspace takes
// a whole character.
TEST_F(FileDialog, NonAsciiNamesShowAsCp437AndEditAsCharacters) {
    dir("d\xC3\xBCr");
    file("r\xC3\xA4" "dio.zr5");
    file("z\xE6\x97\xA5.zr5");    // a character CP437 lacks
    file("z\xFF.zr5");            // a byte that is no UTF-8
    file("z\x01.zr5");            // a control character
    open();
    EXPECT_EQ(listLine(1), dirLine("d\x81r"));
    EXPECT_EQ(listLine(2), fileLine("r\x84" "dio.zr5"));
    EXPECT_EQ(listLine(3), fileLine("z\xA8.zr5"));
    EXPECT_EQ(listLine(4), fileLine("z\xA8.zr5"));
    EXPECT_EQ(listLine(5), fileLine("z\xA8.zr5"));
    con.key(keys::Down);
    con.key(keys::Down);
    con.then([&] { EXPECT_EQ(nameField(), "r\x84" "dio.zr5   "); });
    // Typed in the name field: r, then ä as the key table gives it.
    con.key(ALT_N);
    con.key(keys::CtrlEnd);
    con.keys("r");
    con.key(0x0084);
    con.keys("x");
    con.key(keys::Backspace);
    con.then([&] {
        EXPECT_EQ(nameField(), "r\x84          ");
        EXPECT_EQ(platform::video().cursorCol(), 37 + 2);
    });
    con.key(keys::Backspace);
    con.then([&] { EXPECT_EQ(nameField(), "r           "); });
    con.key(0x0084);
    con.keys("dio.zr5\n");
    std::string name;
    EXPECT_EQ(runSelect(name), 1);
    EXPECT_EQ(name, "r\xC3\xA4" "dio.zr5");

    // Every listed name opens, whatever its cells.
    for (int l = 3; l <= 5; ++l) {
        open();
        for (int i = 0; i < l; ++i) con.key(keys::Down);
        con.key(keys::Enter);
        EXPECT_EQ(runSelect(name), 1);
        EXPECT_GE(platform::fileSize(name), 0) << l;
    }

    // The path field: "dür" shows as d, 0x81, r; Backspace takes the "ü"
    // whole and a typed 0x81 puts it back.
    open();
    con.key(keys::Down);
    con.key(keys::Enter);
    con.then([&] { EXPECT_EQ(con.text(7, 14, int(root.size()) + 5), root + "/d\x81r "); });
    con.key(ALT_P);
    con.key(keys::End);
    con.key(keys::Left);
    con.key(keys::Backspace);
    con.then([&] {
        EXPECT_EQ(fs->pathField->text, root + "/dr");
        EXPECT_EQ(con.text(7, 14, int(root.size()) + 4), root + "/dr ");
        EXPECT_EQ(platform::video().cursorCol(), 14 + int(root.size()) + 2);
    });
    con.key(0x0081);
    con.key(keys::Enter);
    con.then([&] { EXPECT_EQ(platform::currentDir(), root + "/d\xC3\xBCr"); });
    con.key(keys::Esc);
    runSelect(name);
}

TEST_F(FileDialog, AtMost250EntriesWithEveryDirectoryListed) {
    for (int i = 0; i < 10; ++i) dir("d" + std::to_string(i));
    for (int i = 0; i < 260; ++i) file("f" + std::to_string(1000 + i) + ".zr5");
    open();
    EXPECT_EQ(count(), "-250");
    EXPECT_EQ(fs->dir->entries[10].name, std::string("d9"));
    EXPECT_EQ(fs->dir->entries[11].name, std::string("f1000.zr5"));
    EXPECT_EQ(fs->dir->entries[249].name, std::string("f1238.zr5"));
}

TEST_F(FileDialog, TimeAndDateOfThePickedFile) {
    auto stamp = [](int y, int mo, int d, int h, int mi) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    };
    file("a.zr5", stamp(2024, 3, 5, 13, 5));
    file("b.zr5", stamp(2023, 12, 25, 12, 30));
    file("c.zr5", stamp(2022, 7, 14, 0, 30));
    open();
    struct { const char* time; const char* date; } want[] = {
        {" 1:05 pm", " 5 Mar 2024"}, {"12:30 pm", "25 Dec 2023"}, {"12:30 am", "14 Jul 2022"}};
    for (auto& w : want) {
        con.key(keys::Down);
        con.then([this, w] {
            EXPECT_EQ(con.text(12, 40, 8), w.time);
            EXPECT_EQ(con.text(13, 40, 11), w.date);
        });
    }
    // A typed name is not the picked file: its stamp goes.
    con.key(ALT_N);
    con.keys("x");
    con.then([&] { EXPECT_EQ(con.text(12, 40, 11), std::string(11, ' ')); });
    con.key(keys::Esc);
    std::string name;
    runSelect(name);
}

TEST_F(FileDialog, DestructionRestoresTheScreen) {
    platform::video().fill(0, 0, 24, 79, '#', 0x4F);
    open();
    fs.reset();
    for (int r = 5; r < 20; ++r)
        for (int c = 10; c < 54; ++c) ASSERT_EQ(con.ch(r, c), '#') << r << "," << c;
}

TEST(PathField, LongPathIsShownFromTheRootAndEditedFromItsTail) {
    HeadlessConsole con;
    const char pathAttrs[6] = {0, 0x1F, 0x1E, 0, 0, 0};
    Path p(80, 35, 1, pathAttrs);
    p.text = "/home/user/projects/radios/customer-a/north";
    p.disp(2, 4, 1);
    EXPECT_EQ(p.shown, "/.../radios/customer-a/north");
    EXPECT_EQ(p.tail, 20);
    EXPECT_EQ(con.text(2, 4, 29), "/.../radios/customer-a/north ");
    EXPECT_EQ(con.attr(2, 4), 0x1E);
    // Home stops at the tail, Backspace there deletes nothing.
    p.edit(2, 4, -1, keys::Home);
    EXPECT_EQ(p.cursorPos, 20);
    EXPECT_EQ(platform::video().cursorCol(), 4 + 5);
    p.edit(2, 4, -1, keys::Backspace);
    EXPECT_EQ(p.text, "/home/user/projects/radios/customer-a/north");
    p.edit(2, 4, -1, keys::Left);
    EXPECT_EQ(p.cursorPos, 20);
    // A short path is shown whole; a character past 80 beeps.
    p.text = "/tmp";
    p.edit(2, 4, 35, keys::Enter);
    EXPECT_EQ(p.cursorPos, 4);
    EXPECT_EQ(con.text(2, 4, 6), "/tmp  ");
    p.text = std::string(80, 'x');
    int before = con.beeps();
    p.edit(2, 4, -1, platform::keyWordFor('y'));
    EXPECT_EQ(p.text.size(), 80u);
    EXPECT_GT(con.beeps(), before);
}

// A long path of characters beyond ASCII is cut and edited in characters.
TEST(PathField, LongPathOfWideCharactersIsCutInCharacters) {
    HeadlessConsole con;
    const char pathAttrs[6] = {0, 0x1F, 0x1E, 0, 0, 0};
    Path p(80, 35, 1, pathAttrs);
    std::string u = "\xC3\xBC";   // ü, two bytes, one cell
    p.text = "/home/" + u + u + u + u + "/projects/radios/customer-a/n" + u + "rd";
    p.disp(2, 4, 1);
    EXPECT_EQ(p.shown, "/.../radios/customer-a/n\x81rd");
    EXPECT_EQ(con.text(2, 4, 28), "/.../radios/customer-a/n\x81rd ");
    p.edit(2, 4, -1, keys::End);
    EXPECT_EQ(platform::video().cursorCol(), 4 + 27);
    p.edit(2, 4, -1, keys::Left);
    p.edit(2, 4, -1, keys::Left);
    EXPECT_EQ(platform::video().cursorCol(), 4 + 25);
    p.edit(2, 4, -1, keys::Backspace);
    EXPECT_EQ(p.text, "/home/" + u + u + u + u + "/projects/radios/customer-a/nrd");
    // One character shorter, the path shows more of itself.
    EXPECT_EQ(p.shown, "/.../projects/radios/customer-a/nrd");
    EXPECT_EQ(platform::video().cursorCol(), 4 + 33);
    // The limit counts characters: 80 of them, some of two bytes.
    p.text = u + std::string(79, 'x');
    int before = con.beeps();
    p.edit(2, 4, -1, keys::End);
    p.edit(2, 4, -1, 0x0081);
    EXPECT_EQ(p.text.size(), 81u);
    EXPECT_GT(con.beeps(), before);
}

} // namespace
