/*
 * Drives a one-line text editor with queued keys and checks the text, the screen, the beeps and
 * the result code. Given a key of 0, edit reads keys until one ends the edit; given a key, it
 * handles that one and returns. Results are 0 for Esc, 1 for Enter, 2 for Up, 3 for Down and 4
 * when a passed key leaves the edit open. cursorPos holds the place reached, and a derived editor
 * can replace the filter and convertor steps.
 */
#include "support/tui_fixture.h"
#include "tui/sedit.h"

#include <cstring>
#include <string>
#include <vector>

using platform::video;
namespace keys = platform::keys;

class LineEditor : public TuiTest {
protected:
    // Edits text in a field at row 5, column 10, with the given keys ending
    // the edit; gives the result.
    int run(zStringEditor& ed, char* text, std::vector<uint16_t> ks, int pos = 0) {
        // edit does not return until it has read an ending key, so the keys must be waiting first.
        for (auto k : ks) con.key(k);
        return ed.edit(5, 10, text, 1, pos, 0);
    }
    std::string field(int n) { return con.text(5, 10, n); }
};

static uint16_t ch(char c) { return platform::keyWordFor((unsigned char)c); }

TEST_F(LineEditor, InsertAndOverwrite) {
    // The field holds 6 characters, so abcdef is full: inserting beeps, overwriting does not until
    // the cursor is at the end. Backspace in overwrite mode blanks the cell: from position 2 abc
    // becomes a c, while at position 3 the blank is trailing and is trimmed off.
    struct {
        const char* start;
        int insert, pos;
        std::vector<uint16_t> keys;
        const char* result;
        int beeps;
    } cases[] = {
        {"abc", 1, 1, {ch('X'), keys::Enter}, "aXbc", 0},
        {"abc", 0, 1, {ch('X'), keys::Enter}, "aXc", 0},
        {"abc", 0, 3, {ch('d'), keys::Enter}, "abcd", 0},               // overwrite at the end grows
        {"abcdef", 1, 2, {ch('X'), keys::Enter}, "abcdef", 1},          // full field in insert mode
        {"abcdef", 0, 2, {ch('X'), ch('Y'), keys::Enter}, "abXYef", 0}, // full field in overwrite mode
        {"abcdef", 0, 6, {ch('X'), keys::Enter}, "abcdef", 1},
        {"ab", 1, 0, {0x3B00, 0x0E7F, keys::Enter}, "ab", 2},           // no printable character
        {"abc", 1, 1, {keys::Ins, ch('X'), keys::Ins, ch('Y'), keys::Enter}, "aXYc", 0},
        {"abc", 1, 3, {keys::Backspace, keys::Enter}, "ab", 0},
        {"abc", 0, 3, {keys::Backspace, keys::Enter}, "ab", 0},         // blanked, then trimmed
        {"abc", 0, 2, {keys::Backspace, keys::Enter}, "a c", 0},
        {"abc", 1, 0, {keys::Backspace, keys::Enter}, "abc", 0},
        {"abc", 1, 1, {0x0008, keys::Enter}, "bc", 0},
        {"abc", 1, 1, {keys::Del, keys::Enter}, "ac", 0},
        {"abc", 1, 3, {keys::Del, keys::Enter}, "abc", 0},
        {"abc", 0, 1, {keys::Del, keys::Enter}, "a c", 0},              // Del is Space in overwrite
        {"abcdef", 1, 4, {keys::CtrlHome, ch('X'), keys::Enter}, "Xef", 0},
        {"abcdef", 1, 2, {keys::CtrlEnd, keys::Enter}, "ab", 0},
        {"abc", 1, 1, {keys::Left, keys::Left, ch('X'), keys::End, keys::Right, ch('Y'), keys::Home,
                       ch('Z'), keys::Enter}, "ZXabcY", 0},
        {"abc   ", 0, 0, {keys::Enter}, "abc", 0},
        {"   ", 0, 0, {keys::Enter}, "", 0},
    };
    for (auto& c : cases) {
        // The console's count runs on through the cases, so the difference is taken.
        int before = con.beeps();
        zStringEditor ed(6, c.insert);
        char text[7];
        std::strcpy(text, c.start);
        EXPECT_EQ(run(ed, text, c.keys, c.pos), 1) << c.start;
        EXPECT_STREQ(text, c.result) << c.start << " at " << c.pos;
        EXPECT_EQ(con.beeps() - before, c.beeps) << c.start;
        quiet();
    }
}

TEST_F(LineEditor, ScreenFollowsTheText) {
    video().attr = 0x4E;
    zStringEditor ed(8, 1);
    char text[9] = "";
    // then runs its check when the script gets this far, in the middle of the edit; scriptDone at
    // the end proves that the checks were reached.
    con.then([&] { EXPECT_EQ(field(9), std::string(9, ' ')); });
    con.keys("hello");
    con.key(keys::Home);
    con.key(keys::Del);
    con.then([&] {
        EXPECT_EQ(field(6), "ello  ");
        EXPECT_EQ(video().cursorCol(), 10);
    });
    con.key(keys::End);
    con.then([&] { EXPECT_EQ(video().cursorCol(), 14); });
    con.key(keys::Enter);
    EXPECT_EQ(ed.edit(5, 10, text, 1, 0, 0), 1);
    EXPECT_EQ(ed.cursorPos, 4);
    EXPECT_EQ(con.attr(5, 10), 0x4E);
    EXPECT_TRUE(con.scriptDone());
}

TEST_F(LineEditor, EscGivesBackTheTextAsItWas) {
    zStringEditor ed(10, 1);
    char text[11] = "ABC DEF";
    con.keys("xyz");
    con.key(keys::CtrlHome);
    con.key(keys::Backspace);
    EXPECT_EQ(run(ed, text, {keys::Esc}, 4), 0);
    EXPECT_STREQ(text, "ABC DEF");
    EXPECT_EQ(field(10), "ABC DEF   ");
}

TEST_F(LineEditor, UpAndDownEndTheEdit) {
    zStringEditor ed(10, 0);
    char text[11] = "ab  ";
    EXPECT_EQ(run(ed, text, {keys::Up}), 2);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(run(ed, text, {keys::Down}), 3);
}

TEST_F(LineEditor, WordMovement) {
    zStringEditor ed(20, 1);
    char text[21] = "one two  three";
    std::vector<int> rights, lefts;
    for (int i = 0; i < 4; ++i) {
        // One key per call: the place reached is handed back in, since edit starts from the
        // position it is given.
        ed.edit(5, 10, text, 0, i ? ed.cursorPos : 0, keys::CtrlRight);
        rights.push_back(ed.cursorPos);
    }
    for (int i = 0; i < 4; ++i) {
        ed.edit(5, 10, text, 0, ed.cursorPos, keys::CtrlLeft);
        lefts.push_back(ed.cursorPos);
    }
    // Words start at 0, 4 and 9; after the last one the cursor stops at the text's end, 14, and to
    // the left it stops at 0.
    EXPECT_EQ(rights, (std::vector<int>{4, 9, 14, 14}));
    EXPECT_EQ(lefts, (std::vector<int>{9, 4, 0, 0}));
}

TEST_F(LineEditor, OneKeyCalls) {
    zStringEditor ed(9, 0);
    char text[10] = "150.00000";
    EXPECT_EQ(ed.edit(5, 10, text, 1, 0, ch('4')), 4);
    EXPECT_STREQ(text, "450.00000");
    EXPECT_EQ(ed.cursorPos, 1);
    EXPECT_EQ(field(9), "450.00000");
    EXPECT_EQ(ed.edit(5, 10, text, 1, 0, keys::Enter), 1);
    zStringEditor ins(9, 1);
    char empty[10] = "";
    EXPECT_EQ(ins.edit(5, 10, empty, 1, 0, ch('q')), 4);
    EXPECT_STREQ(empty, "q");
}

// A derived editor that takes digits only and turns "a" into "b".
struct DigitEditor : zStringEditor {
    DigitEditor() : zStringEditor(4, 1) {}
    int filter(char c, char*, int) override { return c >= '0' && c <= '9'; }
    // 0x1E61 carries a in its low byte and 0x0231 carries 1, so the letter a comes out as a digit.
    int convertor(int key, char*, int) override { return key == 0x1E61 ? 0x0231 : key; }
};

// x is refused with the one beep. a gives 1, which shows that convertor runs before filter; the
// other way round it would be refused too.
TEST_F(LineEditor, FilterAndConvertorDecide) {
    DigitEditor ed;
    char text[5] = "";
    con.keys("7x");
    con.keys("a");
    EXPECT_EQ(run(ed, text, {keys::Enter}), 1);
    EXPECT_STREQ(text, "71");
    EXPECT_EQ(con.beeps(), 1);
}

TEST_F(LineEditor, ATextLongerThanTheFieldIsCut) {
    zStringEditor ed(3, 1);
    char text[] = "abcdef";
    // Position 9 lies beyond the 3 character field, and z is refused because the cut text already
    // fills it.
    EXPECT_EQ(run(ed, text, {keys::End, ch('z'), keys::Enter}, 9), 1);
    EXPECT_STREQ(text, "abc");
}
