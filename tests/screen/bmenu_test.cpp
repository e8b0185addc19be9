/*
 * Drives BigMenu through a scripted console: a test first queues keys, clicks and callbacks, then
 * calls select(), which works through them and returns an item number, CANCELLED or INTERRUPTED.
 * Outcomes are checked both in the menu's own fields and in the screen cells it draws. Items count
 * from 1 and equal topItem + line, where topItem is the number of items scrolled off above and
 * line counts from 1 inside the window.
 */
#include "tui/bmenu.h"
#include "tui/eq.h"

#include "testkit/headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace keys = platform::keys;
using platform::HeadlessConsole;

namespace {

const char attrs[6] = {0, 0x17, 0x70, 0x18, 0x1E, 0};
// These repeat entries 2 and 3 of attrs, so that tests can tell the cursor line and an unavailable
// item by their cell attribute; change them together.
constexpr uint8_t HIGH = 0x70, DISABLED = 0x18;

// 200 items "Item   1" .. "Item 200", all with the same comment.
struct Items {
    std::vector<std::string> texts;
    std::vector<const char*> opts, cmts;
    zMenuData data{};
    explicit Items(int n) {
        for (int i = 1; i <= n; ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "Item %3d", i);
            texts.push_back(buf);
        }
        // Pointers are taken only once texts is complete, because a push_back that reallocates
        // moves the strings and would leave earlier c_str() values dangling.
        for (auto& t : texts) {
            opts.push_back(t.c_str());
            cmts.push_back("F1 for Help    <ENTER> to Toggle");
        }
        // data points into opts and cmts, so a copied Items would still refer to the original's
        // arrays.
        data = {uint16_t(n), opts.data(), cmts.data(), nullptr};
    }
};

class BigMenuTest : public ::testing::Test {
protected:
    HeadlessConsole con;
    Items items{200};
    zBitVecX allowed{200};
    // Declared before menu, so the menu is destroyed first, while the status area and items it was
    // given still exist.
    std::unique_ptr<zScreenArea> status;
    std::unique_ptr<BigMenu> menu;

    void SetUp() override {
        // The console is new for each test but zEQ is shared, so the pointer is put at the cell
        // zEQ last recorded, 8 units to a cell, and old buttons and events are dropped.
        con.mouseSetPos(zEQ.mouseCol * 8, zEQ.mouseRow * 8);
        zEQ.buttons = 0;
        zEQ.flush(ALL_EVENTS);
        platform::video().clear(0x07);
        const char statusAttrs[6] = {0, 0x30, 0x3F, 0, 0, 0};
        status = std::make_unique<zScreenArea>(24, 0, 1, 80, statusAttrs, 0, 0);
        for (unsigned i = 0; i < 200; ++i) allowed.set(i);
    }
    void make(int visible = 12) {
        menu.reset();   // areas nest: the old one goes first
        menu = std::make_unique<BigMenu>(5, 20, visible, attrs, &allowed, &items.data, status.get(),
                                         nullptr, 0);
    }
    // Text of window line l (from 1).
    std::string lineText(int l) const { return con.text(5 + l, 22, 8); }
    int cursorLine() const {
        for (int l = 1; l <= menu->visible; ++l)
            if (con.attr(5 + l, 21) == HIGH) return l;
        return 0;
    }
    // Cell of the scroll bar's slider, counted from its up arrow, or -1.
    int sliderCell() const {
        // With 12 lines, cell 0 is the up arrow, cells 1 to 10 are the track and cell 11 is the
        // down arrow.
        for (int r = 0; r < menu->visible; ++r)
            if (con.ch(6 + r, 31) == 0xB2) return r;
        return -1;
    }
};

TEST_F(BigMenuTest, DrawsTheWindowWithAScrollBarInTheRightFrame) {
    make();
    // 12 lines and two frame rows make 14; columns 20 to 31 make 12.
    EXPECT_EQ(menu->maxRow + 1, 14);
    EXPECT_EQ(menu->maxCol + 1, 12);
    EXPECT_EQ(lineText(1), "Item   1");
    EXPECT_EQ(lineText(12), "Item  12");
    EXPECT_EQ(cursorLine(), 1);
    EXPECT_EQ(con.ch(6, 31), 0x18);
    EXPECT_EQ(con.ch(17, 31), 0x19);
    EXPECT_EQ(sliderCell(), 1);
    EXPECT_EQ(con.text(24, 0, 32), "F1 for Help    <ENTER> to Toggle");
}

TEST_F(BigMenuTest, SelectCentresTheInitialItem) {
    make();
    con.key(keys::Enter);
    EXPECT_EQ(menu->select(150), 150);
    // topItem = 150 - 1 - 12 / 2
    EXPECT_EQ(menu->topItem, 143);
    EXPECT_EQ(menu->line, 7);
    EXPECT_EQ(lineText(1), "Item 144");
    EXPECT_EQ(lineText(12), "Item 155");
    EXPECT_EQ(cursorLine(), 7);
}

TEST_F(BigMenuTest, KeysScrollAndChoose) {
    make();
    struct Case {
        const char* what;
        int initial;
        std::vector<uint16_t> keys;
        int result;
        // Expected topItem, or -1 to leave it unchecked.
        int top;
    } cases[] = {
        {"Down past the last line scrolls", 1, std::vector<uint16_t>(12, keys::Down), 13, 1},
        {"Up at the top line scrolls back", 20, {keys::Up}, 19, -1},
        {"PgDn pages by the window", 1, {keys::PgDn}, 13, 12},
        {"PgDn at the last page puts the cursor on the last line", 195, {keys::PgDn, keys::PgDn}, 200, 188},
        {"PgUp at the first page goes to line 1", 5, {keys::PgUp}, 1, 0},
        {"Up at the very first item stays", 1, {keys::Up}, 1, 0},
        {"Down at the very last item stays", 200, {keys::Down}, 200, 188},
    };
    for (const auto& c : cases) {
        make();
        for (uint16_t k : c.keys) con.key(k);
        con.key(keys::Enter);
        EXPECT_EQ(menu->select(c.initial), c.result) << c.what;
        if (c.top >= 0) {
            EXPECT_EQ(menu->topItem, c.top) << c.what;
        }
        EXPECT_EQ(lineText(menu->line), items.texts[size_t(c.result - 1)]) << c.what;
    }
}

TEST_F(BigMenuTest, F1OnAScrolledItemAsksForHelp) {
    make();
    con.key(keys::F1);
    // F1 returns the item number with bit 7 set: 40 gives 168. The plain number is still topItem +
    // line, here 33 + 7.
    EXPECT_EQ(menu->select(40), 40 | 0x80);
    EXPECT_EQ(menu->topItem + menu->line, 40);
}

TEST_F(BigMenuTest, UnavailableItemsAreSkippedAndTheSearchEnds) {
    // Bits count from 0, so item n is bit n - 1.
    for (unsigned i : {1u, 2u, 3u, 197u, 198u, 199u}) allowed.reset(i);   // items 2-4 and 198-200
    make();
    EXPECT_EQ(con.attr(7, 22), DISABLED);
    con.key(keys::Down);
    con.key(keys::Enter);
    EXPECT_EQ(menu->select(0), 5);
    // Down from item 197 finds nothing below: the cursor stays on it.
    con.key(keys::Down);
    con.key(keys::Enter);
    EXPECT_EQ(menu->select(197), 197);
    // PgDn to the end lands on item 200, which cannot be chosen: the cursor
    // goes back to the nearest item that can.
    con.key(keys::PgDn);
    con.key(keys::PgDn);
    con.key(keys::Enter);
    EXPECT_EQ(menu->select(190), 197);
}

TEST_F(BigMenuTest, NothingChoosableStillEnds) {
    for (unsigned i = 0; i < 200; ++i) allowed.reset(i);
    make();
    // With nothing available, Enter and F1 must not return an item either; only the Esc queued
    // last ends select().
    for (uint16_t k : {keys::Down, keys::Up, keys::PgDn, keys::PgUp, keys::Enter, keys::F1}) con.key(k);
    con.key(keys::Esc);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(BigMenuTest, MouseChoosesTheLineUnderIt) {
    make();
    con.click(24, 5 + 5);   // window line 5
    int chosen = menu->select(100);
    EXPECT_EQ(chosen, menu->topItem + 5);
    EXPECT_EQ(menu->line, 5);
    // A click outside the window cancels.
    con.click(5, 5);
    EXPECT_EQ(menu->select(0), CANCELLED);
}

TEST_F(BigMenuTest, ScrollBarArrowsAndSliderMoveTheWindow) {
    make();
    // Down arrow (row 17, the right frame column): one line, cursor line kept.
    con.click(31, 17);
    // Callbacks run inside the select() call at the end of the test, each after the input queued
    // before it, and so see the window between two steps.
    con.then([&] {
        EXPECT_EQ(menu->topItem, 1);
        EXPECT_EQ(lineText(1), "Item   2");
        EXPECT_EQ(cursorLine(), 1);
    });
    con.click(31, 6);
    con.then([&] { EXPECT_EQ(menu->topItem, 0); });
    // The last track cell is 100 %: the last page.
    con.click(31, 16);
    con.then([&] {
        // The last page starts at 200 - 12 = 188.
        EXPECT_EQ(menu->topItem, 188);
        EXPECT_EQ(lineText(12), "Item 200");
        EXPECT_EQ(sliderCell(), 10);
    });
    // Keys move the slider with the window.
    con.key(keys::PgUp);
    con.then([&] { EXPECT_LT(sliderCell(), 10); });
    con.key(keys::Enter);
    EXPECT_EQ(menu->select(0), 177);
}

TEST_F(BigMenuTest, TimerReachesTheCallerThroughTheScrollBar) {
    make();
    zEQ.set_timer(2);
    // No input is queued, so the timer is what ends select().
    EXPECT_EQ(menu->select(0), INTERRUPTED);
}

TEST_F(BigMenuTest, FewerItemsThanLines) {
    Items few(3);
    // Without a bit vector the items are all choosable, and a count of 0 takes the number from the
    // data.
    menu = std::make_unique<BigMenu>(5, 20, 12, attrs, nullptr, &few.data, status.get(), nullptr, 0);
    EXPECT_EQ(lineText(4), "        ");
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(keys::Down);
    con.key(keys::PgDn);
    con.key(keys::Enter);
    // The surplus Down and the PgDn must not move past item 3 onto the blank lines.
    EXPECT_EQ(menu->select(0), 3);
}

TEST_F(BigMenuTest, ItemCountNeverExceedsTheDescription) {
    menu = std::make_unique<BigMenu>(5, 20, 12, attrs, &allowed, &items.data, status.get(), nullptr, 500);
    EXPECT_EQ(menu->count, 200);
    menu.reset();
    menu = std::make_unique<BigMenu>(5, 20, 12, attrs, &allowed, &items.data, status.get(), nullptr, 50);
    EXPECT_EQ(menu->count, 50);
}

TEST_F(BigMenuTest, DestructionRestoresTheScreen) {
    // Row 24 is left out of the fill because it belongs to the status line, whose comment must be
    // blanked when the menu goes.
    platform::video().fill(0, 0, 23, 79, '#', 0x4F);
    make();
    menu.reset();
    for (int r = 5; r <= 18; ++r)
        for (int c = 20; c <= 31; ++c) ASSERT_EQ(con.ch(r, c), '#') << r << "," << c;
    EXPECT_EQ(con.text(24, 0, 10), std::string(10, ' '));
}

} // namespace
