// SIGHUP and SIGTERM while the terminal is held and a rescue hook is set:
// the handler only records the signal and wakes the main loop; the hook
// runs when the loop next asks for input, before the terminal is given
// back; the program then ends as the signal would. A second SIGTERM ends
// at once, a repeated SIGHUP does not, and a main loop that never comes
// back is ended by the watchdog, the terminal given back all the same.
//
// Each case runs in a child whose "terminal" is a pipe: the bytes that
// leave the display, the hook's mark and the line for standard error all
// arrive on it in the order they were written.
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace signals = platform::signals;

namespace {

const char leave[] = "<leave>";
int outFd = -1;

void markingHook(int sig) {
    std::string mark = "<hook " + std::to_string(sig) + ">";
    (void)!write(outFd, mark.data(), mark.size());
    signals::endAs(sig, "saved");
}

// What the child does once it is set up and has said so.
enum class Loop {
    Serves,          // waits on the wake-up pipe and serves the rescue
    WakesOnly,       // says when it is woken, and never serves
    ServesOnWord,    // says when it is woken, serves when told
    Never,           // never comes back to the loop
    LosesTerminal,   // finds the terminal gone when told
};

struct Child {
    pid_t pid = -1;
    int out = -1;      // the child's terminal and standard error
    int talk = -1;     // the child says "r" (ready) and "w" (woken)
    int word = -1;     // the test says "go"
    int status = 0;
    std::string output;

    // hook: whether one is set; held: whether the terminal is.
    bool start(Loop loop, bool hook = true, bool held = true) {
        int o[2], t[2], w[2];
        if (pipe(o) != 0 || pipe(t) != 0 || pipe(w) != 0) return false;
        pid = fork();
        if (pid == 0) {
            rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
            close(o[0]);
            close(t[0]);
            close(w[1]);
            outFd = o[1];
            dup2(o[1], STDERR_FILENO);
            signals::install();
            termios modes{};
            signals::setRestore(o[1], modes, o[1], leave, sizeof leave - 1);
            if (!held) signals::clearRestore();
            if (hook) signals::setRescueHook(markingHook);
            (void)!write(t[1], "r", 1);
            for (;;) {
                if (loop == Loop::Never) {
                    pause();
                    continue;
                }
                if (loop == Loop::LosesTerminal) {
                    char c;
                    while (read(w[0], &c, 1) != 1) {
                    }
                    signals::hangUp();
                    signals::serviceRescue();
                }
                pollfd p{signals::wakeFd(), POLLIN, 0};
                if (poll(&p, 1, -1) <= 0) continue;
                signals::drainWake();
                if (loop == Loop::Serves) {
                    signals::serviceRescue();
                    continue;
                }
                (void)!write(t[1], "w", 1);
                if (loop == Loop::ServesOnWord) {
                    char c;
                    while (read(w[0], &c, 1) != 1) {
                    }
                    signals::serviceRescue();
                }
            }
        }
        close(o[1]);
        close(t[1]);
        close(w[0]);
        out = o[0];
        talk = t[0];
        word = w[1];
        return pid > 0 && hears('r');
    }
    bool hears(char what) {
        pollfd p{talk, POLLIN, 0};
        char c = 0;
        return poll(&p, 1, 10000) == 1 && read(talk, &c, 1) == 1 && c == what;
    }
    void tell() { (void)!write(word, "g", 1); }
    // Waits for the end (up to ten seconds) and reads what it wrote.
    bool ended() {
        for (int i = 0; i < 1000; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                char buf[512];
                ssize_t n;
                while ((n = read(out, buf, sizeof buf)) > 0) output.append(buf, size_t(n));
                return true;
            }
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    int endedBy() const { return WIFSIGNALED(status) ? WTERMSIG(status) : -1; }
    ~Child() {
        for (int fd : {out, talk, word})
            if (fd >= 0) close(fd);
    }
};

std::string hookMark(int sig) { return "<hook " + std::to_string(sig) + ">"; }

TEST(RescueSignal, TheHookRunsInTheLoopThenTheTerminalIsGivenBack) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        Child c;
        ASSERT_TRUE(c.start(Loop::Serves));
        kill(c.pid, sig);
        ASSERT_TRUE(c.ended());
        EXPECT_EQ(c.endedBy(), sig);
        EXPECT_EQ(c.output, hookMark(sig) + leave + "saved\n");
    }
}

TEST(RescueSignal, EndsAtOnceWithoutAHookOrATerminal) {
    struct Case {
        const char* what;
        bool hook, held;
    } cases[] = {{"no hook", false, true}, {"terminal not held", true, false}};
    for (const Case& k : cases)
        for (int sig : {SIGHUP, SIGTERM}) {
            SCOPED_TRACE(std::string(k.what) + ", " + strsignal(sig));
            Child c;
            ASSERT_TRUE(c.start(Loop::Serves, k.hook, k.held));
            kill(c.pid, sig);
            ASSERT_TRUE(c.ended());
            EXPECT_EQ(c.endedBy(), sig);
            EXPECT_EQ(c.output, k.held ? leave : "");
        }
}

// The second SIGTERM comes while the first waits for the loop.
TEST(RescueSignal, ASecondTermEndsAtOnce) {
    Child c;
    ASSERT_TRUE(c.start(Loop::WakesOnly));
    kill(c.pid, SIGTERM);
    ASSERT_TRUE(c.hears('w'));
    kill(c.pid, SIGTERM);
    ASSERT_TRUE(c.ended());
    EXPECT_EQ(c.endedBy(), SIGTERM);
    EXPECT_EQ(c.output, leave) << "neither the hook nor the watchdog";
}

// One hang-up reported twice (the terminal program, then the shell), or a
// termination after it, leaves the rescue to go on.
TEST(RescueSignal, ARepeatedHangUpLeavesTheRescueToGoOn) {
    for (int second : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(second));
        Child c;
        ASSERT_TRUE(c.start(Loop::ServesOnWord));
        kill(c.pid, SIGHUP);
        ASSERT_TRUE(c.hears('w'));
        kill(c.pid, second);   // handled before the word is read
        c.tell();
        ASSERT_TRUE(c.ended());
        EXPECT_EQ(c.endedBy(), SIGHUP);
        EXPECT_EQ(c.output, hookMark(SIGHUP) + leave + "saved\n");
    }
}

// The terminal's input found gone is a hang-up, unless a signal is being
// handled already.
TEST(RescueSignal, TheTerminalGoneIsAHangUp) {
    for (int before : {0, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(before ? strsignal(before) : "nothing before");
        Child c;
        ASSERT_TRUE(c.start(Loop::LosesTerminal));
        if (before) kill(c.pid, before);
        c.tell();
        ASSERT_TRUE(c.ended());
        int sig = before ? before : SIGHUP;
        EXPECT_EQ(c.endedBy(), sig);
        EXPECT_EQ(c.output, hookMark(sig) + leave + "saved\n");
    }
}

// A main loop that never comes back: the watchdog ends the program as the
// signal would, the terminal given back and the loss said.
TEST(RescueSignal, TheWatchdogEndsALoopThatNeverComesBack) {
    Child c;
    ASSERT_TRUE(c.start(Loop::Never));
    kill(c.pid, SIGHUP);
    ASSERT_TRUE(c.ended());
    EXPECT_EQ(c.endedBy(), SIGHUP);
    EXPECT_EQ(c.output, std::string(leave) + "qm57: ended before any unsaved edits could be written\n");
}

} // namespace
