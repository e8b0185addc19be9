// The serial port on a pseudo-terminal: line set-up, every byte value
// through the device's error marking, exclusivity, time limits, settings
// given back, and a far end that goes away.
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using platform::SerialPort;

namespace {

class Pty : public ::testing::Test {
protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = ptsname(master);
        // Hold the slave open so the master never sees a hang-up between
        // opens (the simulator does the same).
        hold = open(slave.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(hold, 0);
    }
    void TearDown() override {
        if (hold >= 0) close(hold);
        if (master >= 0) close(master);
    }
    std::vector<uint8_t> readMaster(size_t n, int ms = 1000) {
        std::vector<uint8_t> got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                uint8_t buf[256];
                ssize_t k = read(master, buf, sizeof buf);
                if (k > 0) got.insert(got.end(), buf, buf + k);
            }
        }
        return got;
    }
    int master = -1, hold = -1;
    std::string slave;
};

TEST(SerialOpen, MissingAndNonSerialDevicesAreRefusedWithAReason) {
    SerialPort port;
    EXPECT_EQ(port.open("/nonexistent/ttyS9"), 0);
    EXPECT_EQ(port.problem(), "not found");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.open("/dev/null"), 0);
    EXPECT_EQ(port.problem(), "not a serial device");
}

TEST_F(Pty, LineIsRaw9600EightBitsTwoStopBitsWithoutFlowControl) {
    SerialPort port;
    ASSERT_EQ(port.open(slave), 1) << port.problem();
    termios t{};
    ASSERT_EQ(tcgetattr(hold, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
}

TEST_F(Pty, EveryByteValueTravelsBothWaysUnchanged) {
    SerialPort port;
    ASSERT_EQ(port.open(slave), 1) << port.problem();
    std::vector<uint8_t> all;
    for (int v = 0; v < 256; ++v) all.push_back(uint8_t(v));
    all.push_back(0xFF);   // runs of 0xFF, and 0xFF 0x00 as real data
    all.push_back(0xFF);
    all.push_back(0x00);
    ASSERT_EQ(write(master, all.data(), all.size()), ssize_t(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
        int b = -1, err = -1;
        ASSERT_EQ(port.read(&b, &err, 500), 0) << "byte " << i;
        EXPECT_EQ(b, all[i]) << "byte " << i;
        EXPECT_EQ(err, 0);
    }
    for (uint8_t v : all) ASSERT_EQ(port.write(v), 1);
    EXPECT_EQ(readMaster(all.size()), all);
}

TEST_F(Pty, ReadGivesUpAtItsTimeLimit) {
    SerialPort port;
    ASSERT_EQ(port.open(slave), 1);
    int b = 7, err = 7;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port.read(&b, &err, 80), 2);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 75);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(err, 0);
}

TEST_F(Pty, BytesThatArrivedBeforeTheOpenAreDiscarded) {
    ASSERT_EQ(write(master, "\x50", 1), 1);
    usleep(20000);
    SerialPort port;
    ASSERT_EQ(port.open(slave), 1);
    int b, err;
    EXPECT_EQ(port.read(&b, &err, 50), 2);
}

TEST_F(Pty, SecondOpenIsRefusedAsBusyUntilTheFirstCloses) {
    SerialPort first, second;
    ASSERT_EQ(first.open(slave), 1);
    EXPECT_EQ(second.open(slave), 0);
    // The holder is named from the kernel's table of locks: here, this
    // very process.
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    EXPECT_EQ(second.problem(), "in use by another program\n(by " + comm + ", process " + std::to_string(getpid()) + ")");
    first.close();
    EXPECT_EQ(second.open(slave), 1) << second.problem();
}

TEST_F(Pty, TheHoldersNameReachesTheMessageEscaped) {
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    ASSERT_EQ(prctl(PR_SET_NAME, "a\x1B" "c\x1B[2Jb", 0, 0, 0), 0);
    SerialPort first, second;
    ASSERT_EQ(first.open(slave), 1);
    EXPECT_EQ(second.open(slave), 0);
    EXPECT_EQ(second.problem(),
              "in use by another program\n(by a\\x1Bc\\x1B[2Jb, process " + std::to_string(getpid()) + ")");
    prctl(PR_SET_NAME, comm.c_str(), 0, 0, 0);
}

TEST_F(Pty, CloseGivesBackThePreviousSettings) {
    termios before{};
    ASSERT_EQ(tcgetattr(hold, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(hold, TCSANOW, &before), 0);
    {
        SerialPort port;
        ASSERT_EQ(port.open(slave), 1);
    }
    termios after{};
    ASSERT_EQ(tcgetattr(hold, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(Pty, FarEndGoingAwayFailsEveryCallAtOnce) {
    SerialPort port;
    ASSERT_EQ(port.open(slave), 1);
    close(master);
    master = -1;
    int b, err;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port.read(&b, &err, 2000), -1);
    EXPECT_EQ(err, SerialPort::ERR_TIMEOUT);
    EXPECT_TRUE(port.lost());
    EXPECT_EQ(port.write(0x70), 0);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 1000);
}

// Runs f in a child process without the administrator's capability (which
// opens a device in exclusive mode regardless) and gives back what f
// returned; a child killed by a signal gives "killed".
std::string inChildWithoutAdmin(const std::function<std::string()>& f) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        if (syscall(SYS_capget, &head, caps) == 0) {
            caps[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
            syscall(SYS_capset, &head, caps);
        }
        std::string r = f();
        ssize_t w = write(fds[1], r.data(), r.size());
        (void)w;
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? "killed" : got;
}

// A program killed while it has the port (kill -9: no chance to give
// back the exclusive mode) leaves the device in that mode for as long as
// another descriptor holds it, here the far end's. The next program is
// not told the port is in use when no one holds its lock.
TEST_F(Pty, ExclusiveModeLeftByAKilledProgramIsToldAsSuch) {
    EXPECT_EQ(inChildWithoutAdmin([&] {
                  static SerialPort killed;   // never closed
                  if (killed.open(slave) != 1) return killed.problem();
                  kill(getpid(), SIGKILL);
                  return std::string("alive");
              }),
              "killed");
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    EXPECT_EQ(inChildWithoutAdmin([&] {
                  SerialPort next;
                  return next.open(slave) == 1 ? std::string("opened") : next.problem();
              }),
              "in exclusive mode, but no program holds its lock\n(kept so while " + comm + ", process " +
                  std::to_string(getpid()) + ", has it open)");
    // A program that may open it anyway gives the mode back when it closes.
    SerialPort admin;
    if (admin.open(slave) != 1) GTEST_SKIP() << "the exclusive mode can only be ended by an administrator";
    admin.close();
    EXPECT_EQ(inChildWithoutAdmin([&] {
                  SerialPort next;
                  return next.open(slave) == 1 ? std::string("opened") : next.problem();
              }),
              "opened");
}

// A program holding the lock is named even when the exclusive mode is
// what refuses the open.
TEST_F(Pty, TheLockHolderIsNamedWhenExclusiveModeRefusesTheOpen) {
    SerialPort first;
    ASSERT_EQ(first.open(slave), 1);
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    EXPECT_EQ(inChildWithoutAdmin([&] {
                  SerialPort second;
                  return second.open(slave) == 1 ? std::string("opened") : second.problem();
              }),
              "in use by another program\n(by " + comm + ", process " + std::to_string(getpid()) + ")");
}

} // namespace
