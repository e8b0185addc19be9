/*
 * Checks text areas and framed boxes by drawing them on a test console and reading the cells back.
 * A constructor draws at once and, if asked, saves what lies beneath; the destructor puts that
 * back, so the tests of restoring keep the object in an inner block and compare page snapshots
 * after it closes. Positions given to an area's methods count from its own top left corner, while
 * con and video() use screen rows and columns.
 */
#include "support/tui_fixture.h"
#include "tui/box.h"
#include "tui/screen.h"

#include <string>

using platform::Cell;
using platform::video;

namespace {
// Index 0 picks the frame style, index 1 is the normal attribute and index 2 the highlighted one,
// so a plain area writes in 0x1F until hilite() switches it to 0x70.
const char plain[6] = {0, 0x1F, 0x70, 0x17, 0x1E, 0};
const char single[6] = {1, 0x4F, 0x70, 0x47, 0x4E, 0};
constexpr int PageCells = platform::Video::Rows * platform::Video::Cols;
}

class ScreenArea : public TuiTest {};

TEST_F(ScreenArea, SavedAreasNestAndRestoreShadowAndCursor) {
    pattern();
    video().setCursor(3, 9);
    Cell before[PageCells];
    snapshot(before);
    {
        // The arguments are top row, left column, rows, columns, attributes, save and shadow. This
        // area covers rows 5 to 10 and columns 10 to 39, and with save set it starts out cleared,
        // hence the blanks over the pattern.
        zScreenArea outer(5, 10, 6, 30, plain, 1, 1);
        ASSERT_EQ(outer.error, 0);
        EXPECT_EQ(con.text(5, 10, 30), std::string(30, ' '));
        EXPECT_EQ(con.attr(10, 39), 0x1F);
        outer.printf("outer");
        Cell withOuter[PageCells];
        snapshot(withOuter);
        {
            zScreenArea inner(7, 12, 3, 10, single, 1, 1);
            inner.cursor(1, 1);
            inner.printf("inner");
            EXPECT_EQ(con.text(8, 13, 5), "inner");
        }
        EXPECT_TRUE(samePage(withOuter));
        EXPECT_EQ(video().cursorRow(), 3);   // where it was when inner was made
        // With the cursor away from row 3, the checks after the block can pass only if the outer
        // area itself puts it back to (3, 9).
        video().setCursor(20, 20);
    }
    EXPECT_TRUE(samePage(before));
    EXPECT_EQ(video().cursorRow(), 3);
    EXPECT_EQ(video().cursorCol(), 9);
}

TEST_F(ScreenArea, ShadowKeepsCharactersAndDimsTheRowBelowAndColumnRight) {
    pattern();
    Cell before[PageCells];
    snapshot(before);
    auto at = [&](int r, int c) { return before[r * platform::Video::Cols + c]; };
    zScreenArea area(2, 4, 3, 5, plain, 1, 1);   // rows 2-4, columns 4-8
    // The shadow starts one column in from the left edge and ends one past the right edge, so an
    // area on columns 4-8 darkens columns 5-9.
    for (int c = 5; c <= 9; ++c) {
        EXPECT_EQ(con.attr(5, c), 0x03) << c;
        EXPECT_EQ(con.ch(5, c), at(5, c).ch) << c;
    }
    for (int r = 3; r <= 4; ++r) {
        EXPECT_EQ(con.attr(r, 9), 0x03) << r;
        EXPECT_EQ(con.ch(r, 9), at(r, 9).ch) << r;
    }
    EXPECT_EQ(video().get(5, 4), at(5, 4));
    EXPECT_EQ(video().get(2, 9), at(2, 9));
}

TEST_F(ScreenArea, AnAreaWithoutSaveLeavesItsDrawing) {
    pattern();
    {
        zScreenArea area(0, 0, 2, 10, plain, 0, 0);
        EXPECT_EQ(con.ch(0, 0), 'A');   // not cleared
        area.printf("kept");
    }
    EXPECT_EQ(con.text(0, 0, 4), "kept");
    EXPECT_EQ(con.attr(0, 0), 0x1F);
}

// Eight characters fill the 2 by 4 area exactly. Writing h in the last cell wraps at once, without
// waiting for a ninth character, so efgh moves to the top row and the write position is (1, 0), or
// (11, 20) on the screen.
TEST_F(ScreenArea, WritingTheLastCellWrapsAndScrollsKeepingTheCursorHidden) {
    zScreenArea area(10, 20, 2, 4, plain, 1, 0);
    area.cursoff();
    area.puts("abcdefgh");
    EXPECT_EQ(con.text(10, 20, 4), "efgh");
    EXPECT_EQ(con.text(11, 20, 4), "    ");
    EXPECT_EQ(area.curRow, 1);
    EXPECT_EQ(area.curCol, 0);
    EXPECT_FALSE(video().cursorVisible());
    EXPECT_EQ(video().writeRow, 11);
    EXPECT_EQ(video().writeCol, 20);
}

TEST_F(ScreenArea, ControlCharacters) {
    struct { int col; const char* text; int row2, col2; } cases[] = {
        {75, "\t", 1, 0},   // past the last tab stop: next line
        {3, "\t", 0, 8},
        {0, "\b", 0, 0},
        {5, "\b", 0, 4},
        {5, "\n", 1, 0},
        {5, "\a\x1b", 0, 5},   // other control characters are ignored
    };
    for (auto& c : cases) {
        zScreenArea area(0, 0, 3, 80, plain, 1, 0);
        area.rowcol(0, c.col);
        area.puts(c.text);
        EXPECT_EQ(area.curRow, c.row2) << c.col << " " << int(c.text[0]);
        EXPECT_EQ(area.curCol, c.col2) << c.col << " " << int(c.text[0]);
    }
}

// 255 is 3 * 80 + 15, so the text ends at column 14 of the fourth row. The 300 character text is
// cut at 255 too, losing its exclamation mark, and the return value counts what was written.
TEST_F(ScreenArea, PrintfWritesUpTo255Characters) {
    zScreenArea area(0, 0, 25, 80, plain, 1, 0);
    std::string s(255, 'x');
    EXPECT_EQ(area.printf("%s", s.c_str()), 255);
    EXPECT_EQ(con.text(3, 0, 15), std::string(15, 'x'));
    EXPECT_EQ(con.ch(3, 15), ' ');
    area.rowcol(10, 0);
    std::string longer(300, 'y');
    EXPECT_EQ(area.printf("%s!", longer.c_str()), 255);
    EXPECT_EQ(con.ch(13, 14), 'y');
    EXPECT_EQ(con.ch(13, 15), ' ');
}

TEST_F(ScreenArea, ClearingAndAttributesStayInsideTheArea) {
    pattern();
    zScreenArea area(5, 5, 3, 10, plain, 0, 0);
    area.tmpattr(0x40);
    // Position (1, 8) is screen cell (6, 13), which leaves two cells before the area ends at
    // column 14; cleareop blanks those and the whole row below.
    area.rowcol(1, 8);
    area.cleareop();
    EXPECT_EQ(con.text(6, 13, 2), "  ");
    EXPECT_NE(con.ch(6, 15), ' ');
    EXPECT_EQ(con.text(7, 5, 10), std::string(10, ' '));
    EXPECT_NE(con.ch(6, 12), ' ');
    area.rowcol(0, 0);
    area.cleareol();
    EXPECT_EQ(con.text(5, 5, 10), std::string(10, ' '));
    EXPECT_NE(con.ch(5, 15), ' ');
    area.rowcol(2, 5);
    area.chat(100, 0x2E);   // more than remains: only to the end of the area
    EXPECT_EQ(con.attr(7, 14), 0x2E);
    EXPECT_NE(con.attr(7, 4), 0x2E);
    EXPECT_NE(con.attr(8, 5), 0x2E);
    EXPECT_EQ(area.curCol, 5);
}

TEST_F(ScreenArea, AttributeCallsAndUpdate) {
    zScreenArea area(0, 0, 2, 10, plain, 0, 0);
    area.hilite();
    EXPECT_EQ(video().attr, 0x70);
    area.normal();
    EXPECT_EQ(area.attr, 0x1F);
    area.setattr(0x21);
    area.sethigh(0x12);
    area.normal();
    EXPECT_EQ(area.attr, 0x21);
    area.hilite();
    EXPECT_EQ(area.attr, 0x12);
    area.update(1, 2, 0x4E41);
    EXPECT_EQ(con.ch(1, 2), 'A');
    EXPECT_EQ(con.attr(1, 2), 0x4E);
}

TEST_F(ScreenArea, ScrollBothWays) {
    zScreenArea area(0, 0, 3, 5, plain, 1, 0);
    area.puts("11111222223333");
    area.tmpattr(0x60);
    area.scroll(1);
    EXPECT_EQ(con.text(0, 0, 5), "     ");
    EXPECT_EQ(con.attr(0, 0), 0x60);
    EXPECT_EQ(con.text(1, 0, 5), "11111");
    area.scroll(0);
    EXPECT_EQ(con.text(0, 0, 5), "11111");
    EXPECT_EQ(con.ch(5, 0), ' ');
}

struct Probe : zScreenArea, zEventHandler {
    // zRectangle is a virtual base, so the most derived class has to construct it: without this
    // initializer the coordinates given to zScreenArea would not reach the shared rectangle.
    Probe() : zRectangle(3, 4, 5, 6), zScreenArea(3, 4, 5, 6, plain, 0, 0) {}
    int process_event(zEvent&, int&) override { return 7; }
};

TEST_F(ScreenArea, HandlersShareOneRectangle) {
    Probe p;
    zScreenArea& area = p;
    zEventHandler& handler = p;
    EXPECT_EQ(static_cast<zRectangle*>(&area), static_cast<zRectangle*>(&handler));
    EXPECT_TRUE(handler.contains(7, 9));
    EXPECT_FALSE(handler.contains(8, 9));
    EXPECT_FALSE(handler.contains(3, 10));
    int r, c;
    handler.relative(7, 9, r, c);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(c, 5);
    zEvent e(KEY_EVENT, 0, 0, 0, 0);
    int b = 0;
    EXPECT_EQ(handler.process_event(e, b), 7);
    zEventHandler plainHandler;
    EXPECT_EQ(plainHandler.process_event(e, b), IGNORED);
}

class Box : public TuiTest {};

TEST_F(Box, FrameStyles) {
    const char* frames[5] = {"\xC9\xBB\xC8\xBC\xBA\xCD", "\xDA\xBF\xC0\xD9\xB3\xC4",
                             "\xDB\xDB\xDB\xDB\xDB\xDB", "\xD5\xB8\xD4\xBE\xB3\xCD",
                             "\xD6\xB7\xD3\xBD\xBA\xC4"};
    for (int style = 0; style < 5; ++style) {
        const char attrs[6] = {char(style), 0x1F, 0x70, 0, 0, 0};
        zBox box(2, 3, 4, 6, attrs, 1);
        // Same order as in the frame strings: top left, top right, bottom left, bottom right,
        // vertical, horizontal.
        std::string got = {char(con.ch(2, 3)), char(con.ch(2, 8)), char(con.ch(5, 3)),
                           char(con.ch(5, 8)), char(con.ch(3, 3)), char(con.ch(2, 4))};
        EXPECT_EQ(got, frames[style]) << style;
        EXPECT_EQ(con.ch(4, 8), uint8_t(frames[style][4]));
        EXPECT_EQ(con.ch(5, 7), uint8_t(frames[style][5]));
    }
    const char damaged[6] = {9, 0x1F, 0x70, 0, 0, 0};
    zBox box(2, 3, 4, 6, damaged, 1);
    EXPECT_EQ(con.ch(2, 3), 0xC9);
}

TEST_F(Box, WritingStaysInsideTheFrameAndTheWholeBoxIsRestored) {
    pattern();
    Cell before[PageCells];
    snapshot(before);
    {
        zBox box(4, 10, 4, 8, single, 1);
        EXPECT_EQ(box.top, 5);
        EXPECT_EQ(box.left, 11);
        EXPECT_EQ(box.maxRow, 1);
        EXPECT_EQ(box.maxCol, 5);
        // Twelve letters fill the 2 by 6 interior and scroll it once, so a to f are gone and the
        // last four land on the bottom row.
        box.puts("abcdefghijklmnop");
        EXPECT_EQ(con.text(5, 11, 6), "ghijkl");
        EXPECT_EQ(con.text(6, 11, 6), "mnop  ");
        EXPECT_EQ(con.ch(5, 17), 0xB3);
        EXPECT_EQ(con.ch(4, 11), 0xC4);
    }
    EXPECT_TRUE(samePage(before));
}

TEST_F(Box, TitleIsCentredOrCut) {
    // Two corners and two brackets take 4 columns, so width 12 leaves room for 6 characters: A
    // much.
    struct { const char* title; int width; std::string row; } cases[] = {
        // interior 18, room 14: "Notice" starts at column (14 - 6) / 2 = 4
        {"Notice", 20, "\xDA\xC4\xC4\xC4\xC4[Notice]\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
        {"A much too long title", 12, "\xDA[A much]\xC4\xC4\xBF"},
        {"", 8, "\xDA\xC4[]\xC4\xC4\xC4\xBF"},
    };
    for (auto& c : cases) {
        zBox box(3, 0, 3, c.width, single, 1);
        box.title(c.title);
        EXPECT_EQ(con.text(3, 0, c.width), c.row) << c.title;
        // title writes on the frame row but must leave the write position and the interior's
        // origin as they were.
        EXPECT_EQ(box.curRow, 0);
        EXPECT_EQ(box.curCol, 0);
        EXPECT_EQ(box.top, 4);
    }
}
