#include "platform/keytable.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "support/pty_terminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

using platform::Terminal;
using platform::video;
namespace keys = platform::keys;

namespace {

class TerminalOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        std::string why;
        ASSERT_EQ(term.open(pty.slave(), pty.slave(), &why), 0) << why;
        video().clear(0x07);
        video().setCursor(25, 0);
        video().open();
        term.present();
        first = pty.take();
    }
    void TearDown() override {
        video().close();
        term.close();
        video().clear(0x07);
    }
    // Waits for typed input to arrive and be decoded.
    void settle() {
        for (int i = 0; i < 10; ++i) term.idle(30);
    }
    PtyTerminal pty{80, 25};
    Terminal term;
    std::string first;
};

} // namespace

TEST_F(TerminalOnPty, FirstFrameIsCompleteAndSmall) {
    EXPECT_NE(first.find("\x1b[?1049h"), std::string::npos);   // the alternate screen
    EXPECT_NE(first.find("\x1b[?1006h"), std::string::npos);   // SGR mouse reports
    EXPECT_LT(first.size(), 12000u);
}

TEST_F(TerminalOnPty, SendsOnlyWhatChanged) {
    term.present();
    EXPECT_EQ(pty.take(20), "");                  // nothing changed: nothing sent
    video().put(10, 40, 0xC9, 0x1E);              // a double-line corner, yellow on blue
    term.present();
    std::string one = pty.take();
    EXPECT_LT(one.size(), 64u) << one;
    EXPECT_NE(one.find("\xe2\x95\x94"), std::string::npos);   // U+2554
    EXPECT_NE(one.find("93"), std::string::npos);             // bright yellow
    EXPECT_NE(one.find("44"), std::string::npos);             // blue background
}

TEST_F(TerminalOnPty, FullRepaintOfABusyPageStaysSmall) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) video().put(r, c, uint8_t(0x20 + (r * 80 + c) % 200), uint8_t(r * 16 + c % 16));
    term.present();
    EXPECT_LT(pty.take().size(), 40000u);
}

TEST_F(TerminalOnPty, CursorFollowsThePage) {
    video().setCursor(5, 12);
    term.present();
    std::string out = pty.take();
    EXPECT_NE(out.find("\x1b[6;13H"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << out;
    video().setCursor(25, 0);   // row 25 hides it
    term.present();
    EXPECT_NE(pty.take().find("\x1b[?25l"), std::string::npos);
}

TEST_F(TerminalOnPty, TooSmallAsksForMoreUntilResized) {
    pty.resize(60, 20);
    term.present();
    std::string out = pty.take();
    EXPECT_NE(out.find("needs at least 80x25"), std::string::npos) << out;
    pty.type("a");                                // keys typed blind are not taken
    settle();
    uint16_t k;
    EXPECT_FALSE(term.keyPeek(k));
    video().put(0, 0, 'Q', 0x07);
    pty.resize(100, 30);
    term.present();
    out = pty.take();
    EXPECT_NE(out.find('Q'), std::string::npos);
    EXPECT_EQ(out.find("needs at least"), std::string::npos);
}

TEST_F(TerminalOnPty, TypedKeysBreakAndMouse) {
    pty.type("\x1b[1;5Hx\x03\x1b[<0;10;5M\x1b[<0;10;5m");
    settle();
    uint16_t k = 0;
    ASSERT_TRUE(term.keyPeek(k));
    EXPECT_EQ(term.shiftState(), platform::SHIFT_CTRL);
    EXPECT_EQ(term.keyRead(), keys::CtrlHome);
    EXPECT_EQ(term.keyRead(), 0x2D78);
    EXPECT_EQ(term.keyRead(), 0);
    EXPECT_TRUE(term.takeBreak());
    EXPECT_FALSE(term.takeBreak());
    // A click made of a move, a press and a release is read as three states.
    int x, y, b;
    term.mouseRead(x, y, b);
    EXPECT_EQ((x / 8) * 100 + (y / 8) * 10 + b, 9 * 100 + 4 * 10 + 0);
    term.mouseRead(x, y, b);
    EXPECT_EQ(b, 1);
    term.mouseRead(x, y, b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 72);
    EXPECT_EQ(y, 32);
}

// A wait for a key alone (a help box waiting for Esc) while a mouse move
// and a break are left waiting still sleeps till the next clock tick each
// time, instead of returning at once for ever; what waits stays there.
TEST_F(TerminalOnPty, InputLeftWaitingDoesNotEndEveryWait) {
    pty.type("\x1b[<35;20;10M\x03");
    settle();
    uint32_t t0 = term.ticks();
    for (int i = 0; i < 10; ++i) term.idle(-1);
    EXPECT_GE(term.ticks() - t0, 9u);
    EXPECT_TRUE(term.takeBreak());
    int x, y, b;
    term.mouseRead(x, y, b);
    EXPECT_EQ(x, 19 * 8);
    EXPECT_EQ(y, 9 * 8);
}

// Wiping the keys a password took leaves the keys typed after it.
TEST_F(TerminalOnPty, WipingTakenKeysKeepsTheKeysTypedAhead) {
    pty.type("ab\x1b[1;5H");
    settle();
    EXPECT_EQ(term.keyRead(), 0x1E61);
    term.wipeTakenKeys();
    EXPECT_EQ(term.keyRead(), 0x3062);
    EXPECT_EQ(term.keyRead(), keys::CtrlHome);
    EXPECT_EQ(term.keyRead(), 0);
}

TEST_F(TerminalOnPty, LoneEscArrivesAfterItsDelay) {
    pty.type("\x1b");
    settle();
    EXPECT_EQ(term.keyRead(), keys::Esc);
}

TEST_F(TerminalOnPty, ClosingThePageGivesTheScreenBack) {
    video().close();
    term.present();
    std::string out = pty.take();
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?1006l"), std::string::npos);
    // Opened again after the window shrank: the display notices.
    pty.resize(70, 20);
    term.present();   // waiting on the console (a password prompt) in between
    video().open();
    term.present();
    out = pty.take();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(out.find("needs at least 80x25"), std::string::npos) << out;
}

TEST(TerminalOpen, RefusesWhatIsNotATerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Terminal term;
    std::string why;
    EXPECT_EQ(term.open(fds[0], fds[1], &why), -1);
    EXPECT_NE(why.find("needs a terminal"), std::string::npos);
    EXPECT_FALSE(term.isOpen());
    close(fds[0]);
    close(fds[1]);
}

TEST(TerminalOpen, RefusesAnUnknownTerminalType) {
    PtyTerminal pty(80, 25, "no-such-terminal-type");
    Terminal term;
    std::string why;
    EXPECT_EQ(term.open(pty.slave(), pty.slave(), &why), -1);
    EXPECT_NE(why.find("no-such-terminal-type"), std::string::npos) << why;
}

// A long command that never waits for input still shows its progress:
// reading the clock presents the page when RefreshMs have passed.
TEST_F(TerminalOnPty, LongCommandStillShowsProgress) {
    video().put(2, 2, 'P', 0x07);
    uint64_t start = term.monoMs();
    while (term.monoMs() - start < uint64_t(Terminal::RefreshMs) + 20) {
    }
    EXPECT_NE(pty.take().find('P'), std::string::npos);
}

TEST_F(TerminalOnPty, BellIsRateLimitedAndFollowsTheSoundSetting) {
    for (int i = 0; i < 5; ++i) term.beep(1000, 10);   // one chirp: one bell
    std::string out = pty.take();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 1) << out;
    platform::setSoundEnabled(false);
    usleep((platform::Bell::BellGapMs + 20) * 1000);
    term.beep(1000, 10);
    platform::setSoundEnabled(true);
    out = pty.take();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 0) << out;
}

TEST(TerminalColours, EightColourTerminalShowsBrightAsBold) {
    PtyTerminal pty(80, 25, "xterm");
    Terminal term;
    std::string why;
    ASSERT_EQ(term.open(pty.slave(), pty.slave(), &why), 0) << why;
    video().clear(0x07);
    video().open();
    term.present();
    pty.take();
    video().put(1, 1, 'B', 0x1E);   // yellow (bright brown) on blue
    term.present();
    std::string out = pty.take();
    EXPECT_TRUE(out.find("\x1b[1m") != std::string::npos || out.find(";1m") != std::string::npos) << out;  // bold
    EXPECT_NE(out.find("33"), std::string::npos) << out;         // brown/yellow
    EXPECT_EQ(out.find("93"), std::string::npos) << out;         // no bright colour code
    video().close();
    term.present();
    term.close();
}
