// The channel list and the row editor on the headless console.
#include "support/screens_fixture.h"
#include "app/config.h"
#include "app/globals.h"
#include "app/qm57.h"
#include "channels/chan_ev.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "params/misc.h"
#include "params/option.h"
#include "testkit/headless.h"
#include "platform/keytable.h"
#include "signal/signal.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace keys = platform::keys;

namespace {

// The channel list gets its events directly: press() and mouse() hand one to process_event().
// Input queued on con is read only by what such an event opens, be it a field, a tone list or a
// notice, and the call returns once that has closed. So the keys for a field are queued first, and
// the key that opens it is sent last.
class ListTest : public ::testing::Test, public FreshScreens {
protected:
    platform::HeadlessConsole con;

    // Tests lean on the VHF defaults: channel 1 enabled, 2 and 3 not, 150.0 on receive, tags such
    // as CHAN-002 and the transmitter inhibited. groups() draws the page, so the defaults are put
    // in before it.
    void SetUp() override {
        ws.hardware.band = bandVhf;
        ws.setBandDefaults(bandVhf);
        ws.misc.defaultSplit = 0.6;
        groups({200});
        ws.dataEdited = 0;
    }

    // Allocates the groups and shows the first one.
    void groups(std::initializer_list<int> sizes) {
        int g = 0, total = 0;
        for (int s : sizes) total += ws.channels.groupSize[g++] = (unsigned char)s;
        for (; g < 10; ++g) ws.channels.groupSize[g] = 0;
        ws.channels.totalChans = (unsigned short)total;
        ws.channels.chansLeft = (short)(200 - total);
        channelsScreen.currGroup = 0;
        channelsScreen.initGroup();
        reset_vsb = 1;
        channelsScreen.title();
        channelsScreen.drawMainPage();
    }

    int press(uint16_t key) {
        zEvent ev(KEY_EVENT, 0, 0, key, 0);
        return channelsScreen.process_event(ev);
    }
    int pressChar(char c) { return press(platform::keyWordFor((unsigned char)c)); }
    // zEvent takes the column before the row, while con.text() and con.ch() take the row first.
    // The result tells whether the list took the click.
    int mouse(int code, int col, int row) {
        zEvent ev(MOUSE_EVENT, col, row, code, 0);
        return channelsScreen.process_event(ev);
    }
    void at(int chan, int col) {   // cursor on absolute channel chan, list column col
        // Moves the cursor without redrawing or scrolling, so topChan stays as it was. cursorChan
        // counts from 0, chan from 1.
        channelsScreen.cursorChan = (short)(chan - 1);
        channelsScreen.cursorCol = (short)col;
    }
    Channel& ch(int n) { return ws.channels.channel[n - 1]; }
    // The list starts on screen row 12. cursorChan counts from 0 and topChan from 1, hence the +
    // 1: cursorChan 19 with topChan 9 gives row 23.
    int cursorRow() const { return 12 + channelsScreen.cursorChan + 1 - channelsScreen.topChan; }
    std::string row(int screenRow) { return con.rowText(screenRow); }
};

TEST_F(ListTest, RowShowsEveryColumnAtItsPosition) {
    Channel& c = ch(1);
    // Bit 0 enables the channel; bits 4 and 5 hold the value of list column 13, where 3 shows as
    // "B".
    c.status = 1 | (3 << 4);
    c.modeBits = 0x08 | 0x04 | 0x01;   // narrow, low power L2, TX not inhibited
    std::memcpy(c.tag, "REPEATER", 9);
    c.rxFreq = 146.52;
    c.txFreq = 147.12;
    c.subAudio = 1;
    // Bit 7 is the power save mark, and the low seven bits are the index into the tone table.
    c.decTone = 0x80 | 9;   // power save RX, 88.5
    c.encTone = 13;         // 100.0
    // The low four bits are a sign and a size: 0x0B is 8 + 3, where the 8 means minus.
    c.tuning[1] = 0x0B;     // squelch -3
    c.optionBits = 0x04 | 2;
    // The code sits in the low four bits. Code 10 shows as "0", because column 78 has room for one
    // character.
    c.signalBits = 0x80 | 0x10 | 10;
    ws.option.subCpu = 2;
    ws.channels.groupPriority[0] = 1;
    std::string r = channelRowText(ws, channelsScreen.currGroup, c, 1);
    // An ASSERT, as the substr() calls below cut at fixed columns and need the full length.
    ASSERT_EQ(r.size(), 79u);
    EXPECT_EQ(r.substr(0, 37), "  1 P N REPEATER 146.52000 147.12000 ");
    EXPECT_EQ(r.substr(37, 18), "CTCSS  88.5 100.0 ");
    EXPECT_EQ(r.substr(55, 23), "\xFB - L L2 B \xFB -3 \xFB - BT ");
    EXPECT_EQ(r.substr(78), "0");

    // Bit 0x20 inhibits the transmitter, and the row then shows dashes although txFreq keeps its
    // value. With subAudio 2 the same index 9 is looked up among the DCS codes and gives 051 in
    // place of 88.5.
    c.modeBits |= 0x20;
    c.subAudio = 2;
    c.decTone = 9;
    c.encTone = 0;
    c.signalBits = 0;
    r = channelRowText(ws, channelsScreen.currGroup, c, 1);
    EXPECT_EQ(r.substr(27, 28), "---.----- DCS     051   Off ");
    EXPECT_EQ(r.substr(78), "-");
}

TEST_F(ListTest, ToneIndexOutsideItsTableShowsAsUnknown) {
    Channel& c = ch(1);
    c.subAudio = 1;
    // Both indexes are past the end of the CTCSS table; 127 is the largest that seven bits can
    // hold.
    c.decTone = 60;
    c.encTone = 127;
    std::string r = channelRowText(ws, channelsScreen.currGroup, c, 1);
    EXPECT_EQ(r.substr(37, 18), "CTCSS   ???   ??? ");
    c.modeBits = 3;      // low power level 3 has no name
    c.optionBits = 3;    // nor busy lockout 3
    r = channelRowText(ws, channelsScreen.currGroup, c, 1);
    EXPECT_EQ(r.substr(61, 2), "L?");
    EXPECT_EQ(r.substr(75, 2), "??");
}

TEST_F(ListTest, TitleHeaderAndSignallingColumnFollowTheSubCpu) {
    // The heading of the last column stands upright in rows 8 to 11, one character to a row. Value
    // 5 gets the same heading as 0.
    struct Case { int subCpu; const char* col78; } cases[] = {
        {2, " SIG"}, {1, "2Ton"}, {0, "Page"}, {5, "Page"},
    };
    for (const Case& k : cases) {
        ws.option.subCpu = (uint8_t)k.subCpu;
        channelsScreen.title();
        std::string got;
        for (int r = 8; r < 12; ++r) got += (char)con.ch(r, 78);
        EXPECT_EQ(got, k.col78) << "sub CPU " << k.subCpu;
    }
    EXPECT_EQ(con.text(7, 0, 44), "GROUP  1  TAG [GROUP-01]    (200 Channels)  ");
    EXPECT_EQ(con.text(11, 0, 22), "Chn i N   TAG    Recei");
}

TEST_F(ListTest, PagingInTwentyChannelGroups) {
    // The window has 12 rows, so one that ends on channel 20 starts at 20 - 11 = 9.
    groups({20, 20});
    // Channel 10 of the page: PgDn stops on the group's last channel.
    at(10, 0);
    press(keys::PgDn);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 20);
    EXPECT_EQ(channelsScreen.topChan, 9);
    EXPECT_EQ(cursorRow(), 12 + 11);
    EXPECT_EQ(con.text(23, 0, 3), " 20");
    // The console's cursor has to land on the row worked out from the list's own state.
    EXPECT_EQ(platform::video().cursorRow(), cursorRow());
    // Down on the last channel does nothing.
    press(keys::Down);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 20);
    // PgUp goes back 11, but not before the first channel.
    press(keys::PgUp);
    // Eleven back from topChan 9 would be -2, so the window stops at 1, while the cursor has room
    // and goes from 20 to 9.
    EXPECT_EQ(channelsScreen.topChan, 1);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 9);
    at(5, 0);
    press(keys::PgUp);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 1);
    press(keys::Up);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 1);

    // F2: the next group starts at channel 21.
    channelsScreen.incGroup();
    EXPECT_EQ(channelsScreen.firstChan, 21);
    EXPECT_EQ(con.text(12, 0, 3), " 21");
    EXPECT_EQ(con.text(7, 0, 8), "GROUP  2");
    // Ctrl-End goes to the last column as well as the last channel; with 40 on the bottom row, 29
    // is on top.
    press(keys::CtrlEnd);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 40);
    EXPECT_EQ(channelsScreen.cursorCol, 19);
    EXPECT_EQ(channelsScreen.topChan, 29);
    press(keys::CtrlHome);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 21);
    EXPECT_EQ(channelsScreen.topChan, 21);
    // F2 from the last non-empty group wraps to group 1.
    channelsScreen.incGroup();
    // Groups 3 to 10 are empty and are passed over.
    EXPECT_EQ(channelsScreen.currGroup, 0);
}

TEST_F(ListTest, CursorScrollsTheListOneLineAtTheEdge) {
    groups({20});
    // Channel 12 is on the bottom row, so Down has to scroll, and the window becomes 2 to 13.
    at(12, 3);
    press(keys::Down);
    EXPECT_EQ(channelsScreen.topChan, 2);
    EXPECT_EQ(con.text(23, 0, 3), " 13");
    EXPECT_EQ(con.text(12, 0, 3), "  2");
    // Eleven steps from 13 to 2 stay inside the window; only the next one scrolls.
    for (int i = 0; i < 11; ++i) press(keys::Up);
    EXPECT_EQ(channelsScreen.topChan, 2);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 2);
    press(keys::Up);
    EXPECT_EQ(channelsScreen.topChan, 1);
    EXPECT_EQ(con.text(12, 0, 3), "  1");
}

TEST_F(ListTest, ScrollBarMovesThePage) {
    groups({40});
    int buttons = 0;
    // Column 79 is the scroll bar. A press at its foot, row 23, moves the page one channel down;
    // one at its head, row 12, moves it up.
    zEvent down(MOUSE_EVENT, 79, 23, LEFT_DOWN, 0);
    EXPECT_EQ(channelsScreen.scroll(down, buttons), HANDLED);
    zEQ.flush(ALL_EVENTS);   // the bar keeps the press for repeating
    EXPECT_EQ(channelsScreen.topChan, 2);
    // Channel 1 has left the window, so the cursor moves along to the first channel shown.
    EXPECT_EQ(channelsScreen.cursorChan + 1, 2);
    EXPECT_EQ(con.text(23, 0, 3), " 13");
    zEvent up(MOUSE_EVENT, 79, 12, LEFT_DOWN, 0);
    EXPECT_EQ(channelsScreen.scroll(up, buttons), HANDLED);
    zEQ.flush(ALL_EVENTS);
    EXPECT_EQ(channelsScreen.topChan, 1);
    EXPECT_EQ(channelsScreen.scroll(up, buttons), HANDLED);   // already at the top
    zEQ.flush(ALL_EVENTS);
    EXPECT_EQ(channelsScreen.topChan, 1);
    // A click elsewhere is not for the bar.
    zEvent away(MOUSE_EVENT, 10, 15, LEFT_DOWN, 0);
    EXPECT_EQ(channelsScreen.scroll(away, buttons), IGNORED);
}

TEST_F(ListTest, ShortGroupClearsRowsAndIgnoresClicksBelowIt) {
    // Five channels fill rows 12 to 16, so row 17 is the first that must be blank. Column 79 is
    // left out, as the scroll bar stands there.
    groups({5, 195});
    EXPECT_EQ(con.text(17, 0, 79), std::string(79, ' '));
    EXPECT_EQ(mouse(LEFT_DOWN, 10, 18), IGNORED);
    // Columns by mouse: screen column 5 is Pri, 78 is the signalling code.
    mouse(LEFT_DOWN, 5, 14);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 3);
    EXPECT_EQ(channelsScreen.cursorCol, 1);
    mouse(LEFT_DOWN, 78, 12);
    EXPECT_EQ(channelsScreen.cursorCol, 19);
    EXPECT_EQ(channelsScreen.cursorChan, 0);
}

TEST_F(ListTest, SpaceOnPriMovesTheGroupPriority) {
    for (int n = 1; n <= 12; ++n) ch(n).status = 1;
    ws.channels.groupPriority[0] = 3;
    // The data was changed directly, so the page is redrawn before its rows are compared.
    channelsScreen.drawMainPage();
    at(7, 1);
    press(keys::Space);
    // groupPriority holds one channel number, 0 for none. Giving the mark to 7 therefore takes it
    // from 3, which shows on rows 18 and 14; Space on the marked channel clears it.
    EXPECT_EQ(ws.channels.groupPriority[0], 7);
    EXPECT_EQ(con.text(14, 4, 2), "- ");
    EXPECT_EQ(con.text(18, 4, 2), "P ");
    press(keys::Space);
    EXPECT_EQ(ws.channels.groupPriority[0], 0);
    EXPECT_EQ(con.text(18, 4, 2), "- ");
    // A right click toggles it too, and counts as an edit.
    ws.dataEdited = 0;
    mouse(RIGHT_DOWN, 4, 14);
    EXPECT_EQ(ws.channels.groupPriority[0], 3);
    EXPECT_EQ(con.text(14, 4, 2), "P ");
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(ListTest, ColumnZeroEnablesAndDisables) {
    at(1, 0);
    press(keys::Space);   // channel 1 stays enabled
    EXPECT_EQ(ch(1).status & 1, 1);
    ch(2).status = 1;
    at(2, 0);
    press(keys::Space);
    EXPECT_EQ(ch(2).status & 1, 0);
    // Row 13 is channel 2. Its colour tells the state: channel_atr[3] when off, channel_atr[1]
    // when on.
    EXPECT_EQ(con.attr(13, 0), (uint8_t)channel_atr[3]);
    press(keys::Space);
    EXPECT_EQ(ch(2).status & 1, 1);
    EXPECT_EQ(con.attr(13, 0), (uint8_t)channel_atr[1]);
    // A right click on column 0 of a disabled channel enables it too.
    mouse(RIGHT_DOWN, 1, 14);
    EXPECT_EQ(ch(3).status & 1, 1);
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(ListTest, DisabledChannelRefusesEditingWithANotice) {
    at(2, 3);
    int beeps = con.beeps();
    bool shown = false;
    con.then([&] {
        // The notice's frame starts at row 8, column 20.
        shown = con.ch(8, 20) == 0xDA && con.text(9, 22, 32) == "Channel is disabled, please move" &&
                con.text(10, 22, 31) == "cursor to the leftmost Ch# slot" &&
                con.text(11, 22, 33) == "and press SPACE bar to enable it.";
    });
    // Queued before the key is sent, since pressChar() returns only after the notice has been
    // closed.
    con.key(keys::Enter);
    pressChar('A');
    EXPECT_TRUE(shown);
    EXPECT_GT(con.beeps(), beeps);
    EXPECT_STREQ(ch(2).tag, "CHAN-002");
    EXPECT_EQ(con.text(13, 8, 8), "CHAN-002");   // the notice is gone
    // A right click on such a channel does nothing.
    mouse(RIGHT_DOWN, 10, 13);
    EXPECT_STREQ(ch(2).tag, "CHAN-002");
}

TEST_F(ListTest, ReceiveEntrySetsTransmitFromTheSplit) {
    ws.hardware.stepSet = 0;
    ch(1).modeBits = 0;   // transmitter not inhibited: the list shows the value
    at(1, 4);
    // The '1' sent below opens the field and is also its first digit; the queued rest completes
    // 146.52. Transmit follows as 146.52 + 0.6, compared with a tolerance because the sum is
    // rounded.
    con.keys("46.52");
    con.key(keys::Enter);
    pressChar('1');
    EXPECT_DOUBLE_EQ(ch(1).rxFreq, 146.52);
    EXPECT_NEAR(ch(1).txFreq, 147.12, 1e-9);
    EXPECT_EQ(ch(1).stepBits & 0xF0, 0);
    // An entry also renews the clock shift bits: 5 and 7 from the receive frequency, 6 from the
    // transmit frequency just derived.
    EXPECT_EQ((ch(1).optionBits >> 5) & 1, ws.hardware.rxClkShift(&ch(1).rxFreq));
    EXPECT_EQ((ch(1).optionBits >> 7) & 1, ws.hardware.optClkShift(&ch(1).rxFreq));
    EXPECT_EQ((ch(1).optionBits >> 6) & 1, ws.hardware.txClkShift(&ch(1).txFreq));
    EXPECT_EQ(con.text(12, 17, 20), "146.52000 147.12000 ");
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(ListTest, EnterOnReceiveOfADisabledChannelIsRefused) {
    at(2, 4);
    con.key(keys::Enter);   // dismisses the notice
    pressChar('4');
    EXPECT_EQ(ch(2).status & 1, 0);
    EXPECT_DOUBLE_EQ(ch(2).rxFreq, 150.0);
}

TEST_F(ListTest, EscOnReceiveReplacesAHandSetTransmit) {
    // 155.0 does not fit the split. Esc keeps the receive value, but leaving the field still sets
    // transmit to 150.0 + 0.6.
    ch(1).txFreq = 155.0;
    ch(1).modeBits = 0;
    at(1, 4);
    con.key(keys::Esc);
    pressChar('4');
    EXPECT_DOUBLE_EQ(ch(1).rxFreq, 150.0);
    EXPECT_NEAR(ch(1).txFreq, 150.6, 1e-9);
}

TEST_F(ListTest, UpAndDownLeaveTheFieldAndMoveTheCursor) {
    // Channels 2 and 3 start disabled and would answer with the notice instead of opening the
    // field.
    for (int n = 1; n <= 3; ++n) ch(n).status = 1;
    at(2, 5);
    con.key(keys::Down);
    pressChar('1');   // 150 -> 1 typed over the first digit, then Down
    EXPECT_DOUBLE_EQ(ch(2).txFreq, 150.0);
    EXPECT_EQ(channelsScreen.cursorChan + 1, 3);
    con.key(keys::Up);
    pressChar('1');
    EXPECT_EQ(channelsScreen.cursorChan + 1, 2);
}

TEST_F(ListTest, SpaceOnTransmitTogglesInhibitAndADigitEdits) {
    at(1, 5);
    // The expected values below hold only when the transmitter starts out inhibited.
    ASSERT_TRUE(ch(1).modeBits & 0x20);
    press(keys::Space);
    EXPECT_FALSE(ch(1).modeBits & 0x20);
    EXPECT_EQ(con.text(12, 27, 9), "150.00000");
    press(keys::Space);
    EXPECT_EQ(con.text(12, 27, 9), "---.-----");
    con.keys("52.5");
    con.key(keys::Enter);
    pressChar('1');
    EXPECT_DOUBLE_EQ(ch(1).txFreq, 152.5);
    EXPECT_TRUE(ch(1).modeBits & 0x20);   // an entry leaves the inhibit alone
}

TEST_F(ListTest, UhfTransmitEntryKeepsTheTxClockShift) {
    ws.hardware.band = bandUhf;
    ws.setBandDefaults(bandUhf);
    // In this band a transmit entry must not work out bit 0x40 anew. It is tried set and then
    // clear, so a recalculation giving either value would fail one half.
    ch(1).optionBits = 0x40;
    ch(1).txFreq = 450.0;
    at(1, 5);
    con.keys("50.0");
    con.key(keys::Enter);
    pressChar('4');
    EXPECT_EQ(ch(1).optionBits & 0x40, 0x40);
    ch(1).optionBits = 0;
    con.key(keys::Enter);
    pressChar('4');
    EXPECT_EQ(ch(1).optionBits & 0x40, 0);
}

TEST_F(ListTest, TypeCycle) {
    Channel& c = ch(1);
    // Space steps subAudio from 2 (DCS) to 0 (none), 1 (CTCSS) and 2 again. The step to none drops
    // the tone index and bits 0x60 of signalBits but keeps bit 7 of the tone byte.
    at(1, 6);
    c.subAudio = 2;
    c.decTone = 0x80 | 9;
    c.encTone = 0;
    c.signalBits = 0x60;
    press(keys::Space);
    EXPECT_EQ(c.subAudio, 0);
    EXPECT_EQ(c.decTone, 0x80);   // power save survives
    EXPECT_EQ(c.signalBits & 0x60, 0);
    press(keys::Space);
    EXPECT_EQ(c.subAudio, 1);
    EXPECT_EQ(con.text(12, 37, 18), "CTCSS   Off   Off ");
    // CTCSS 13 becomes DCS 13 ("071").
    c.decTone = 13;
    press(keys::Space);
    EXPECT_EQ(c.subAudio, 2);
    EXPECT_EQ(c.decTone, 13);
    EXPECT_EQ(con.text(12, 45, 3), "071");
    // A DCS index beyond the CTCSS table does not survive into CTCSS.
    c.decTone = 80;
    // Two steps, from DCS to none and on to CTCSS.
    press(keys::Space);
    press(keys::Space);
    EXPECT_EQ(c.subAudio, 1);
    EXPECT_EQ(c.decTone, 0);
}

TEST_F(ListTest, ToneListChoiceSetsTheEncodeTone) {
    Channel& c = ch(1);
    c.subAudio = 1;
    at(1, 7);
    bool listShown = false;
    con.then([&] { listShown = con.contains("CTCSS") && con.contains(" 67.0"); });
    // Entry 0 is "Off", so nine steps down reach index 9, 88.5. Choosing a decode tone sets the
    // encode tone to the same index.
    for (int i = 0; i < 9; ++i) con.key(keys::Down);
    con.key(keys::Enter);
    press(keys::Space);
    EXPECT_TRUE(listShown);
    EXPECT_EQ(c.decTone, 9);
    EXPECT_EQ(c.encTone, 9);
    EXPECT_EQ(con.text(12, 37, 18), "CTCSS  88.5  88.5 ");
    // Choosing an encode tone leaves the decode tone.
    at(1, 8);
    // The list opens on the current tone, 9, so one step down gives 10.
    con.key(keys::Down);
    con.key(keys::Enter);
    press(keys::Space);
    EXPECT_EQ(c.encTone, 10);
    EXPECT_EQ(c.decTone, 9);
    // Esc leaves both.
    con.key(keys::Esc);
    press(keys::Space);
    EXPECT_EQ(c.encTone, 10);
    // A left click on a tone column opens nothing but counts as an edit.
    ws.dataEdited = 0;
    mouse(LEFT_DOWN, 44, 12);
    EXPECT_EQ(c.decTone, 9);
    EXPECT_EQ(ws.dataEdited, 1);
}

TEST_F(ListTest, EveryDcsCodeCanBeChosen) {
    Channel& c = ch(1);
    c.subAudio = 2;
    at(1, 7);
    // Paging stops at the end of the list, so twelve pages land on the last code, index 106.
    for (int i = 0; i < 12; ++i) con.key(keys::PgDn);
    con.key(keys::Enter);
    press(keys::Space);
    EXPECT_EQ(c.decTone, 106);
    EXPECT_EQ(con.text(12, 45, 3), "754");
}

TEST_F(ListTest, F3ComplementsDcsCodes) {
    // The codes do not all pair up: 023 and 047 swap, but 435 gives 243, and 243 gives 351.
    struct Case { const char* from; const char* to; } cases[] = {
        {"023", "047"}, {"047", "023"}, {"435", "243"}, {"243", "351"},
    };
    Channel& c = ch(1);
    c.subAudio = 2;
    for (const Case& k : cases) {
        // Finds the index by its text; the loop has no other end, so each code in cases must be in
        // dcsTab.
        int idx = 0;
        while (std::strcmp(dcsTab[idx], k.from) != 0) ++idx;
        // Bit 7 is set along with the index to show that F3 leaves it alone.
        c.decTone = (unsigned char)(0x80 | idx);
        at(1, 7);
        press(keys::F3);
        EXPECT_STREQ(dcsTab[c.decTone & 0x7F], k.to) << k.from;
        EXPECT_EQ(c.decTone & 0x80, 0x80);
    }
    // A CTCSS tone has no complement.
    c.subAudio = 1;
    c.encTone = 5;
    at(1, 8);
    press(keys::F3);
    EXPECT_EQ(c.encTone, 5);
    // F3 outside the tone columns does nothing.
    at(1, 4);
    press(keys::F3);
    EXPECT_DOUBLE_EQ(c.rxFreq, 150.0);
}

TEST_F(ListTest, SignallingCodeStepsOverEmptyPagingSlots) {
    Channel& c = ch(1);
    at(1, 19);
    // Paging by DTMF with codes 2 and 5 defined.
    std::memcpy(ws.signalling.pageCode[1], "123", 4);
    // Codes count from 1, slots from 0, so slots 1 and 4 are codes 2 and 5.
    std::memcpy(ws.signalling.pageCode[4], "456", 4);
    ws.option.subCpu = 0;
    ws.option.dtmfReceiver = 0;
    // From 0, Space passes over code 1 to 2, then over 3 and 4 to 5, and with no further slot
    // filled it returns to 0.
    int seen[3];
    for (int& s : seen) {
        press(keys::Space);
        s = c.signalBits & 0x0F;
    }
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[1], 5);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(c.signalBits & 0x10, 0);

    // None defined: stays 0 and beeps.
    ws.signalling = SignalParams();
    int beeps = con.beeps();
    press(keys::Space);
    EXPECT_EQ(c.signalBits & 0x0F, 0);
    EXPECT_EQ(con.beeps(), beeps + 1);

    // No sub CPU and no DTMF receiver: nothing, not even a beep.
    ws.option.dtmfReceiver = 1;
    beeps = con.beeps();
    press(keys::Space);
    EXPECT_EQ(c.signalBits & 0x0F, 0);
    EXPECT_EQ(con.beeps(), beeps);

    // Two-tone: slots whose group is 0 are skipped.
    ws.option.subCpu = 1;
    for (auto& p : ws.signalling.pageCode) p[0] = 0;
    // Slot 6 is code 7, the only one whose group is not 0.
    ws.signalling.pageCode[6][0] = 3;
    press(keys::Space);
    EXPECT_EQ(c.signalBits & 0x0F, 7);
    // SUBSIG: every code 1..10, then 0.
    ws.option.subCpu = 2;
    // One step on from 9 gives 10, and the next wraps to 0. The mask 0x1F there also checks that
    // bit 4 is clear.
    c.signalBits = 9;
    press(keys::Space);
    EXPECT_EQ(c.signalBits & 0x0F, 10);
    EXPECT_EQ(con.text(12, 78, 1), "0");
    press(keys::Space);
    EXPECT_EQ(c.signalBits & 0x1F, 0);
}

TEST_F(ListTest, StepColumnsCycle) {
    // Each case presses Space on one column and reads the field through value, a lambda without
    // captures held as a function pointer. Repeated presses show where a column wraps: 12 and 18
    // are back at 0 after three and 13 after four, while 15 runs through sixteen values, so 17
    // presses give 1.
    struct Case { int col; int presses; int (*value)(const Channel&); int expect; } cases[] = {
        {2, 1, [](const Channel& c) { return (c.modeBits >> 3) & 1; }, 1},
        {9, 1, [](const Channel& c) { return c.decTone >> 7; }, 1},
        {10, 1, [](const Channel& c) { return c.encTone >> 7; }, 1},
        {11, 1, [](const Channel& c) { return (c.modeBits >> 2) & 1; }, 1},
        {12, 3, [](const Channel& c) { return c.modeBits & 3; }, 0},
        {12, 2, [](const Channel& c) { return c.modeBits & 3; }, 2},
        {13, 3, [](const Channel& c) { return (c.status >> 4) & 3; }, 3},
        {13, 4, [](const Channel& c) { return (c.status >> 4) & 3; }, 0},
        {14, 1, [](const Channel& c) { return (c.optionBits >> 2) & 1; }, 1},
        {15, 17, [](const Channel& c) { return c.tuning[1] & 0x0F; }, 1},
        {16, 1, [](const Channel& c) { return c.signalBits >> 7; }, 1},
        {17, 1, [](const Channel& c) { return (c.modeBits >> 4) & 1; }, 1},
        {18, 3, [](const Channel& c) { return c.optionBits & 3; }, 0},
        {18, 1, [](const Channel& c) { return c.optionBits & 3; }, 1},
    };
    for (const Case& k : cases) {
        ch(1) = Channel();
        // A disabled channel would answer with the notice instead of stepping.
        ch(1).status = 1;
        // The 5 in the upper four bits must survive the steps, which count in the lower four.
        ch(1).tuning[1] = 0x50;
        at(1, k.col);
        for (int i = 0; i < k.presses; ++i) press(keys::Space);
        EXPECT_EQ(k.value(ch(1)), k.expect) << "column " << k.col << " after " << k.presses;
        if (k.col == 15) {
            EXPECT_EQ(ch(1).tuning[1] & 0xF0, 0x50);
        }
    }
}

TEST_F(ListTest, TagTypedOnTheListIsUpperCase) {
    at(1, 3);
    // With the opening 'a' the letters cover "CHA" of CHAN-001. The "!" adds nothing, so the N
    // stays.
    con.keys("bc!");
    con.key(keys::Enter);
    pressChar('a');
    EXPECT_STREQ(ch(1).tag, "ABCN-001");
    EXPECT_EQ(con.text(12, 8, 8), "ABCN-001");
}

// "@", "$", "?" and "<" have no tag code: each is refused with the chirp,
// so the tag shown is the tag the image keeps.
TEST_F(ListTest, TagRefusesWhatTheRadioCannotHold) {
    at(1, 3);
    size_t before = con.beepTones().size();
    // Together with the opening 'A', four letters are taken and four keys refused, each refusal
    // sounding 1000, then 1250. The letters cover "CHAN" and leave "-001".
    con.keys("@B$C?D<");
    con.key(keys::Enter);
    pressChar('A');
    std::vector<int> tones(con.beepTones().begin() + long(before), con.beepTones().end());
    EXPECT_EQ(tones, (std::vector<int>{1000, 1250, 1000, 1250, 1000, 1250, 1000, 1250}));
    EXPECT_STREQ(ch(1).tag, "ABCD-001");
    EXPECT_EQ(con.text(12, 8, 8), "ABCD-001");
    unsigned char record[32] = {};
    // One channel's record is enough here: what format() writes, extract() must read back as the
    // same tag.
    ch(1).format(record, ws.hardware);
    Channel back;
    back.extract(record, ws.hardware);
    EXPECT_STREQ(back.tag, ch(1).tag);
}

TEST_F(ListTest, KeysWithoutACharacterEditNothing) {
    at(1, 3);
    // No input is queued, since neither key may open a field.
    int beeps = con.beeps();
    press(keys::F5);
    press(keys::Del);
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_EQ(con.beeps(), beeps);
}

} // namespace
