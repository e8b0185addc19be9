// The main screen: frame, header, dispatch, quit check, memory dump and
// the Configure command, run through qm57(screens) on the headless console.
#include "support/screens_fixture.h"
#include "app/config.h"
#include "app/configure.h"
#include "app/globals.h"
#include "app/qm57.h"
#include "app/screen.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/option.h"
#include "testkit/headless.h"
#include "platform/clock.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "radio/dump.h"
#include "radio/files.h"
#include "core/personality.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace keys = platform::keys;
namespace fs = std::filesystem;

namespace {

// Each test gets a directory of its own, named by the process id and made the current one, because
// the files involved (QM57.CFG, QM57.HLP, the .zr5 files) go by bare names. A test queues keys and
// callbacks first and then starts the program. A callback sees the screen as it stands when the
// script reaches it, so the text is copied into locals there and compared after the return.
class MainScreenTest : public ::testing::Test, public FreshScreens {
protected:
    platform::HeadlessConsole con;
    fs::path dir, oldDir;

    void SetUp() override {
        oldDir = fs::current_path();
        dir = fs::temp_directory_path() / ("qm57-main-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::current_path(dir);
        firstRun = 0;
        ws.comPort = 1;
        ws.lpt = 1;
        // The header shows this count as its Clock Index, so a fixed number makes that field
        // predictable.
        platform::setDelayLoopsPerMs(123456);
        ws.misc.defaultSplit = 0.6;
        // Byte i holds i * 7 modulo 256, so offset 16 holds 0x70. The pattern repeats every 256
        // bytes, which means that two full dump pages show the same bytes and only their addresses
        // tell them apart.
        for (int i = 0; i < 7296; ++i) ws.image[i] = (unsigned char)(i * 7);
    }
    void TearDown() override {
        // The old directory comes back before the removal. Otherwise the process would be left in
        // a deleted directory and current_path() in the next SetUp would fail.
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }
    // Runs one activation with the script given so far, then Ctrl-F1.
    int run() {
        // Ctrl-F1 leaves without a question only while nothing is edited. A test with an unsaved
        // edit must queue an answer as well and calls qm57() itself, as does one whose frame ends
        // without Ctrl-F1. The result is 1 for leaving the program and 0 when the frame has to be
        // built again.
        con.key(keys::CtrlF1);
        return qm57(screens);
    }
};

TEST_F(MainScreenTest, FrameHeaderAndStatusLine) {
    std::string title, labels, values, status, clock;
    uint8_t titleAttr = 0, valueAttr = 0;
    con.then([&] {
        title = con.text(2, 24, 30);
        titleAttr = con.attr(2, 24);
        labels = con.text(3, 0, 9) + "|" + con.text(4, 0, 11) + "|" + con.text(5, 0, 9) + "|" +
                 con.text(6, 0, 10) + "|" + con.text(3, 28, 7) + "|" + con.text(4, 28, 8) + "|" +
                 con.text(5, 28, 8) + "|" + con.text(6, 28, 5) + "|" + con.text(3, 55, 9) + "|" +
                 con.text(4, 55, 4) + "|" + con.text(5, 55, 8) + "|" + con.text(6, 55, 7);
        values = con.text(3, 66, 12) + "|" + con.text(4, 66, 14) + "|" + con.text(5, 66, 4) + "|" +
                 con.text(6, 66, 4) + "|" + con.text(4, 12, 6) + "|" + con.text(6, 39, 8);
        valueAttr = con.attr(3, 66);
        status = con.rowText(24);
        clock = con.text(0, 70, 8);
    });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(title, "QM57 for ZR-560 -- v 1.20(USA)");
    EXPECT_EQ(titleAttr, (uint8_t)main_atr[2]);
    EXPECT_EQ(labels, "Serial No|Clock Index|Freq Band|SW Version|CH Step|First IF|Ref XTAL|Split|"
                      "Privilege|File|COM Port|Printer");
    // Port numbers count from 0, so comPort 1 reads COM2 and lpt 1 reads LPT2. The privilege fills
    // 12 cells and the file name 14, and their trailing blanks are part of the check.
    EXPECT_EQ(values, "Dealer      |defaultv.zr5  |COM2|LPT2|123456| 0.6Mhz ");
    EXPECT_EQ(valueAttr, (uint8_t)main_atr[4]);
    EXPECT_EQ(status.substr(0, 72), statusText);
    EXPECT_EQ(clock, "10:00:00");
}

TEST_F(MainScreenTest, LongFileNameShowsItsEnd) {
    ws.currFile = "/home/dealer/radios/Fleet-North.ZR5";
    ws.privilege = 1;
    std::string shown, priv;
    con.then([&] {
        shown = con.text(4, 66, 14);
        priv = con.text(3, 66, 12);
    });
    run();
    // "Fleet-North.ZR5" has 15 characters for 14 cells, so the field shows "<" and the last 13, in
    // lower case.
    EXPECT_EQ(shown, "<eet-north.zr5");
    EXPECT_EQ(shown.size(), 14u);
    EXPECT_EQ(priv, "Manufacturer");
}

// Names beyond ASCII show one cell per character: the CP437 cell where
// there is one, the stand-in 0xA8 elsewhere; a long one shows its end.
TEST_F(MainScreenTest, NonAsciiFileNameShowsInCp437Cells) {
    // The names are UTF-8: the two bytes C3 A4 become the one cell 0x84, and a character without a
    // cell, or a control character such as 0x01, becomes 0xA8. Literals are split before "dio"
    // because a hex escape takes in every hex digit that follows, and "d" is one.
    struct Case {
        const char* file;
        const char* shown;
    } cases[] = {
        {"r\xC3\xA4" "dio.zr5", "r\x84" "dio.zr5     "},
        {"/srv/F\xC3\xBCnf-Kan\xC3\xA4le-Nord.zr5", "<n\x84le-nord.zr5"},
        {"\xE6\x97\xA5\x01.zr5", "\xA8\xA8.zr5        "},
    };
    for (const Case& c : cases) {
        ws.currFile = c.file;
        std::string shown;
        con.then([&] { shown = con.text(4, 66, 14); });
        run();
        EXPECT_EQ(shown, c.shown) << c.file;
    }
}

TEST_F(MainScreenTest, QuitWithoutEditsLeavesAtOnce) {
    bool asked = false;
    con.then([&] { asked = con.contains("Quit without saving?"); });
    // The script ends with this key, so qm57() has to return 1 without any further answer.
    con.key(keys::CtrlF1);
    EXPECT_EQ(qm57(screens), 1);
    EXPECT_FALSE(asked);
}

TEST_F(MainScreenTest, QuitAfterAnEditAsksFirst) {
    ws.dataEdited = 1;
    std::string line1, line2, after;
    con.key(keys::CtrlF1);
    con.then([&] {
        // A failed ASSERT leaves only this lambda, not the test. line1 or line2 then stays empty
        // and the comparisons after the run fail too.
        int r, c;
        ASSERT_TRUE(con.find("Data changed,", r, c));
        line1 = con.text(r, c, 13);
        ASSERT_TRUE(con.find("Quit without saving?", r, c));
        line2 = con.text(r, c, 20);
    });
    // "n" keeps the program running, so the same session can go on to the Files menu and be asked
    // again.
    con.keys("n");
    con.then([&] { after = con.rowText(9); });
    // EXit from the Files menu asks the same question.
    con.key(platform::altKeyFor('F'));
    con.keys("x");
    con.keys("y");
    EXPECT_EQ(qm57(screens), 1);
    EXPECT_EQ(line1, "Data changed,");
    EXPECT_EQ(line2, "Quit without saving?");
    EXPECT_EQ(after.find("Quit"), std::string::npos);
}

// A page is 16 rows of 16 bytes on screen rows 3 to 18. Only every second row carries an address:
// row 17 is row 14 of the page, 14 * 16 = $00e0, while row 18 has a blank address field. The 55
// cells of a row are 7 for the address and 3 for each byte.
TEST_F(MainScreenTest, ShiftF9OpensTheMemoryDump) {
    std::string title, first, second, last, lastGroup, again, back;
    con.key(keys::ShiftF9);
    con.then([&] {
        title = con.text(2, 10, 57);
        first = con.text(3, 11, 55);
        second = con.text(4, 11, 55);
        last = con.text(18, 11, 7);
        lastGroup = con.text(17, 11, 7);
    });
    // On the first page PgUp has nowhere to go and the view stays at $0000. The space then steps
    // one page on, to $0100.
    con.key(keys::PgUp);
    con.then([&] { again = con.text(3, 11, 7); });
    con.keys(" ");
    con.then([&] { back = con.text(3, 11, 7); });
    con.key(keys::Up);
    con.key(keys::Esc);
    con.then([&] { EXPECT_FALSE(con.contains("Address $")); });
    run();
    EXPECT_NE(title.find("[Address $0000 - $00ff]"), std::string::npos) << title;
    std::string want = "$0000: ";
    // Two digits, a blank and the terminator fill the buffer exactly; the cast to unsigned char
    // keeps the number to two digits. Small values are padded with a blank, not a zero, so 7
    // prints as " 7 ".
    for (int i = 0; i < 16; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%2x ", (unsigned char)(i * 7));
        want += b;
    }
    EXPECT_EQ(first, want);
    EXPECT_EQ(second.substr(0, 10), "       70 ");   // offset 16: 16 * 7 = 0x70
    EXPECT_EQ(last, "       ");
    EXPECT_EQ(lastGroup, "$00e0: ");
    EXPECT_EQ(again, "$0000: ");
    EXPECT_EQ(back, "$0100: ");
}

TEST_F(MainScreenTest, F1ShowsTheHelpOfTheCursorColumn) {
    fs::copy_file(fs::path(QM57_SOURCE_DIR) / "data" / "QM57.HLP", dir / "QM57.HLP");
    channelsScreen.initGroup();
    channelsScreen.cursorCol = 19;
    bool paging = false, subsig = false;
    con.key(keys::F1);
    con.then([&] { paging = con.contains("SIGNALLING CODE"); });
    con.key(keys::Esc);
    run();
    // The cursor stays in column 19 and only the signalling unit changes, so the second run shows
    // that the help topic depends on both.
    ws.option.subCpu = 2;
    con.key(keys::F1);
    con.then([&] { subsig = con.contains("SIG - SUBSIG CODE"); });
    con.key(keys::Esc);
    run();
    EXPECT_TRUE(paging);
    EXPECT_TRUE(subsig);
    channelsScreen.cursorCol = 0;
}

TEST_F(MainScreenTest, AboutBoxFromTheHelpMenu) {
    bool shown = false, gone = false;
    con.key(platform::altKeyFor('H'));
    con.keys("a");
    con.then([&] { shown = con.contains("QM57 for ZR-560") && con.contains("v 1.20(USA)"); });
    con.key(keys::Enter);
    con.then([&] { gone = !con.contains("Press any key to continue"); });
    run();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(gone);
}

TEST_F(MainScreenTest, ListTakesKeysAndClicksTheMenuBarLeaves) {
    channelsScreen.initGroup();
    channelsScreen.cursorCol = 0;
    int row = 0, col = 0;
    con.key(keys::Down);
    con.key(keys::Right);
    // click() takes the column first, while text() and attr() take the row first. The click sets
    // channel and column outright, whatever Down and Right did before. Column 20 lies inside the
    // field, and the cursor goes to the field's start at 17.
    con.click(20, 15);   // channel 4, receive column
    con.then([&] {
        row = platform::video().cursorRow();
        col = platform::video().cursorCol();
    });
    run();
    EXPECT_EQ(channelsScreen.cursorChan, 3);
    EXPECT_EQ(channelsScreen.cursorCol, 4);
    EXPECT_EQ(row, 15);
    EXPECT_EQ(col, 17);
    channelsScreen.cursorCol = 0;
}

// Loading a file made with the two-tone unit: the frame is built again, and
// the next one offers the two-tone items.
TEST_F(MainScreenTest, LoadWithAnotherSubCpuRebuildsTheMenus) {
    ws.option.subCpu = cpuTwoTone;
    ASSERT_EQ(discWrite(ws, "twotone.zr5"), WriteResult::Written);
    // The unit is set back in memory after the write, so the two-tone value found after the run
    // can only have come from the file.
    ws.option.subCpu = cpuNone;
    ws.cpuChange = 0;
    con.key(platform::altKeyFor('F'));
    con.keys("o");
    con.key(platform::altKeyFor('N'));
    // Twelve is the length of a full 8.3 name, so the field is empty before the new name is typed.
    for (int i = 0; i < 12; ++i) con.key(keys::Del);
    con.keys("twotone.zr5");
    con.key(keys::Enter);
    // No Ctrl-F1 is queued: the load itself ends this activation with 0, and cpuChange is back at
    // 0 by then. The second activation below draws the frame for the new unit.
    EXPECT_EQ(qm57(screens), 0);
    EXPECT_EQ(ws.option.subCpu, cpuTwoTone);
    EXPECT_EQ(ws.cpuChange, 0);
    EXPECT_EQ(ws.currFile, "twotone.zr5");

    std::string header;
    bool found = false;
    uint8_t pagingAttr = 0;
    // The column heading runs downwards, one letter a row, so it is collected from four rows of
    // column 78.
    con.then([&] { header = con.text(8, 78, 1) + con.text(9, 78, 1) + con.text(10, 78, 1) + con.text(11, 78, 1); });
    con.key(platform::altKeyFor('S'));
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(keys::Down);   // past DTMF Code: Paging Code cannot be chosen
    con.then([&] {
        int r, c;
        found = con.find("Paging Code", r, c);
        if (found) pagingAttr = con.attr(r, c);
    });
    con.key(keys::Esc);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(header, "2Ton");
    // Without the item on screen pagingAttr would still be 0, so the test stops here instead of
    // comparing a colour that was never read.
    ASSERT_TRUE(found);
    EXPECT_EQ(pagingAttr, (uint8_t)menu_atr[3]);   // drawn as an item that cannot be chosen
    ws.option.subCpu = cpuNone;
}

// Hardware, Freq Band, Yes: the other band's default file is read and the
// header names it in lower case; without that file the name is blank.
TEST_F(MainScreenTest, BandChangeReadsTheBandsDefaultFile) {
    ws.setBandDefaults(bandVhf);
    ws.hardware.band = bandVhf;
    // A UHF personality whose first channel says so.
    Hardware vhf = ws.hardware;
    ws.setBandDefaults(bandUhf);
    ws.hardware.band = bandUhf;
    std::strcpy(ws.channels.channel[0].tag, "UHF-ONE ");
    ws.channels.channel[0].rxFreq = 451.0;
    ASSERT_EQ(discWrite(ws, "DEFAULTU.ZR5"), WriteResult::Written);
    // Only the hardware record goes back to VHF. The new tag marks the channel in memory, so the
    // load can be recognised by "UHF-ONE " returning.
    ws.hardware = vhf;
    std::strcpy(ws.channels.channel[0].tag, "VHF-ONE ");
    auto changeBand = [&] {
        con.key(platform::altKeyFor('C'));
        con.keys("h");
        con.key(keys::Enter);   // Freq Band
        con.keys("y");
        con.key(keys::Esc);
    };
    std::string file;
    changeBand();
    con.then([&] { file = con.text(4, 66, 14); });
    run();
    EXPECT_EQ(ws.hardware.band, bandUhf);
    EXPECT_EQ(file, "defaultu.zr5  ");
    EXPECT_STREQ(ws.channels.channel[0].tag, "UHF-ONE ");
    // Reading the default file leaves nothing unsaved, which is why the Ctrl-F1 added by run()
    // needed no answer.
    EXPECT_EQ(ws.dataEdited, 0);

    // A later Hardware command without a band change reads nothing.
    std::strcpy(ws.channels.channel[0].tag, "EDITED  ");
    con.key(platform::altKeyFor('C'));
    con.keys("h");
    con.key(keys::Esc);
    run();
    EXPECT_STREQ(ws.channels.channel[0].tag, "EDITED  ");

    // Back to VHF: there is no VHF default file here.
    fs::remove("DEFAULTU.ZR5");
    bool told = false;
    changeBand();
    con.then([&] { told = con.contains("Problem opening file"); });
    con.key(keys::Enter);
    con.then([&] { file = con.text(4, 66, 14); });
    // run() would not do here: with no file read, the band change stays an unsaved edit and the
    // question needs its "y".
    con.key(keys::CtrlF1);
    con.keys("y");   // the band change is an unsaved edit
    qm57(screens);
    EXPECT_TRUE(told);
    EXPECT_EQ(ws.hardware.band, bandVhf);
    EXPECT_EQ(file, std::string(14, ' '));
    EXPECT_EQ(ws.channels.channel[0].rxFreq, 150.0);   // the band's defaults stay
}

// The image has 7296 = 0x1c80 bytes, so the last page, $1c00, is half full: eight rows of data on
// screen rows 3 to 10, the end mark on row 11 and blank rows below.
TEST(DumpPages, LastPageShowsTheEndOfTheImage) {
    Workspace ws;
    platform::HeadlessConsole con;
    std::string titles, lastStart, endLine, blank;
    // 27 steps of 256 bytes reach offset 0x1b00, one more the last page.
    for (int i = 0; i < 28; ++i) con.keys(" ");
    con.then([&] {
        int r, c;
        if (con.find("[Address", r, c)) titles = con.text(r, c, 23);
        lastStart = con.text(3, 11, 7);
        endLine = con.text(11, 11, 30);
        blank = con.text(12, 11, 55);
    });
    con.keys(" ");   // past the last page: the view closes
    dumpData(ws);
    EXPECT_EQ(titles, "[Address $1c00 - $1cff]");
    EXPECT_EQ(lastStart, "$1c00: ");
    EXPECT_EQ(endLine, "$1c80: -- end of image --     ");
    EXPECT_EQ(blank, std::string(55, ' '));
}

TEST(MenuTables, CommandItemsBySubCpu) {
    // Bit i of a mask stands for item i + 1. 0x0037 allows items 1, 2, 3, 5 and 6, and 0x002F
    // leaves out only item 5 of six.
    struct Case { int subCpu; unsigned signal; unsigned group; } cases[] = {
        {0, 0x000F, 0x002F}, {1, 0x0037, 0x002F}, {2, 0x0007, 0x003F}, {5, 0x000F, 0x002F},
    };
    for (const Case& k : cases) {
        const zMenSysSpec& spec = menuSpecFor(k.subCpu);
        auto bits = [](zBitVec* v) {
            unsigned b = 0;
            for (unsigned i = 0; i < 16; ++i) b |= v->member(i) ? 1u << i : 0;
            return b;
        };
        EXPECT_EQ(bits(spec.accept[0]), 0x00ABu);
        EXPECT_EQ(bits(spec.accept[2]), k.signal) << k.subCpu;
        EXPECT_EQ(bits(spec.accept[5]), k.group) << k.subCpu;
    }
    // The low byte is the hot letter "A" (0x41) and the high byte its position, 2, counted from 0
    // after the title's leading blank.
    EXPECT_EQ(mbar.hot[5], 0x0241);
    EXPECT_STREQ(mbar.options[5], " ChAnnel");
    EXPECT_EQ(initkeys[5], platform::altKeyFor('A'));
}

TEST(MenuTables, HelpTopicsOfMenuItems) {
    // A code holds the pull-down in its high byte and the item in its low byte, with 0x80 added
    // for a help request: 0x289 is item 9 of the second pull-down. Items without a topic give -1,
    // as does the separator 0x183.
    struct Case { int code, topic; } cases[] = {
        {0x181, 2}, {0x182, 3}, {0x184, 4}, {0x186, 5}, {0x188, -1}, {0x281, 7}, {0x289, 15},
        {0x381, 20}, {0x386, 25}, {0x481, -1}, {0x581, 30}, {0x582, 31}, {0x681, 40}, {0x686, 45},
        {0x183, -1},
    };
    for (const Case& k : cases) EXPECT_EQ(menuHelpTopic(k.code), k.topic) << std::hex << k.code;
}

TEST_F(MainScreenTest, ConfigureItemOneTwiceChangesNothingOnDisk) {
    vduType = 0;
    main_atr[1] = 0x12;   // not a default: the toggles bring the defaults in
    con.key(keys::Enter);
    con.key(keys::Enter);
    con.key(keys::Esc);
    // The result depends on the values at the end, not on keys pressed: the display type went to
    // the other value and back, so nothing is written and no rebuild is asked for. The colours
    // still changed, from 0x12 to the default 0x71.
    EXPECT_EQ(configure(ws), 0);
    EXPECT_EQ(vduType, 0);
    EXPECT_FALSE(fs::exists("QM57.CFG"));
    EXPECT_EQ((uint8_t)main_atr[1], 0x71);
}

TEST_F(MainScreenTest, ConfigureWritesAChangeAndRebuilds) {
    vduType = 0;
    ws.comPort = 0;
    std::string item2;
    con.key(keys::Down);
    con.key(keys::Enter);
    con.then([&] { int r, c; if (con.find("COM Port", r, c)) item2 = con.text(r, c, 14); });
    con.key(keys::Esc);
    // Port 0 steps to 1, which differs from the start, so the file is written and 1 asks the
    // caller for a new frame.
    EXPECT_EQ(configure(ws), 1);
    EXPECT_EQ(ws.comPort, 1);
    EXPECT_EQ(item2, "COM Port  COM2");
    ASSERT_TRUE(fs::exists("QM57.CFG"));
    EXPECT_EQ(fs::file_size("QM57.CFG"), 66u);
    // Four steps come back to the start: nothing to write.
    fs::remove("QM57.CFG");
    for (int i = 0; i < 4; ++i) con.key(keys::Enter);
    con.key(keys::Esc);
    EXPECT_EQ(configure(ws), 0);
    EXPECT_FALSE(fs::exists("QM57.CFG"));
}

TEST_F(MainScreenTest, ConfigureFromTheMenuRebuildsTheFrame) {
    vduType = 0;
    ws.comPort = 0;
    con.key(platform::altKeyFor('F'));
    con.keys("c");
    con.key(keys::Down);
    con.key(keys::Enter);
    con.key(keys::Esc);
    // configure() returned 1 inside the menu command, and qm57() passes this on as 0, its own code
    // for a rebuild.
    EXPECT_EQ(qm57(screens), 0);
    EXPECT_EQ(ws.comPort, 1);
}

} // namespace
