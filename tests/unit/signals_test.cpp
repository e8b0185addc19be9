// The restore list and the serial port: a process that dies of a signal
// while a port is open leaves the device with the settings it had before
// the port was opened. A child process opens the ports and is ended; the
// test compares the devices' settings before and after.
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

using platform::SerialPort;

namespace {

struct PtyDevice {
    PtyDevice() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        path = ptsname(master);
        // Held open, as a simulator or a getty would: the settings outlive
        // the program's own descriptor.
        hold = open(path.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PtyDevice() {
        if (hold >= 0) close(hold);
        if (master >= 0) close(master);
    }
    termios settings() const {
        termios t{};
        tcgetattr(hold, &t);
        return t;
    }
    int master = -1, hold = -1;
    std::string path;
};

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe(const termios& t) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "iflag %x oflag %x cflag %x lflag %x speed %u min %d", unsigned(t.c_iflag),
                  unsigned(t.c_oflag), unsigned(t.c_cflag), unsigned(t.c_lflag), unsigned(cfgetospeed(&t)),
                  int(t.c_cc[VMIN]));
    return buf;
}

enum class Ending { Sent, WriteFault, Abort };

struct Case {
    const char* name;
    int sig;
    Ending how;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Runs body in a child that reports "ready" on a pipe once its ports are
// open, then ends it as the case says. Returns the wait status.
template <typename Body>
int runChild(const Case& c, Body body) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        if (!body()) _exit(2);
        char k = 1;
        if (write(ready[1], &k, 1) != 1) _exit(3);
        if (c.how == Ending::WriteFault) {
            // A store to a page that may not be written: a real fault, which
            // the sanitizers (unlike a null store) leave to the signal.
            void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 0;
            _exit(4);
        }
        if (c.how == Ending::Abort) std::abort();
        for (;;) pause();
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char k = 0;
    bool up = poll(&p, 1, 10000) == 1 && read(ready[0], &k, 1) == 1;
    close(ready[0]);
    if (up && c.how == Ending::Sent) kill(pid, c.sig);
    if (!up) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return up ? status : -1;
}

class EndingSignal : public ::testing::TestWithParam<Case> {};

TEST_P(EndingSignal, PutsBackEveryOpenPortsSettings) {
    const Case& c = GetParam();
    PtyDevice first, second;
    ASSERT_GE(first.hold, 0);
    ASSERT_GE(second.hold, 0);
    // Two ports with different settings of their own: each gets its own back.
    termios other = second.settings();
    cfsetispeed(&other, B19200);
    cfsetospeed(&other, B19200);
    other.c_lflag &= ~tcflag_t(ECHO);
    ASSERT_EQ(tcsetattr(second.hold, TCSANOW, &other), 0);
    const termios before1 = first.settings(), before2 = second.settings();

    int status = runChild(c, [&] {
        static SerialPort a, b;   // never destroyed: only the signal restores
        return a.open(first.path) == 1 && b.open(second.path) == 1;
    });
    ASSERT_NE(status, -1) << "the child did not open the ports";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.sig) << "ended by another signal";
    EXPECT_TRUE(sameSettings(first.settings(), before1))
        << describe(before1) << " -> " << describe(first.settings());
    EXPECT_TRUE(sameSettings(second.settings(), before2))
        << describe(before2) << " -> " << describe(second.settings());
    // The port is free again for the next program.
    SerialPort again;
    EXPECT_EQ(again.open(first.path), 1) << again.problem();
}

// SIGINT ends a program that does not hold the terminal (no break key to
// take it), restoring the ports like the others.
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(Case{"TERM", SIGTERM, Ending::Sent}, Case{"HUP", SIGHUP, Ending::Sent},
                                           Case{"INT", SIGINT, Ending::Sent}, Case{"QUIT", SIGQUIT, Ending::Sent},
                                           Case{"USR1", SIGUSR1, Ending::Sent}, Case{"ALRM", SIGALRM, Ending::Sent},
                                           Case{"XFSZ", SIGXFSZ, Ending::Sent}, Case{"SEGV", SIGSEGV, Ending::Sent},
                                           Case{"RTMIN", SIGRTMIN, Ending::Sent},
                                           Case{"RTMAX", SIGRTMAX, Ending::Sent},
                                           Case{"WriteFault", SIGSEGV, Ending::WriteFault},
                                           Case{"Abort", SIGABRT, Ending::Abort}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A port that was closed is off the list: a signal afterwards leaves alone
// whatever device its descriptor number now belongs to.
TEST(EndingSignalAfterClose, LeavesAClosedPortsDescriptorAlone) {
    PtyDevice first, second;
    ASSERT_GE(first.hold, 0);
    ASSERT_GE(second.hold, 0);
    termios chosen{};
    int status = runChild(Case{"TERM", SIGTERM, Ending::Sent}, [&] {
        SerialPort a;
        if (a.open(first.path) != 1) return false;
        int was = a.fd();
        a.close();
        // The next open takes the freed number; its settings are its own.
        int fd = open(second.path.c_str(), O_RDWR | O_NOCTTY);
        if (fd != was) return false;
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        cfsetospeed(&t, B4800);
        cfsetispeed(&t, B4800);
        return tcsetattr(fd, TCSANOW, &t) == 0;
    });
    ASSERT_NE(status, -1) << "the child could not set up";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    chosen = second.settings();
    EXPECT_EQ(cfgetospeed(&chosen), speed_t(B4800)) << describe(chosen);
    EXPECT_FALSE(chosen.c_lflag & ICANON) << describe(chosen);
}

} // namespace
