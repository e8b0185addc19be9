// The signalling screens: "ANI Setting", "DTMF Setting", "DTMF Code",
// "Paging Code", "2 Tone Parameters" and the "2 TONE EDIT" table.
#include "support/param_screen.h"
#include "support/tempdir.h"

#include "signal/signal.h"
#include "signal/tone.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The first two numbers are the box's top row and left column, where the tests also read its
// title. The third is how far the value lies from the start of the item text in column 22: "DTMF
// 1    " is 11 characters, so codeMenu has 11. The DTMF Code and Paging Code lists both fit
// codeMenu.
const MenuPlace aniMenu{7, 20, 16};
const MenuPlace dtmfMenu{7, 20, 18};
const MenuPlace codeMenu{7, 20, 11};
const MenuPlace twoToneMenu{7, 20, 16};
// An empty code is stored as fifteen dashes, not as an empty string, and a shorter code is filled
// up with dashes to the same length.
const std::string dashes(15, '-');

// Each test first queues its keys and its looks at the screen, then calls an edit function that
// works through the queue. A look queued between two keys sees the screen as it stands at that
// point. Results are therefore compared only after the run, and the locals that the queued lambdas
// write to must live until then.
class SignalScreenTest : public ParamScreenTest {
protected:
    // The masks hold one bit for each item, the lowest bit for item 1: six ANI items, seven DTMF
    // items, ten codes. 0x004F leaves out bits 4 and 5, so items 5 and 6 of "DTMF Setting" are
    // locked with the two-tone Sub CPU. They are set again for each test because a test may change
    // them.
    void SetUp() override {
        ParamScreenTest::SetUp();
        aniMask = zBitVec16(0x003F);
        dtmfMask = zBitVec16(0x007F);
        dtmfToneMask = zBitVec16(0x004F);
        dtmfCodeMask = zBitVec16(0x03FF);
    }
    // Whether item is drawn as one that can be chosen, at this point.
    void choosableShot(const MenuPlace& m, int item, std::vector<bool>& out) {
        // A locked item is drawn in menu1_atr[3], so any other colour counts as choosable. The
        // place and item are captured by value because the lambda runs later; out is captured by
        // reference and has to outlive the run.
        con.then([this, m, item, &out] { out.push_back(con.attr(m.itemRow(item), m.col + 3) != (uint8_t)menu1_atr[3]); });
    }
    // Moves the menu cursor to item (from the first choosable one, item 1).
    void down(int n) {
        for (int i = 0; i < n; ++i) con.key(keys::Down);
    }
};

// "ANI Setting".

TEST_F(SignalScreenTest, AniItemsShowTheirValuesAfterEachChange) {
    std::vector<std::string> texts;
    // Joins the six items into one string. Each takes 32 columns and a "|", so item i starts at 33
    // * (i - 1): Transmit at 33, Delay at 66 and Speed at 99, the offsets used with substr below.
    auto all = [&] {
        con.then([&] {
            std::string s;
            for (int i = 1; i <= 6; ++i) s += con.text(aniMenu.itemRow(i), 22, 32) + "|";
            texts.push_back(s);
        });
    };
    std::string title, help;
    con.then([&] {
        title = con.text(7, 20, 36);
        help = con.text(24, 0, 73);
    });
    all();
    press('T');
    press('D');
    press('S');
    all();
    // With the press before it this makes four steps of Delay, which has four values, so it comes
    // back to 100 msec. Speed gets three steps and ends one short of its starting value, 50 msec.
    press('D');
    press('D');
    press('D');
    press('S');
    press('S');
    all();
    // The keys are only queued so far, so this still takes effect before the screen opens.
    ws.signalling.aniType = 0;
    run([&] { signalScreen.editAni(); });
    EXPECT_NE(title.find("[ANI Setting]"), std::string::npos) << title;
    // The help text is 24 characters long and "<RETURN>" 8, so the gap fills the 73 columns that
    // were read.
    EXPECT_EQ(help, std::string("ANI Type DTMF/Option ANI") + std::string(73 - 24 - 8, ' ') + "<RETURN>");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "ANI Type        DTMF            |ANI Transmit    PTT Pressed     |"
                        "ANI Delay       100 msec        |ANI Speed       50 msec         |"
                        "ANI Code        " + dashes + " |Emergency Code  " + dashes + " |");
    EXPECT_EQ(texts[1].substr(33, 32), "ANI Transmit    PTT Released    ");
    EXPECT_EQ(texts[1].substr(66, 32), "ANI Delay       300 msec        ");
    EXPECT_EQ(texts[1].substr(99, 32), "ANI Speed       66 msec         ");
    // Delay 300, 500, 50, 100; speed 66 msec, 25, 33.
    EXPECT_EQ(texts[2].substr(66, 32), "ANI Delay       100 msec        ");
    EXPECT_EQ(texts[2].substr(99, 32), "ANI Speed       33 msec         ");
    // These are places in the value lists, counted from 0. Delay runs 50, 100, 300, 500, so 1 is
    // 100 msec; Speed runs 25, 33, 50, 66, so 1 is 33 msec.
    EXPECT_EQ(ws.signalling.aniTx, 1);
    EXPECT_EQ(ws.signalling.aniDelay, 1);
    EXPECT_EQ(ws.signalling.aniSpeed, 1);
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(SignalScreenTest, OptionAniBlanksAndLocksTheDtmfItems) {
    // A digit that tells this code from an empty one: it must vanish from the screen under Option
    // ANI and come back with DTMF, which shows that only the drawing is blanked and the stored
    // code is kept.
    ws.signalling.aniCode[0] = '7';
    std::vector<std::string> codes;
    std::vector<bool> open;
    press('N');   // Option ANI
    shot(aniMenu, 1, 10);
    shot(aniMenu, 5, 15);
    for (int i = 2; i <= 6; ++i) choosableShot(aniMenu, i, open);
    press('T');   // cannot be chosen now
    press('N');   // DTMF again
    shot(aniMenu, 5, 15);
    for (int i = 2; i <= 6; ++i) choosableShot(aniMenu, i, open);
    run([&] { signalScreen.editAni(); });
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0], "Option ANI");
    EXPECT_EQ(shots[1], std::string(15, ' '));
    EXPECT_EQ(shots[2], "7" + std::string(14, '-'));
    // The first five are items 2 to 6 under Option ANI, the other five the same items after the
    // return to DTMF.
    EXPECT_EQ(open, std::vector<bool>({false, false, false, false, false, true, true, true, true, true}));
    // The 'T' pressed while the item was locked must not have reached the setting.
    EXPECT_EQ(ws.signalling.aniTx, 0);
    EXPECT_EQ(ws.signalling.aniType, 0);

    // Option ANI is where the next run starts: items 2 to 6 stay locked.
    ws.signalling.aniType = 1;
    // The vector still holds the ten results of the first run, and choosableShot only appends.
    open.clear();
    choosableShot(aniMenu, 1, open);
    choosableShot(aniMenu, 2, open);
    run([&] { signalScreen.editAni(); });
    EXPECT_EQ(open, std::vector<bool>({true, false}));
}

// With the device fitted, the run itself puts a stored Option ANI back to DTMF and locks item 1,
// so 'N' changes nothing and both shots read "DTMF".
TEST_F(SignalScreenTest, AnEncryptionDeviceRulesOutOptionAni) {
    ws.option.encryptionDevice = 0;   // "Yes"
    ws.signalling.aniType = 1;        // as an image may hold it
    // Clears a bit in advance, to check that the run opens items 2 to 6 again instead of trusting
    // the mask it finds.
    aniMask.reset(2);
    std::vector<bool> open;
    for (int i = 1; i <= 6; ++i) choosableShot(aniMenu, i, open);
    shot(aniMenu, 1, 10);
    press('N');
    shot(aniMenu, 1, 10);
    run([&] { signalScreen.editAni(); });
    EXPECT_EQ(open, std::vector<bool>({false, true, true, true, true, true}));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], "DTMF      ");
    EXPECT_EQ(shots[1], "DTMF      ");
    EXPECT_EQ(ws.signalling.aniType, 0);
}

// The code editor on the signalling screens: what it takes and how it
// stores a code.
TEST_F(SignalScreenTest, CodeEditorFiltersAndPadsTheCodes) {
    // Each input is typed into two screens, and both must store the same fifteen characters. For
    // "1x2y3" the x and y are dropped and the digits close up to "123"; for "12-34" the dash ends
    // the code, so 34 is lost and thirteen dashes follow 12.
    struct Case {
        const char* typed;
        std::string stored;
    } cases[] = {
        {"12-34", "12" + std::string(13, '-')},
        {"1x2y3", "123" + std::string(12, '-')},       // letters past D are not taken
        {"*#ABCD0", "*#ABCD0" + std::string(8, '-')},
        {"9-87", "9" + std::string(14, '-')},          // a dash ends the code
        {"123456789012345678", "123456789012345"},    // fifteen at most
        {"-", dashes},
    };
    for (const Case& c : cases) {
        // Starts each case from empty codes, so that nothing is left over from the code typed
        // before it.
        ws.signalling = SignalParams();
        shots.clear();
        press('E');
        enter(c.typed);
        shot(aniMenu, 6, 15);
        down(2);   // to DTMF 3
        run([&] { signalScreen.editAni(); });
        EXPECT_EQ(std::string(ws.signalling.emergencyCode), c.stored) << c.typed;
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], c.stored) << c.typed;

        // The same editor on the third DTMF code.
        shots.clear();
        // The list opens on its first code, so two steps down reach the third, stored at index 2.
        down(2);
        con.key(keys::Enter);
        enter(c.typed);
        shot(codeMenu, 3, 15);
        run([&] { signalScreen.editDtmfC(); });
        EXPECT_EQ(std::string(ws.signalling.dtmfCode[2]), c.stored) << c.typed;
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], c.stored) << c.typed;
    }
    // Esc leaves a code as it was.
    ws.signalling = SignalParams();
    // The two digits are typed without Enter, so Esc has an unfinished entry to throw away.
    press('C');
    con.keys("55");
    con.key(keys::Esc);
    run([&] { signalScreen.editAni(); });
    EXPECT_EQ(std::string(ws.signalling.aniCode), dashes);
}

// "DTMF Setting".

TEST_F(SignalScreenTest, DtmfItemsStepThroughTheirValues) {
    // Each list holds as many values as the item has, so the presses go once round and end on the
    // starting value. Pause time starts at "2 sec", wraps from "7 sec" to "0.5 sec" and is back at
    // "2 sec" after eight presses. The comparison with default parameters at the end of the test
    // depends on this.
    struct Step {
        char hot;
        int item;
        std::vector<std::string> after;
    } steps[] = {
        {'A', 2, {"3 sec  ", "4 sec  ", "5 sec  ", "6 sec  ", "7 sec  ", "0.5 sec", "1 sec  ", "2 sec  "}},
        {'D', 3, {"100 msec", "50 msec "}},
        {'M', 4, {"Disabled", "Enabled "}},
        {'B', 5, {"On ", "Off"}},
        {'C', 6, {"5 times", "Off    ", "1 time ", "3 times"}},
    };
    for (const Step& s : steps) {
        shots.clear();
        // Cleared for each item so that the check below speaks for that item alone. The flag must
        // be set even though the value ends where it began.
        ws.dataEdited = 0;
        for (size_t i = 0; i < s.after.size(); ++i) {
            press(s.hot);
            shot(dtmfMenu, s.item, (int)s.after[i].size());
        }
        run([&] { signalScreen.editDtmf(); });
        EXPECT_EQ(shots, s.after) << "item " << s.item;
        EXPECT_EQ(ws.dataEdited, 1);
    }
    // The keypad item has no hot letter: Down to it and Enter.
    down(6);
    con.key(keys::Enter);
    shot(dtmfMenu, 7, 8);
    std::string title;
    con.then([&] { title = con.text(7, 20, 33); });
    run([&] { signalScreen.editDtmf(); });
    // Only the last shot is looked at, because the four of the Call Times step are still in the
    // list.
    EXPECT_EQ(shots.back(), "Enabled ");
    EXPECT_NE(title.find("[DTMF Setting]"), std::string::npos) << title;
    // Compares the whole structure with the defaults plus the keypad setting, so a key that
    // changed some other field as well would show up here.
    EXPECT_TRUE(ws.signalling == [] {
        SignalParams p;
        p.dtmfKeypad = 1;
        return p;
    }());
}

// A dash as pause character means there is none, and it locks the pause time; another character
// frees it again. The lock follows the character during the run and is worked out anew when the
// screen is next opened.
TEST_F(SignalScreenTest, PauseCharacterLocksAndFreesThePauseTime) {
    std::vector<bool> open;
    choosableShot(dtmfMenu, 2, open);   // the first run: open whatever the character
    press('T');
    enter("5");
    shot(dtmfMenu, 1, 1);
    choosableShot(dtmfMenu, 2, open);
    press('T');
    enter("-");
    shot(dtmfMenu, 1, 1);
    choosableShot(dtmfMenu, 2, open);
    press('A');   // refused: pause time stays
    run([&] { signalScreen.editDtmf(); });
    EXPECT_EQ(shots, std::vector<std::string>({"5", "-"}));
    EXPECT_EQ(open, std::vector<bool>({true, true, false}));
    // The pause time counts its list from 0 (0.5, 1, 2 sec and so on), so 2 is the untouched
    // default of "2 sec".
    EXPECT_EQ(ws.signalling.pauseTime, 2);
    EXPECT_STREQ(ws.signalling.pauseCode, "-");

    // Locked is where the next run starts; 'a' is taken as a pause character.
    open.clear();
    choosableShot(dtmfMenu, 2, open);
    press('T');
    enter("a");
    choosableShot(dtmfMenu, 2, open);
    press('A');
    run([&] { signalScreen.editDtmf(); });
    EXPECT_EQ(open, std::vector<bool>({false, true}));
    EXPECT_EQ(ws.signalling.pauseTime, 3);
    ws.format(ws.image);
    // The two settings share one byte: pause time 3 in the upper half and the character 'a' as hex
    // digit A in the lower half.
    EXPECT_EQ(ws.image[256], 0x3A);
}

// Items 5 and 6 are locked but still show their values. Their hot letters are refused, which must
// also leave the edited flag at 0.
TEST_F(SignalScreenTest, TwoToneSubCpuLocksAnswerBackAndCallTimes) {
    ws.option.subCpu = cpuTwoTone;
    std::vector<bool> open;
    for (int i = 1; i <= 7; ++i) choosableShot(dtmfMenu, i, open);
    shot(dtmfMenu, 5, 3);
    shot(dtmfMenu, 6, 7);
    press('B');
    press('C');
    run([&] { signalScreen.editDtmf(); });
    EXPECT_EQ(open, std::vector<bool>({true, true, true, true, false, false, true}));
    EXPECT_EQ(shots, std::vector<std::string>({"Off", "3 times"}));
    EXPECT_EQ(ws.signalling.answerBack, 0);
    EXPECT_EQ(ws.signalling.callTimes, 2);
    EXPECT_EQ(ws.dataEdited, 0);
}

// "DTMF Code".

TEST_F(SignalScreenTest, DtmfCodeListHasNoHelpLineAndOneHelpTopic) {
    platform::video().attr = 0x07;
    // Fills the bottom line with a mark. The other screens write their help there; this one must
    // leave all 80 columns as they were.
    for (int c = 0; c < 80; ++c) platform::video().put(24, c, 'S', 0x70);
    std::vector<std::string> items;
    std::string status;
    con.then([&] {
        for (int i = 1; i <= 10; ++i) items.push_back(con.text(codeMenu.itemRow(i), 22, 26));
        status = con.text(24, 0, 80);
    });
    down(9);
    con.key(keys::Enter);
    enter("0123");
    shot(codeMenu, 10, 15);
    run([&] { signalScreen.editDtmfC(); });
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], "DTMF  1    " + dashes);
    EXPECT_EQ(items[9], "DTMF 10    " + dashes);
    EXPECT_EQ(status, std::string(80, 'S'));
    EXPECT_EQ(shots, std::vector<std::string>({"0123" + std::string(11, '-')}));
    EXPECT_EQ(std::string(ws.signalling.dtmfCode[9]), "0123" + std::string(11, '-'));
    EXPECT_EQ(ws.dataEdited, 1);
}

// "Paging Code".

TEST_F(SignalScreenTest, PagingCodesAndTheirDecodeFlags) {
    // The value of a paging item takes 7 columns: three digits, a space and "DEC". With the 11
    // columns of the label this makes the 18 read here.
    std::string title, first;
    con.then([&] {
        title = con.text(7, 20, 24);
        first = con.text(codeMenu.itemRow(1), 22, 18);
    });
    con.key(keys::Enter);
    enter("456");
    shot(codeMenu, 1, 7);
    // Space switches the decode mark on the item under the cursor, without opening the editor.
    con.key(keys::Space);
    shot(codeMenu, 1, 7);
    down(9);
    con.key(keys::Enter);
    enter("*#a");
    con.key(keys::Space);
    shot(codeMenu, 10, 7);
    run([&] { signalScreen.editPage(); });
    EXPECT_NE(title.find("[Paging Code]"), std::string::npos) << title;
    EXPECT_EQ(first, "PAGE  1    ---    ");
    EXPECT_EQ(shots, std::vector<std::string>({"456    ", "456 DEC", "*#a DEC"}));
    EXPECT_EQ(ws.signalling.pageDecode[0], 1);
    EXPECT_EQ(ws.dataEdited, 1);
    ws.format(ws.image);
    // Each paging code takes two bytes from 354 on, so the tenth lies at 354 + 2 * 9 = 372. Code
    // 456 marked DEC becomes 0x2456: a leading 2, then one hex digit for each character. In "*#a"
    // the star is E, the hash F and the letter A, giving 0x2EFA.
    EXPECT_EQ(ws.image[354], 0x24);
    EXPECT_EQ(ws.image[355], 0x56);
    EXPECT_EQ(ws.image[372], 0x2E);
    EXPECT_EQ(ws.image[373], 0xFA);

    // Emptying a code removes its mark; Space on an empty code does nothing.
    shots.clear();
    ws.dataEdited = 0;
    // Off and on again: the mark ends as it was, yet the data counts as edited.
    con.key(keys::Space);
    con.key(keys::Space);
    shot(codeMenu, 1, 7);
    run([&] { signalScreen.editPage(); });
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(shots, std::vector<std::string>({"456 DEC"}));
    shots.clear();
    con.key(keys::Enter);
    enter("-");
    shot(codeMenu, 1, 7);
    con.key(keys::Space);
    run([&] { signalScreen.editPage(); });
    EXPECT_EQ(shots, std::vector<std::string>({"---    "}));
    EXPECT_EQ(ws.signalling.pageDecode[0], 0);
    // Cleared to show that Space on an empty code does not even count as an edit.
    ws.dataEdited = 0;
    con.key(keys::Space);
    run([&] { signalScreen.editPage(); });
    EXPECT_EQ(ws.dataEdited, 0);
}

// A paging code has exactly three characters or none. Since a dash ends the code, "12-" comes to
// two digits and "5-6" to one; both are refused, and the old code keeps its digits and its mark.
TEST_F(SignalScreenTest, PagingCodeOfFewerThanThreeDigitsIsRefused) {
    std::memcpy(ws.signalling.pageCode[1], "789", 4);
    ws.signalling.pageDecode[1] = 1;
    int beeps = con.beeps();
    down(1);
    con.key(keys::Enter);
    enter("12-");
    shot(codeMenu, 2, 7);
    con.key(keys::Enter);
    enter("5-6");
    shot(codeMenu, 2, 7);
    run([&] { signalScreen.editPage(); });
    EXPECT_EQ(shots, std::vector<std::string>({"789 DEC", "789 DEC"}));
    // Two refusals make four beeps, so one chirp counts as two.
    EXPECT_EQ(con.beeps(), beeps + 4);   // a chirp for each
    EXPECT_STREQ((const char*)ws.signalling.pageCode[1], "789");
}

TEST_F(SignalScreenTest, PagingSlotHoldingATwoToneCodeShowsAsNone) {
    // Left from the two-tone Sub CPU: group 5, tones 3 and 4.
    const unsigned char tones[4] = {5, 3, 4, 0};
    std::memcpy(ws.signalling.pageCode[2], tones, 4);
    shot(codeMenu, 3, 7);
    run([&] { signalScreen.editPage(); });
    EXPECT_EQ(shots, std::vector<std::string>({"---    "}));
    ws.format(ws.image);
    EXPECT_EQ(ws.image[358], 0xFF);
    EXPECT_EQ(ws.image[359], 0xFF);
}

// "2 Tone Parameters".

TEST_F(SignalScreenTest, TwoToneParametersAndTheToneFormat) {
    ws.option.subCpu = cpuTwoTone;
    // Gives each code a group and two tones, so that it can be seen below which of them the change
    // of format clears.
    for (auto& code : ws.signalling.pageCode) code[0] = 4, code[1] = 2, code[2] = 3;
    std::string items;
    con.then([&] {
        for (int i = 1; i <= 4; ++i) items += con.text(twoToneMenu.itemRow(i), 22, 29) + "|";
    });
    press('A');
    shot(twoToneMenu, 1, 3);
    press('G');
    shot(twoToneMenu, 2, 8);
    // Group Call has three values, so the third 'G' brings it back to "Off".
    press('G');
    shot(twoToneMenu, 2, 8);
    press('G');
    shot(twoToneMenu, 2, 8);
    press('C');
    shot(twoToneMenu, 3, 7);
    press('T');
    shot(twoToneMenu, 4, 12);
    run([&] { signalScreen.edit2tone(); });
    EXPECT_EQ(items, "Auto Reset      Off          |Group Call      Off          |"
                     "Call Times      3 times      |Tone Format     Standard     |");
    EXPECT_EQ(shots, std::vector<std::string>({"On ", "1st Tone", "2nd Tone", "Off     ", "5 times", "User Defined"}));
    // Switching the format turns every code off and keeps the tone values.
    for (const auto& code : ws.signalling.pageCode) {
        EXPECT_EQ(code[0], 0);
        EXPECT_EQ(code[1], 2);
        EXPECT_EQ(code[2], 3);
    }
    EXPECT_EQ(ws.signalling.toneFormat, 1);
    EXPECT_EQ(ws.dataEdited, 1);
}

// "2 TONE EDIT".

class ToneTableTest : public SignalScreenTest {
protected:
    // Group 0 means off, so the tests of the table start with ten rows reading "OFF" and set only
    // the codes they need.
    void SetUp() override {
        SignalScreenTest::SetUp();
        ws.option.subCpu = cpuTwoTone;
        for (auto& code : ws.signalling.pageCode) code[0] = code[1] = code[2] = 0;
    }
    // The cells of a code row: group, first tone, second tone.
    static std::string cells(const platform::HeadlessConsole& con, int row, bool user = false) {
        // Code rows count from 0 and start on screen row 9, below the title and the heading. In
        // the user form a tone is a three-digit number one column further right; otherwise it is a
        // frequency six columns wide.
        int r = 8 + row + 1;
        return con.text(r, 26 + 4, 11) + "|" + con.text(r, 26 + (user ? 18 : 17), user ? 3 : 6) + "|" +
               con.text(r, 26 + (user ? 26 : 25), user ? 3 : 6);
    }
    void cellShot(int row, bool user = false) {
        con.then([this, row, user] { shots.push_back(cells(con, row, user)); });
    }
    // Adds the Esc that closes the table, so a test must have queued its other keys and shots
    // before it calls this.
    void runTable() {
        con.key(keys::Esc);
        signalScreen.edit2toneCd();
        quiet();
    }
};

TEST_F(ToneTableTest, ShowsTheTableAndLeavesTheScreenAsItWas) {
    // Puts known contents on the screen and keeps a copy, so that the comparison at the end can
    // tell whether closing the table restored what its box had covered.
    pattern();
    platform::Cell before[25 * 80];
    snapshot(before);
    ws.signalling.pageCode[0][0] = 1, ws.signalling.pageCode[0][1] = 3, ws.signalling.pageCode[0][2] = 9;
    ws.signalling.pageCode[9][0] = 13, ws.signalling.pageCode[9][1] = 55, ws.signalling.pageCode[9][2] = 0;
    std::string title, heading, labels;
    uint8_t groupAttr = 0, toneAttr = 0;
    con.then([&] {
        title = con.text(7, 25, 36);
        heading = con.text(8, 33, 22);
        // Reads one column only, so the tenth row gives the 0 of its 10.
        for (int r = 0; r < 10; ++r) labels += con.text(9 + r, 27, 1);
        groupAttr = con.attr(9, 30);
        toneAttr = con.attr(9, 43);
    });
    cellShot(0);
    cellShot(1);
    cellShot(9);
    runTable();
    EXPECT_NE(title.find("[ 2 TONE EDIT ]"), std::string::npos) << title;
    EXPECT_EQ(heading, "Group      1st     2nd");
    EXPECT_EQ(labels, "1234567890");
    EXPECT_EQ(groupAttr, (uint8_t)menu2_atr[2]);   // the cursor cell
    EXPECT_EQ(toneAttr, (uint8_t)menu2_atr[1]);
    EXPECT_EQ(shots, std::vector<std::string>({"MOTOROLA  1| 389.0| 539.0", "    OFF    |------|------",
                                               "PLECTRON   |3062.0| 282.2"}));
    EXPECT_TRUE(samePage(before));
    EXPECT_EQ(ws.dataEdited, 0);
}

// Group and tone picked from the lists of each kind of table.
TEST_F(ToneTableTest, GroupAndTonePickedForEachTable) {
    // The group list starts with OFF at place 0, so a place in it is also the stored group number.
    // In the image a tone is a single number, the group's first number plus the place in its list:
    // group 3 starts at 20, so tones 4 and 9 become 24 and 29; group 13 starts at 131, so tone 55
    // becomes 186.
    struct Case {
        const char* table;
        int group;           // its place in the group list, from 0
        int first, second;   // tones picked, by their place in the tone list
        const char* shown;
        unsigned char image0, image1;
    } cases[] = {
        {"Motorola", 3, 4, 9, "MOTOROLA  3| 953.7|1092.4", 24, 29},
        {"Motorola 6", 6, 9, 0, "MOTOROLA  6|1433.4|1122.5", 61, 52},
        {"GE", 11, 10, 7, "GE/99 GRP C| 742.5| 532.5", 114, 111},
        {"AVCALL", 12, 15, 0, "AVCALL2    |1479.1| 312.6", 130, 115},
        {"Plectron", 13, 55, 30, "PLECTRON   |3062.0|1036.0", 186, 161},
        {"Reach", 18, 9, 1, "REACH GRP E| 588.0| 776.0", 239, 231},
    };
    for (const Case& c : cases) {
        // Both lists open on the stored value. With zeros here they open on their first entry, and
        // the steps down below equal the place wanted.
        for (auto& code : ws.signalling.pageCode) code[0] = code[1] = code[2] = 0;
        shots.clear();
        ws.dataEdited = 0;
        con.key(keys::Down);   // the second code
        con.key(keys::Enter);  // the group list, on "    OFF    "
        std::string groupTitle, toneTitle;
        con.then([&] { groupTitle = con.text(8, 16, 15); });
        down(c.group);
        con.key(keys::Enter);
        con.key(keys::Right);
        con.key(keys::Enter);
        con.then([&] { toneTitle = con.text(5, 51, 10); });
        down(c.first);
        con.key(keys::Enter);
        con.key(keys::Right);
        // Space opens the list just as Enter did for the first tone.
        con.key(keys::Space);
        down(c.second);
        con.key(keys::Enter);
        cellShot(1);
        runTable();
        EXPECT_NE(groupTitle.find("TONE GROUP"), std::string::npos) << c.table << ": " << groupTitle;
        EXPECT_NE(toneTitle.find("2 TONE"), std::string::npos) << c.table << ": " << toneTitle;
        EXPECT_EQ(shots, std::vector<std::string>({c.shown})) << c.table;
        EXPECT_EQ(ws.signalling.pageCode[1][0], c.group) << c.table;
        EXPECT_EQ(ws.signalling.pageCode[1][1], c.first) << c.table;
        EXPECT_EQ(ws.signalling.pageCode[1][2], c.second) << c.table;
        EXPECT_EQ(ws.dataEdited, 1);
        ws.format(ws.image);
        // The second code lies two bytes after the first, at 356 and 357.
        EXPECT_EQ(ws.image[356], c.image0) << c.table;
        EXPECT_EQ(ws.image[357], c.image1) << c.table;
    }
}

TEST_F(ToneTableTest, UserFormTakesToneNumbers) {
    // In this form Enter on the group cell opens no list but switches the code between off and
    // user, and the tones are typed as numbers up to 240.
    ws.signalling.toneFormat = 1;
    con.key(keys::Enter);   // off -> user
    cellShot(0, true);
    con.key(keys::Right);
    con.key(keys::Enter);
    enter("245");           // above 240: 240
    con.key(keys::Right);
    con.key(keys::Enter);
    enter("37");
    cellShot(0, true);
    // The cursor keeps its column, so it lands on the second tone of the next code. That code is
    // off, and Enter must not open an entry there.
    con.key(keys::Down);
    con.key(keys::Enter);   // tone cell of an off code: nothing
    cellShot(1, true);
    runTable();
    EXPECT_EQ(shots, std::vector<std::string>({"   USER    |000|000", "   USER    |240|037", "    OFF    |---|---"}));
    EXPECT_EQ(ws.signalling.pageCode[0][0], toneGroupUser);
    EXPECT_EQ(ws.signalling.pageCode[0][1], 240);
    EXPECT_EQ(ws.signalling.pageCode[0][2], 37);
    ws.format(ws.image);
    // User tones go into the image as the plain numbers, with no group offset added.
    EXPECT_EQ(ws.image[354], 240);
    EXPECT_EQ(ws.image[355], 37);

    // A second Enter on the group turns the code off again; its numbers stay.
    shots.clear();
    con.key(keys::Enter);
    cellShot(0, true);
    runTable();
    EXPECT_EQ(shots, std::vector<std::string>({"    OFF    |---|---"}));
    // The number stays in memory, but the image gets 0xFF because the code is off.
    EXPECT_EQ(ws.signalling.pageCode[0][1], 240);
    ws.format(ws.image);
    EXPECT_EQ(ws.image[354], 0xFF);
}

TEST_F(ToneTableTest, GroupChangeKeepsOnlyTonesTheNewGroupHas) {
    // Tone 12 is past the end of group 2's list and falls back to 0, while tone 5 exists there and
    // is kept.
    ws.signalling.pageCode[0][0] = 12, ws.signalling.pageCode[0][1] = 12, ws.signalling.pageCode[0][2] = 5;
    con.key(keys::Enter);   // the list opens on AVCALL2
    // From place 12, ten steps up lead to place 2.
    for (int i = 0; i < 10; ++i) con.key(keys::Up);
    con.key(keys::Enter);   // group 2
    cellShot(0);
    runTable();
    EXPECT_EQ(shots, std::vector<std::string>({"MOTOROLA  2| 569.1| 746.8"}));
    EXPECT_EQ(ws.signalling.pageCode[0][1], 0);
    EXPECT_EQ(ws.signalling.pageCode[0][2], 5);
}

TEST_F(ToneTableTest, TonesNoListNamesAreShownSafely) {
    // From an image: group 6's eleventh and twelfth tones, group 3's 30 and
    // 31, group 13's 187 to 189, and a DTMF code left in a slot.
    const unsigned char codes[][3] = {{6, 10, 11}, {3, 10, 11}, {13, 56, 58}, {'1', '2', '3'}};
    for (int i = 0; i < 4; ++i) std::memcpy(ws.signalling.pageCode[i], codes[i], 3);
    for (int r = 0; r < 4; ++r) cellShot(r);
    // Group 6's ten-item list: the eleventh tone cannot be picked; Esc keeps it.
    con.key(keys::Right);
    con.key(keys::Enter);
    con.key(keys::Esc);
    runTable();
    EXPECT_EQ(shots, std::vector<std::string>({"MOTOROLA  6| 569.1| 979.9", "MOTOROLA  3| #030 | #031 ",
                                               "PLECTRON   | #187 | #189 ", "    OFF    |------|------"}));
    EXPECT_EQ(ws.signalling.pageCode[0][1], 10);
    // The run does more than draw the stray code as off: it also sets the group to 0 in memory,
    // and the image gets 0xFF for it.
    EXPECT_EQ(ws.signalling.pageCode[3][0], 0);
    ws.format(ws.image);
    EXPECT_EQ(ws.image[354], 62);
    EXPECT_EQ(ws.image[355], 63);
    EXPECT_EQ(ws.image[358], 131 + 56);
    EXPECT_EQ(ws.image[360], 0xFF);
}

TEST_F(ToneTableTest, CursorKeysAndClicks) {
    // Each run starts on the top left cell. Left and Right wrap round within the row, so Left
    // alone ends in column 2, but Up and Down stop at the first and last row.
    struct Move {
        std::vector<uint16_t> keys;
        int row, col;   // the highlighted cell after them
    } moves[] = {
        {{keys::Left}, 0, 2},
        {{keys::Up}, 0, 0},
        {{keys::Right, keys::Right, keys::Right}, 0, 0},
        {{keys::CtrlEnd}, 9, 2},
        {{keys::CtrlEnd, keys::Down, keys::Home}, 9, 0},
        {{keys::Down, keys::End, keys::CtrlLeft}, 1, 0},
        {{keys::Down, keys::Down, keys::CtrlRight, keys::CtrlHome}, 0, 0},
    };
    const int toneCol[3] = {30, 43, 51};
    for (const Move& m : moves) {
        for (uint16_t k : m.keys) con.key(k);
        uint8_t attr = 0;
        // Counts the highlighted cells among all thirty, to catch a cell that was not redrawn when
        // the cursor left it.
        int highlighted = 0;
        con.then([&] {
            attr = con.attr(9 + m.row, toneCol[m.col]);
            for (int r = 0; r < 10; ++r)
                for (int c : toneCol) highlighted += con.attr(9 + r, c) == (uint8_t)menu2_atr[2];
        });
        runTable();
        EXPECT_EQ(attr, (uint8_t)menu2_atr[2]) << m.row << "," << m.col;
        EXPECT_EQ(highlighted, 1);
    }
    // A click on a cell moves there; a click outside the box leaves.
    uint8_t clicked = 0;
    // A click takes the column first and then the row, the other way round from text and attr.
    // Column 52 lies inside the second tone cell, which starts at 51, and row 13 is the fifth
    // code.
    con.click(26 + 26, 8 + 5);   // second tone, fifth code
    con.then([&] { clicked = con.attr(13, 51); });
    con.click(70, 3);
    bool gone = false;
    con.then([&] { gone = !con.contains("2 TONE EDIT"); });
    con.key(keys::Esc);   // not reached by the table
    signalScreen.edit2toneCd();
    quiet();
    EXPECT_EQ(clicked, (uint8_t)menu2_atr[2]);
    EXPECT_TRUE(gone);
    // The right button leaves too.
    con.click(40, 12, true);
    signalScreen.edit2toneCd();
    quiet();
    EXPECT_FALSE(con.contains("2 TONE EDIT"));
}

} // namespace

namespace {

// The first line of a topic of the shipped help file.
std::string topicHeading(int topic) {
    std::ifstream in(std::string(QM57_SOURCE_DIR) + "/data/QM57.HLP");
    std::string line, want = "\\" + std::to_string(topic);
    while (std::getline(in, line))
        if (line == want && std::getline(in, line)) return line;
    return "";
}

TEST_F(SignalScreenTest, F1ShowsEachItemsTopic) {
    TempDir dir;
    TempDir::write("QM57.HLP", TempDir::read(std::string(QM57_SOURCE_DIR) + "/data/QM57.HLP"));
    // Up from the first item wraps to the last, so one key reaches topic 205 for ANI item 6 and
    // 216 for DTMF item 7. Those screens have a topic for each item, whereas the second paging
    // code still leads to 230, the topic of its whole list.
    struct Case {
        const char* screen;
        std::function<void()> run;
        std::vector<uint16_t> keys;   // to the item, before F1
        int topic;
    } cases[] = {
        {"ANI", [&] { signalScreen.editAni(); }, {}, 200},
        {"ANI", [&] { signalScreen.editAni(); }, {keys::Up}, 205},
        {"DTMF", [&] { signalScreen.editDtmf(); }, {keys::Down}, 211},
        {"DTMF", [&] { signalScreen.editDtmf(); }, {keys::Up}, 216},
        {"DTMF Code", [&] { signalScreen.editDtmfC(); }, {keys::Up}, 220},
        {"Paging Code", [&] { signalScreen.editPage(); }, {keys::Down}, 230},
        {"2 Tone", [&] { signalScreen.edit2tone(); }, {}, 240},
        {"2 Tone", [&] { signalScreen.edit2tone(); }, {keys::Up}, 243},
        {"2 TONE EDIT", [&] { signalScreen.edit2toneCd(); }, {}, 250},
        {"2 TONE EDIT", [&] { signalScreen.edit2toneCd(); }, {keys::Right}, 251},
        {"2 TONE EDIT, user form", [&] {
             // Set inside the run because the loop resets the signalling parameters at the start
             // of each case.
             ws.signalling.toneFormat = 1;
             signalScreen.edit2toneCd();
         }, {}, 252},
    };
    for (const Case& c : cases) {
        ws.signalling = SignalParams();
        std::string heading = topicHeading(c.topic);
        // Stops with the topic's number if the help file lacks it, before an empty heading is
        // searched for on the screen.
        ASSERT_FALSE(heading.empty()) << "no topic " << c.topic;
        for (uint16_t k : c.keys) con.key(k);
        con.key(keys::F1);
        bool shown = false;
        con.then([&] { shown = con.contains(heading); });
        // This Esc is used up by the help window and does not leave the screen below it.
        con.key(keys::Esc);   // closes the help
        run(c.run);
        EXPECT_TRUE(shown) << c.screen << ": topic " << c.topic << " " << heading;
    }
    EXPECT_EQ(ws.dataEdited, 0);
}

} // namespace
