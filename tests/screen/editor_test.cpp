// The typed field editors on the headless console.
#include "channels/editor.h"
#include "testkit/headless.h"
#include "platform/keytable.h"
#include "platform/video.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

namespace keys = platform::keys;

namespace {

class EditorTest : public ::testing::Test {
protected:
    platform::HeadlessConsole con;
    void SetUp() override { platform::video().attr = 0x1F; }
    uint16_t k(char c) { return platform::keyWordFor((unsigned char)c); }
};

TEST_F(EditorTest, StartKeyBecomesTheFirstCharacter) {
    double f = 150.0;
    std::string shown;
    con.then([&] { shown = con.text(5, 10, 9); });
    con.key(keys::Enter);
    Freq_editor ed(9, 0);
    EXPECT_EQ(ed.edit(5, 10, &f, k('4')), 1);
    EXPECT_EQ(shown, "450.00000");
    EXPECT_DOUBLE_EQ(f, 450.0);
    // The interactive edit went on at position 1.
    con.keys("6");
    con.key(keys::Enter);
    Freq_editor ed2(9, 0);
    ed2.edit(5, 10, &f, k('1'));
    EXPECT_DOUBLE_EQ(f, 160.0);
    // Esc takes back the opening key too.
    con.key(keys::Esc);
    Freq_editor ed3(9, 0);
    EXPECT_EQ(ed3.edit(5, 10, &f, k('4')), 0);
    EXPECT_DOUBLE_EQ(f, 160.0);
}

// Esc, a right-button release, Ctrl-Break and a time-out all cancel, and the
// value becomes its starting text read back.
TEST_F(EditorTest, CancelKeepsTheValueAsPrinted) {
    using Cancel = void (*)(platform::HeadlessConsole&);
    const Cancel cancels[] = {
        [](platform::HeadlessConsole& c) { c.key(keys::Esc); },
        [](platform::HeadlessConsole& c) { c.mouseButtons(2); c.mouseButtons(0); },
        [](platform::HeadlessConsole& c) { c.pressBreak(); },
        [](platform::HeadlessConsole& c) { zEQ.set_timer(2); c.pause(500); },
    };
    for (size_t i = 0; i < std::size(cancels); ++i) {
        double f = 150.000004;
        con.keys("99");
        cancels[i](con);
        Freq_editor ed(9, 0);
        EXPECT_EQ(ed.edit(3, 0, &f, 0), 0) << "case " << i;
        EXPECT_DOUBLE_EQ(f, 150.0) << "case " << i;
        zEQ.flush(ALL_EVENTS);
    }
}

TEST_F(EditorTest, NumbersConvertLeniently) {
    struct Case { const char* typed; int expect; } cases[] = {
        {"-5 ", -5}, {"+7 ", 7}, {"1 5", 1}, {"   ", 0}, {"99-", 99},
    };
    for (const Case& c : cases) {
        int v = 123;
        // overwrite the three cells, then Enter
        con.keys(c.typed);
        con.key(keys::Enter);
        Number_editor ed(3, 0);
        ed.edit(0, 0, &v, 0);
        EXPECT_EQ(v, c.expect) << c.typed;
    }
    // A 16-bit editor value wraps as a 16-bit integer does.
    int v = 0;
    con.keys("70000");
    con.key(keys::Enter);
    Number_editor ed(5, 0);
    ed.edit(0, 0, &v, 0);
    EXPECT_EQ(v, (short)70000);

    unsigned u = 0;
    con.keys("65537");
    con.key(keys::Enter);
    Unsigned_editor ue(5, 0);
    ue.edit(0, 0, &u, 0);
    EXPECT_EQ(u, 1u);
}

TEST_F(EditorTest, DoublesKeepTheirDecimals) {
    double d = 1.25;
    con.key(keys::Esc);
    Double_editor ed(6, 0);
    ed.edit(0, 0, &d, 1, 0);
    EXPECT_DOUBLE_EQ(d, 1.2);   // "1.2" as printed with one decimal (round half to even)
    double p = 0.0;
    con.keys("-3.5");
    con.key(keys::Enter);
    Pos_Double_editor pe(6, 0);
    pe.edit(0, 0, &p, 2, 0);
    EXPECT_DOUBLE_EQ(p, 3.5);   // "-" is refused
    con.keys("-3.5");
    con.key(keys::Enter);
    Double_editor de(6, 0);
    de.edit(0, 0, &d, 2, 0);
    EXPECT_DOUBLE_EQ(d, -3.5);
}

TEST_F(EditorTest, TagEditorUpperCasesAndPads) {
    char tag[9] = "        ";
    int beeps = con.beeps();
    con.keys("ab!c");
    con.key(keys::Enter);
    TagEditor ed(8, 0);
    EXPECT_EQ(ed.edit(0, 0, tag, 0), 1);
    EXPECT_STREQ(tag, "ABC     ");
    EXPECT_GT(con.beeps(), beeps);

    char tag2[9] = "CHAN-001";
    con.keys("abc");
    con.key(keys::Enter);
    TagEditor ed2(8, 0);
    ed2.edit(0, 0, tag2, 0);
    EXPECT_STREQ(tag2, "ABCN-001");

    // Esc leaves the tag exactly as it was, NUL and lower case included.
    char odd[9] = {'a', 'B', 0, 'x', 'y', ' ', ' ', ' ', 0};
    char copy[9];
    std::memcpy(copy, odd, 9);
    con.keys("ZZZ");
    con.key(keys::Esc);
    TagEditor ed3(8, 0);
    EXPECT_EQ(ed3.edit(0, 0, odd, 0), 0);
    EXPECT_EQ(std::memcmp(odd, copy, 9), 0);
}

// Characters beyond ASCII are refused whole, never taken as the letter of
// their low seven bits: the Greek letters and symbols of 0xE1..0xFA (which
// would read as "a".."z") and every other code above 0x7F.
TEST_F(EditorTest, TagEditorRefusesEveryCharacterBeyondAscii) {
    struct Case {
        const char* what;
        std::string typed;
    } cases[] = {
        {"pi, plus-minus, degree, sharp s", "\xE3\xF1\xF8\xE1"},
        {"0xE1..0xFA", [] {
             std::string s;
             for (int c = 0xE1; c <= 0xFA; ++c) s += char(c);
             return s;
         }()},
        {"accented letters and frame pieces", "\x81\x82\x8E\x9A\xA4\xC4\xCD\xDB"},
        {"the rest of 0x80..0xFF", [] {
             std::string s;
             for (int c = 0x80; c <= 0xFF; ++c)
                 if (c < 0xE1 || c > 0xFA) s += char(c);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char tag[9] = "        ";
        int beeps = con.beeps();
        con.keys("a");
        for (unsigned char code : c.typed) con.key(code);
        con.keys("b");
        con.key(keys::Enter);
        TagEditor ed(8, 0);
        EXPECT_EQ(ed.edit(0, 0, tag, 0), 1);
        EXPECT_STREQ(tag, "AB      ");
        EXPECT_GT(con.beeps(), beeps);
    }
}

TEST_F(EditorTest, CodeEditorCutsAtTheFirstGap) {
    char code[16];
    std::memset(code, '-', 15);
    code[15] = 0;
    int beeps = con.beeps();
    con.keys("1a#*E");
    con.key(keys::Enter);
    CodeEditor ed(15, 0);
    ed.edit(0, 0, code, 0);
    EXPECT_STREQ(code, "1a#*-----------");
    EXPECT_GT(con.beeps(), beeps);   // E refused

    std::strcpy(code, "12-34----------");
    con.key(keys::Enter);
    CodeEditor ed2(15, 0);
    ed2.edit(0, 0, code, 0);
    EXPECT_STREQ(code, "12-------------");

    // A space is not typed (the filter refuses it) but one already in the
    // text ends the code too.
    std::strcpy(code, "12 34");
    con.key(keys::Enter);
    CodeEditor ed3(15, 0);
    ed3.edit(0, 0, code, 0);
    EXPECT_STREQ(code, "12-------------");
}

TEST_F(EditorTest, MessageEditorPadsToSixteen) {
    char msg[17] = "HELLO           ";
    con.keys("hi");
    con.key(keys::Down);
    MsgEditor ed(16, 0);
    EXPECT_EQ(ed.edit(0, 0, msg, 0), 3);
    EXPECT_STREQ(msg, "hiLLO           ");
}

TEST_F(EditorTest, OtherMouseEventsAreDropped) {
    double f = 150.0;
    con.mouseTo(5, 5);
    con.click(6, 6);   // left press and release: not a key
    con.keys("4");
    con.key(keys::Enter);
    Freq_editor ed(9, 0);
    EXPECT_EQ(ed.edit(0, 0, &f, 0), 1);
    EXPECT_DOUBLE_EQ(f, 450.0);
}

TEST_F(EditorTest, ValueWiderThanTheFieldIsCut) {
    double f = 12345.678901;
    con.key(keys::Enter);
    Freq_editor ed(9, 0);
    ed.edit(0, 0, &f, 0);
    EXPECT_DOUBLE_EQ(f, 12345.678);
}

} // namespace
