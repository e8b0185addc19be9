// The terminal backend stopped and continued: a child process shows a page
// on a pseudo-terminal and is stopped with SIGTSTP; the terminal must be
// given back (modes, normal screen, mouse reporting off) while it is
// stopped, and taken again with every cell repainted once it continues.
#include "platform/terminal.h"
#include "platform/video.h"
#include "support/pty_terminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using platform::Terminal;
using platform::video;

namespace {

// A page with a mark at both ends of every row (short of the bottom-right
// cell, which a terminal draws in pieces).
void drawRows() {
    video().clear(0x07);
    video().setCursor(25, 0);
    for (int r = 0; r < 25; ++r) {
        char mark[8];
        std::snprintf(mark, sizeof mark, "L%02d", r);
        for (int i = 0; i < 3; ++i) video().put(r, i, uint8_t(mark[i]), 0x1F);
        mark[0] = 'R';
        for (int i = 0; i < 3; ++i) video().put(r, 76 + i, uint8_t(mark[i]), 0x1F);
    }
}

bool everyRowShown(const std::string& out, std::string* missing) {
    for (int r = 0; r < 25; ++r)
        for (char side : {'L', 'R'}) {
            char mark[8];
            std::snprintf(mark, sizeof mark, "%c%02d", side, r);
            if (out.find(mark) == std::string::npos) {
                *missing = mark;
                return false;
            }
        }
    return true;
}

bool rawInput(const termios& t) { return !(t.c_lflag & (ICANON | ECHO | ISIG)); }

} // namespace

TEST(TerminalStop, GivesTheTerminalBackAndTakesItAgainWithAFullRepaint) {
    PtyTerminal pty{80, 25};
    ASSERT_TRUE(pty.ok());
    termios found{};
    ASSERT_EQ(tcgetattr(pty.slave(), &found), 0);
    ASSERT_FALSE(rawInput(found));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A group of its own under this process: a stop really stops it.
        setpgid(0, 0);
        close(ready[0]);
        Terminal term;
        std::string why;
        if (term.open(pty.slave(), pty.slave(), &why) != 0) _exit(2);
        drawRows();
        video().open();
        term.present();
        char k = 1;
        if (write(ready[1], &k, 1) != 1) _exit(3);
        for (;;) term.idle(50);
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char k = 0;
    bool up = poll(&p, 1, 10000) == 1 && read(ready[0], &k, 1) == 1;
    close(ready[0]);
    if (!up) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the child did not show its page";
    }
    std::string shown = pty.take();
    ASSERT_NE(shown.find("\x1b[?1049h"), std::string::npos);

    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    std::string left = pty.take();
    EXPECT_NE(left.find("\x1b[?1049l"), std::string::npos) << "still on the alternate screen";
    EXPECT_NE(left.find("\x1b[?1006l"), std::string::npos) << "SGR mouse reporting still on";
    EXPECT_NE(left.find("\x1b[?1003l"), std::string::npos) << "motion reporting still on";
    EXPECT_NE(left.find("\x1b[?1000l"), std::string::npos) << "button reporting still on";
    termios stopped{};
    ASSERT_EQ(tcgetattr(pty.slave(), &stopped), 0);
    EXPECT_EQ(stopped.c_lflag, found.c_lflag);
    EXPECT_EQ(stopped.c_iflag, found.c_iflag);

    kill(child, SIGCONT);
    std::string back, missing;
    for (int i = 0; i < 40 && !everyRowShown(back, &missing); ++i) back += pty.take(50);
    EXPECT_TRUE(everyRowShown(back, &missing)) << "not repainted: " << missing;
    EXPECT_NE(back.find("\x1b[?1049h"), std::string::npos) << "alternate screen not taken again";
    EXPECT_NE(back.find("\x1b[?1006h"), std::string::npos) << "mouse reporting not on again";
    termios again{};
    ASSERT_EQ(tcgetattr(pty.slave(), &again), 0);
    EXPECT_TRUE(rawInput(again)) << "raw input not taken again";

    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    termios ended{};
    ASSERT_EQ(tcgetattr(pty.slave(), &ended), 0);
    EXPECT_EQ(ended.c_lflag, found.c_lflag);
    EXPECT_EQ(ended.c_iflag, found.c_iflag);
}
