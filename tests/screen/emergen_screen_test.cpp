// The "Emergency" and "Marketing Parameters" screens.
#include "support/help_topics.h"
#include "support/param_screen.h"

#include "params/emergen.h"
#include "params/mkt.h"

#include <gtest/gtest.h>

namespace {

const MenuPlace emergenMenu{5, 20, 20};
const MenuPlace mktMenu{6, 20, 20};

// Drives both screens with scripted input. A test queues its keys and screen readings first and
// then calls runEmergen or runMkt, which hand the screen's edit() to the base fixture's run().
class EmergenScreenTest : public ParamScreenTest {
protected:
    void SetUp() override {
        ParamScreenTest::SetUp();
        useTestHelp();
    }
    void runEmergen() { run([&] { emergenScreen.edit(); }); }
    void runMkt() { run([&] { mktScreen.edit(); }); }
};

TEST_F(EmergenScreenTest, ItemsShowTheirValuesAndHelp) {
    std::vector<std::string> items;
    std::string help;
    con.then([&] {
        for (int n = 1; n <= 9; ++n) items.push_back(con.text(emergenMenu.itemRow(n), emergenMenu.col + 2, 28));
        help = con.text(24, 0, 73);
    });
    runEmergen();
    // Each item is 28 cells: a label padded to 20 and a value padded to 8, so leftovers of a
    // longer value would show.
    EXPECT_EQ(items, (std::vector<std::string>{
                         "Emergency Channel   HOME    ", "Emergency AF Mute   Disabled", "Emergency LCD       Enabled ",
                         "Emergency LED       Enabled ", "Emergency Time      20  Mins", "Emergency RX Time   20  Secs",
                         "EMergency TX Time   10 Secs ", "Emrg Key Hold Time  1 Sec   ", "Emergency MIC       Enabled ",
                     }));
    // The text is 40 characters, so 25 blanks put the 8 of <RETURN> at the end of the 73 cells
    // read.
    EXPECT_EQ(help, "Select PRI or HOME for Emergency Channel" + std::string(25, ' ') + "<RETURN>");
    EXPECT_EQ(ws.dataEdited, 0);
}

// Each press steps the item; the times reach their last step before they
// start again.
TEST_F(EmergenScreenTest, EveryItemStepsAndWraps) {
    // Lists the texts expected after count presses on a 16-step item, where from is the index
    // reached by the first press. With times(10, 10, 2, 17, ...) the first is 10 + 10 * 2 = 30,
    // index 15 gives 160, and the next wraps to 10. Seventeen presses cover the whole cycle and
    // one step more.
    auto times = [](int first, int step, int from, int count, const char* fmt) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, fmt, first + step * ((from + i) % 16));
            out.push_back(buf);
        }
        return out;
    };
    struct Case {
        char hot;
        int item, len;
        std::vector<std::string> after;
    } cases[] = {
        {'C', 1, 4, {"PRI ", "HOME"}},
        {'A', 2, 8, {"Enabled ", "Disabled"}},
        {'L', 3, 8, {"Disabled", "Enabled "}},
        {'E', 4, 8, {"Disabled", "Enabled "}},
        {'T', 5, 8, times(10, 10, 2, 17, "%-3d Mins")},   // 30 .. 160, 10, 20, 30
        {'R', 6, 8, times(10, 10, 2, 17, "%-3d Secs")},
        {'M', 7, 7, times(5, 5, 2, 17, "%-2d Secs")},     // 15 .. 80, 5, 10, 15
        {'H', 8, 7, {"2 Secs ", "3 Secs ", "0.5 Sec", "1 Sec  "}},
        {'I', 9, 8, {"Disabled", "Enabled "}},
    };
    for (const auto& c : cases) {
        // The expected lists begin one step after the default values, so each case needs fresh
        // parameters and an empty shots.
        ws.emergen = EmergenParams();
        ws.dataEdited = 0;
        shots.clear();
        for (size_t i = 0; i < c.after.size(); ++i) {
            press(c.hot);
            shot(emergenMenu, c.item, c.len);
        }
        runEmergen();
        EXPECT_EQ(shots, c.after) << c.hot;
        // The flag records that a key changed something, not that the value differs: C goes to PRI
        // and back to HOME, and still sets it.
        EXPECT_EQ(ws.dataEdited, 1) << c.hot;
    }
}

TEST_F(EmergenScreenTest, HelpTopicPerItemAndBreakDoesNothing) {
    std::vector<bool> shown;
    con.key(keys::F1);
    con.then([&] { shown.push_back(con.contains(helpText(150))); });
    con.key(keys::Esc);
    // Esc has closed only the help, so the menu is still on item 1 and Up wraps to the last one.
    // Topics run in item order, 150 for item 1 to 158 for item 9.
    con.key(keys::Up);   // wraps to item 9
    con.key(keys::F1);
    con.then([&] { shown.push_back(con.contains(helpText(158))); });
    con.key(keys::Esc);
    con.pressBreak();
    // The item is still on the page after Ctrl-Break, which shows that the break did not close the
    // menu.
    con.then([&] { shown.push_back(con.contains("Emergency MIC")); });
    runEmergen();
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(ws.emergen == EmergenParams());
}

// ---- Marketing -------------------------------------------------------------

TEST_F(EmergenScreenTest, MarketingShowsNumberAndSerial) {
    std::vector<std::string> items;
    std::string help;
    con.then([&] {
        for (int n = 1; n <= 2; ++n) items.push_back(con.text(mktMenu.itemRow(n), mktMenu.col + 2, 28));
        help = con.text(24, 0, 80);
    });
    runMkt();
    EXPECT_EQ(items, (std::vector<std::string>{"Market Application  0       ", "Serial Number       9D010001"}));
    // The 38 characters of text and 42 blanks fill all 80 columns, so this line has no <RETURN> at
    // its end.
    EXPECT_EQ(help, "Dealer Use Only (for information only)" + std::string(42, ' '));
}

TEST_F(EmergenScreenTest, MarketNumberIsLimited) {
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {
        {"1234", 1234, "1234"}, {"-5  ", 0, "0   "}, {"9999", 9999, "9999"},
        {"12345", 1234, "1234"},   // four places: the fifth digit has no room
        {"    ", 0, "0   "},
    };
    // A negative number and an empty field both end as 0. The blank case sets dataEdited although
    // the stored value was 0 before, so finishing the field is enough to mark the data.
    for (const auto& c : cases) {
        ws.mkt = MarketingParams();
        ws.dataEdited = 0;
        shots.clear();
        press('M');
        enter(c.typed);
        shot(mktMenu, 1, 4);
        runMkt();
        EXPECT_EQ(ws.mkt.marketNumber, c.stored) << c.typed;
        EXPECT_EQ(shots.at(0), c.shown) << c.typed;
        EXPECT_EQ(ws.dataEdited, 1) << c.typed;
    }
}

TEST_F(EmergenScreenTest, SerialNumberCannotBeChosen) {
    // Item 2 is closed at either privilege value: Down has nowhere to go, S is ignored, and the
    // item is drawn in menu1_atr[3] instead of the [2] of an item that can be chosen.
    for (short p : {0, 1}) {
        ws.privilege = p;
        uint8_t serialAttr = 0, numberAttr = 0;
        con.key(keys::Down);   // stays on item 1
        press('S');            // nothing
        con.then([&] {
            serialAttr = con.attr(mktMenu.itemRow(2), mktMenu.col + 3);
            numberAttr = con.attr(mktMenu.itemRow(1), mktMenu.col + 3);
        });
        runMkt();
        EXPECT_EQ(serialAttr, (uint8_t)menu1_atr[3]) << p;
        EXPECT_EQ(numberAttr, (uint8_t)menu1_atr[2]) << p;
        EXPECT_EQ(ws.dataEdited, 0) << p;
    }
}

// A number read from nibbles above 9 has no four-digit form: leaving its
// field with Esc keeps it as read, a typed number replaces it.
TEST_F(EmergenScreenTest, UnreadableMarketNumberSurvivesEsc) {
    unsigned char img[7296] = {};
    // The number is kept as four decimal digits, one per nibble, highest first. A nibble of 0xA
    // counts as ten thousands-units, so A0 00 reads as 10 * 1000 = 10000, one more than four
    // digits can show.
    img[118] = 0xA0;
    img[119] = 0x00;
    ws.mkt.extract(img);
    ASSERT_EQ(ws.mkt.marketNumber, 10000);
    press('M');
    con.keys("77");
    // Esc drops the typed 77, and the two bytes must come back out as they went in; a value
    // re-read from the four-place field could not give them. The edit is marked all the same.
    con.key(keys::Esc);
    runMkt();
    unsigned char out[7296] = {};
    ws.mkt.format(out);
    EXPECT_EQ(out[118], 0xA0);
    EXPECT_EQ(out[119], 0x00);
    EXPECT_EQ(ws.dataEdited, 1);

    press('M');
    enter("77  ");
    runMkt();
    // out still holds A0 from the first format, so the zero below proves that the high byte is
    // rewritten too: 77 becomes 00 77.
    ws.mkt.format(out);
    EXPECT_EQ(out[118], 0x00);
    EXPECT_EQ(out[119], 0x77);
}

TEST_F(EmergenScreenTest, MarketingHelp) {
    bool shown = false;
    con.key(keys::F1);
    // Topic 160 belongs to item 1, where the menu opens.
    con.then([&] { shown = con.contains(helpText(160)); });
    con.key(keys::Esc);
    runMkt();
    EXPECT_TRUE(shown);
}

} // namespace
