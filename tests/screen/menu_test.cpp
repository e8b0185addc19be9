/*
 * Checks a single pop-up menu: its drawing, the choice by keys and mouse, the comment line and the
 * restoring of the screen beneath. make() builds the menu over a mask of allowed items, the test
 * queues its input, and select() then works through it until something ends the choice. It returns
 * the item number counted from 1, with 0x80 added for help or 20 for Space, or else CANCELLED or
 * INTERRUPTED. The menu stays on screen after select() returns, so one test can call it several
 * times, and disappears when it is destroyed.
 */
#include "tui/eq.h"
#include "tui/menu.h"

#include "testkit/headless.h"

#include <gtest/gtest.h>

#include <memory>

namespace keys = platform::keys;
using platform::HeadlessConsole;

namespace {

const char attrs[6] = {1, 0x17, 0x70, 0x18, 0x1E, 0};
constexpr uint8_t NORMAL = 0x17, HIGH = 0x70, DISABLED = 0x18, HOT = 0x1E;

const char* opts[6] = {"Open File", "Save File", "\xC4\xC4\xC4\xC4", "Print", "\xC4\xC4\xC4\xC4", "EXit"};
const char* cmts[6] = {"Retrieve data", "Store data", "", "Print parameters", "", "Leave"};
// A 0 means that the item has no hot letter, as for the separators. The high byte is the letter's
// position in the text.
const uint16_t hots[6] = {'O', 'S', 0, 'P', 0, 0x0100 | 'X'};
const zMenuData fileMenu = {6, opts, cmts, hots};

// The menu refers to the mask and to the status area, so it is declared last and destroyed first.
class MenuTest : public ::testing::Test {
protected:
    HeadlessConsole con;
    zBitVec16 allowed{0x2B};   // items 1, 2, 4, 6
    std::unique_ptr<zScreenArea> status;
    std::unique_ptr<zMenu> menu;

    void SetUp() override {
        // The queue outlives each test: start from a still mouse.
        con.mouseSetPos(zEQ.mouseCol * 8, zEQ.mouseRow * 8);
        zEQ.buttons = 0;
        zEQ.flush(ALL_EVENTS);
        platform::video().clear(0x07);
        const char statusAttrs[6] = {0, 0x30, 0x3F, 0, 0, 0};
        status = std::make_unique<zScreenArea>(24, 0, 1, 80, statusAttrs, 0, 0);
    }
    void make(unsigned bits = 0x2B) {
        menu.reset();   // areas nest: the old one goes first
        // The mask is changed in place because the menu receives its address, not a copy made
        // here.
        allowed = zBitVec16(bits);
        menu = std::make_unique<zMenu>(3, 10, attrs, &allowed, &fileMenu, status.get(), nullptr, 1);
    }
    // Row of item i on the screen.
    static int rowOf(int item) { return 3 + item; }
};

TEST_F(MenuTest, DrawsFramedItemsWithHotLettersAndUnavailableItems) {
    make();
    // Box: count + 2 rows, widest + 4 columns, frame style 1.
    EXPECT_EQ(menu->maxRow + 1, 8);
    EXPECT_EQ(menu->maxCol + 1, 13);
    EXPECT_EQ(con.ch(3, 10), 0xDA);
    EXPECT_EQ(con.ch(10, 22), 0xD9);
    EXPECT_EQ(con.text(rowOf(1), 11, 11), " Open File ");
    EXPECT_EQ(con.text(rowOf(6), 11, 11), " EXit      ");
    // Highlight on the first item, its hot letter kept in the hot colour.
    EXPECT_EQ(con.attr(rowOf(1), 11), HIGH);
    EXPECT_EQ(con.attr(rowOf(1), 12), HOT);
    EXPECT_EQ(con.attr(rowOf(1), 13), HIGH);
    EXPECT_EQ(con.attr(rowOf(2), 12), HOT);
    EXPECT_EQ(con.attr(rowOf(2), 13), NORMAL);
    // The separator cannot be chosen; "X" of "EXit" sits at its position + 2.
    EXPECT_EQ(con.attr(rowOf(3), 12), DISABLED);
    EXPECT_EQ(con.attr(rowOf(6), 13), HOT);
    EXPECT_EQ(con.attr(rowOf(6), 12), NORMAL);
    // Shadow and comment line.
    EXPECT_EQ(con.attr(11, 11), 0x03);
    EXPECT_EQ(con.text(24, 0, 14), "Retrieve data ");
}

TEST_F(MenuTest, StartsOnTheFirstChoosableItem) {
    // 0x28 has bits 3 and 5 set, so the highlight skips items 1 to 3 and the comment line starts
    // with that of item 4.
    make(0x28);   // items 4 and 6
    EXPECT_EQ(menu->current, 4);
    EXPECT_EQ(con.attr(rowOf(4), 11), HIGH);
    EXPECT_EQ(con.text(24, 0, 16), "Print parameters");
}

struct KeyCase {
    const char* what;
    std::vector<uint16_t> keys;
    int result;
};

TEST_F(MenuTest, KeysChooseAsTheTableSays) {
    // The low byte of a key word is the character and its bit 7 is ignored, so 's' | 0x80 still
    // finds "Save File". Down from item 2 passes over the separator to 4, and Space there gives 4
    // + 20 = 24.
    const KeyCase cases[] = {
        {"Enter on the first item", {keys::Enter}, 1},
        {"hot letter, lower case", {platform::keyWordFor('x')}, 6},
        {"hot letter with bit 7 set", {uint16_t(0x1F00 | ('s' | 0x80))}, 2},
        {"Down skips the separator", {keys::Down, keys::Down, keys::Enter}, 4},
        {"Up wraps from the first to the last", {keys::Up, keys::Enter}, 6},
        {"Down wraps from the last to the first", {keys::Up, keys::Down, keys::Enter}, 1},
        {"F1 asks for help on the item", {keys::Down, keys::F1}, 2 | 0x80},
        {"Space gives item + 20", {keys::Down, keys::Down, keys::Space}, 24},
        {"Esc cancels", {keys::Esc}, CANCELLED},
        {"an extended key and an unknown letter do nothing", {keys::F2, platform::keyWordFor('q'), keys::Enter}, 1},
    };
    for (const auto& c : cases) {
        // A new menu for each case puts the highlight back on the first item; otherwise a case
        // would start where the last one ended.
        make();
        for (uint16_t k : c.keys) con.key(k);
        EXPECT_EQ(menu->select(0), c.result) << c.what;
        menu.reset();
    }
}

TEST_F(MenuTest, HotLetterOfAnUnavailableItemIsRefused) {
    make(0x03);   // "Print" and "EXit" unavailable
    con.key(platform::keyWordFor('p'));
    con.key(platform::keyWordFor('x'));
    // Refused letters leave the menu waiting, so the script needs Esc to end select().
    con.key(keys::Esc);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(MenuTest, AnItemWithoutAHotLetterIsNotChosenByAnExtendedKey) {
    const char* texts[2] = {"Plain", "Hot"};
    const uint16_t hot[2] = {0, 'H'};
    const zMenuData d = {2, texts, nullptr, hot};
    menu.reset();
    menu = std::make_unique<zMenu>(3, 10, attrs, nullptr, &d, nullptr, nullptr, 0);
    // F2 and PgDn have 0 as their character, the same value that marks an item without a hot
    // letter. They must not match "Plain"; only the "h" chooses. The null mask leaves both items
    // open to choice.
    con.key(keys::F2);
    con.key(keys::PgDn);
    con.keys("h");
    EXPECT_EQ(menu->select(0), 2);
}

TEST_F(MenuTest, NothingChoosableOnlyEscOrAClickEnds) {
    make(0);
    // With nothing to choose, the highlight is parked one past the last item, at 6 + 1 = 7, and
    // the five keys that follow leave it there.
    EXPECT_EQ(menu->current, 7);
    for (uint16_t k : {keys::Enter, keys::F1, keys::Space, keys::Up, keys::Down}) con.key(k);
    con.then([&] { EXPECT_EQ(menu->current, 7); });
    con.click(0, 0);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(MenuTest, UpAndDownEndWhenTheCallerClearedEveryItem) {
    make();
    allowed = zBitVec16(0);
    menu->refresh();   // allowedCount stays above 0
    // The search for the next allowed item has to give up after a full round; with an empty mask
    // it would otherwise never end and the test would hang.
    con.key(keys::Down);
    con.key(keys::Up);
    con.key(keys::Enter);
    con.key(keys::Esc);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(MenuTest, SelectStartsOnTheGivenItemAndUpdatesTheComment) {
    make();
    con.then([&] {
        EXPECT_EQ(con.attr(rowOf(4), 11), HIGH);
        EXPECT_EQ(con.attr(rowOf(1), 11), NORMAL);
        EXPECT_EQ(con.text(24, 0, 16), "Print parameters");
    });
    con.key(keys::Down);
    con.then([&] { EXPECT_EQ(con.text(24, 0, 6), "Leave "); });
    con.key(keys::Enter);
    EXPECT_EQ(menu->select(4), 6);
}

TEST_F(MenuTest, MouseClickDragAndOutside) {
    make();
    // Click on "Print": press moves the highlight, release chooses.
    con.click(14, rowOf(4));
    EXPECT_EQ(menu->select(0), 4);

    // Drag with the button held from "Open File" over the separator to
    // "EXit"; the release chooses the highlighted item.
    con.mouseTo(14, rowOf(1));
    con.mouseButtons(1);
    con.mouseTo(14, rowOf(3));
    // The separator cannot take the highlight, so it stays on the last item that could, until the
    // mouse reaches "EXit".
    con.then([&] { EXPECT_EQ(menu->current, 1); });
    con.mouseTo(14, rowOf(6));
    con.then([&] { EXPECT_EQ(menu->current, 6); });
    con.mouseButtons(0);
    EXPECT_EQ(menu->select(0), 6);

    // Moving without a button does not move the highlight; a click on the
    // frame does nothing; a click outside cancels.
    con.mouseTo(14, rowOf(2));
    // Column 10 is the left edge of the box, so this click hits the frame and not the item in the
    // same row.
    con.click(10, rowOf(2));
    con.then([&] { EXPECT_EQ(menu->current, 6); });
    con.click(40, 20);
    EXPECT_EQ(menu->select(0), CANCELLED);
    EXPECT_EQ(menu->active, 0);

    menu.reset();
    make();
    // A right click cancels even on an item that could be chosen.
    con.click(14, rowOf(2), true);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(MenuTest, TimerAndBreakInterrupt) {
    make();
    zEQ.set_timer(3);
    EXPECT_EQ(menu->select(0), INTERRUPTED);
    con.pressBreak();
    EXPECT_EQ(menu->select(0), INTERRUPTED);
}

TEST_F(MenuTest, DestructionRestoresTheScreenAndClearsTheComment) {
    platform::video().fill(0, 0, 23, 79, '#', 0x4F);
    make();
    EXPECT_EQ(con.ch(rowOf(1), 12), 'O');
    menu.reset();
    // The area is the box of 8 by 13 cells plus one row and one column for the shadow, which has
    // to come off as well.
    for (int r = 3; r <= 11; ++r)
        for (int c = 10; c <= 23; ++c) ASSERT_EQ(con.ch(r, c), '#') << r << "," << c;
    EXPECT_EQ(con.attr(11, 11), 0x4F);
    EXPECT_EQ(con.text(24, 0, 20), std::string(20, ' '));
}

TEST_F(MenuTest, CallersBufferHoldsTheScreenUnderTheMenu) {
    platform::video().fill(0, 0, 23, 79, '#', 0x4F);
    // The buffer has one cell for each of the box's 8 rows and 13 columns and belongs to the
    // caller.
    platform::Cell buf[8 * 13];
    menu.reset();
    allowed = zBitVec16(0x2B);
    menu = std::make_unique<zMenu>(3, 10, attrs, &allowed, &fileMenu, status.get(), buf, 0);
    EXPECT_EQ(buf[0].ch, '#');
    // The menu goes here and not in the fixture, because it takes the saved screen from buf, which
    // ends with this function.
    menu.reset();
    EXPECT_EQ(con.ch(4, 12), '#');
}

TEST_F(MenuTest, CommentFillingTheLineIsShownWholeAndALongerOneCut) {
    // The second comment has 82 characters for 80 columns, so "X" is the last one shown and "YZ"
    // is cut.
    std::string full(80, 'c'), longer = std::string(79, 'd') + "XYZ";
    const char* texts[2] = {"One", "Two"};
    const char* comments[2] = {full.c_str(), longer.c_str()};
    const zMenuData d = {2, texts, comments, nullptr};
    menu.reset();
    menu = std::make_unique<zMenu>(3, 10, attrs, nullptr, &d, status.get(), nullptr, 0);
    EXPECT_EQ(con.rowText(24), full);
    con.key(keys::Down);
    con.then([&] { EXPECT_EQ(con.rowText(24), longer.substr(0, 80)); });
    con.key(keys::Esc);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(MenuTest, TitleIsCentredInBrackets) {
    make();
    menu->title("File");
    // Six characters in a box of 13 leave 7 columns, 3 of them on the left, so the title starts at
    // column 10 + 3.
    EXPECT_EQ(con.text(3, 13, 6), "[File]");
    menu->title("A very long title");
    // Between the corners there are 11 columns; the brackets take two and nine characters of the
    // title remain.
    EXPECT_EQ(con.text(3, 11, 11), "[A very lo]");
}

} // namespace
