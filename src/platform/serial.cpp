#include "platform/serial.h"

#include "platform/cp437.h"

#include "platform/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The name of process pid from /proc, "" when it cannot be told. The name
// is the other program's to choose: its control bytes come escaped, to
// stay off the terminal.
std::string processName(long pid) {
    std::string name;
    if (FILE* comm = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "re")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, comm)) name = buf;
        std::fclose(comm);
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    }
    return printable(name);
}

// Who holds the lock on the device node st describes, from the kernel's
// table of locks: a line of its own, "\n(by NAME, process PID)", or ""
// when no one does or it cannot be told.
std::string lockHolder(const struct stat& st) {
    char want[64];
    std::snprintf(want, sizeof want, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  (unsigned long long)st.st_ino);
    FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return "";
    char line[256];
    long pid = -1;
    while (pid < 0 && std::fgets(line, sizeof line, locks)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:19:5 0 EOF"
        char kind[16], mode[16], access[16], where[64];
        long p;
        if (std::sscanf(line, "%*s %15s %15s %15s %ld %63s", kind, mode, access, &p, where) == 5 &&
            std::strcmp(kind, "FLOCK") == 0 && std::strcmp(where, want) == 0)
            pid = p;
    }
    std::fclose(locks);
    if (pid <= 0) return "";
    std::string name = processName(pid);
    return "\n(by " + (name.empty() ? std::string("a program") : name) + ", process " + std::to_string(pid) + ")";
}

// Another process that has the character device rdev open, as "NAME,
// process PID", or "" when none can be seen (only the user's own
// processes can be looked into).
std::string openedBy(dev_t rdev) {
    DIR* procs = ::opendir("/proc");
    if (!procs) return "";
    std::string found;
    while (found.empty()) {
        const dirent* p = ::readdir(procs);
        if (!p) break;
        char* end = nullptr;
        long pid = std::strtol(p->d_name, &end, 10);
        if (pid <= 0 || *end || pid == long(::getpid())) continue;
        const std::string fds = std::string("/proc/") + p->d_name + "/fd/";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir) continue;
        while (const dirent* f = ::readdir(dir)) {
            struct stat st{};
            if (f->d_name[0] != '.' && ::stat((fds + f->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == rdev) {
                std::string name = processName(pid);
                found = (name.empty() ? std::string("a program") : name) + ", process " + std::to_string(pid);
                break;
            }
        }
        ::closedir(dir);
    }
    ::closedir(procs);
    return found;
}

// Why the device at path refused to open as busy. A program holding its
// lock is named. Without one, the device is in exclusive mode that nobody
// gave back (a program that set it was killed, say) while something still
// holds the device open: the mode lasts until the last descriptor closes,
// so whoever holds one is named.
std::string busyProblem(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return "in use by another program";
    if (std::string holder = lockHolder(st); !holder.empty()) return "in use by another program" + holder;
    std::string who = S_ISCHR(st.st_mode) ? openedBy(st.st_rdev) : "";
    return std::string("in exclusive mode, but no program holds its lock\n") +
           (who.empty() ? "(kept so until every program has closed it)" : "(kept so while " + who + ", has it open)");
}

// The sentence a user can act on for a device that would not open.
std::string openProblem(int err, const std::string& path) {
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "not found";
    case EBUSY:
    case EWOULDBLOCK:
        return "in use by another program";
    case EACCES:
    case EPERM: {
        // The usual cure is membership of the device's group.
        std::string why = "permission denied";
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0)
            if (const group* g = ::getgrgid(st.st_gid); g && st.st_gid != 0)
                why += std::string(": join group ") + g->gr_name;
        return why;
    }
    default:
        return std::strerror(err);
    }
}

bool hangupErrno(int err) { return err == EIO || err == ENODEV || err == ENXIO || err == EBADF; }

} // namespace

SerialPort::SerialPort() : saved_(std::make_unique<termios>()) {}

SerialPort::~SerialPort() { close(); }

int SerialPort::open(const std::string& path) {
    close();
    path_ = path;
    problem_.clear();
    lost_ = false;
    head_ = count_ = markState_ = 0;

    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A device in another's exclusive mode refuses to open at all.
        int err = errno;
        problem_ = err == EBUSY ? busyProblem(path) : openProblem(err, path);
        return 0;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        problem_ = "not a serial device";
        return 0;
    }
    // Another copy of the program (or anything else that locks) has it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        problem_ = openProblem(err, path);
        struct stat st{};
        if (err == EWOULDBLOCK && ::fstat(fd, &st) == 0) problem_ += lockHolder(st);
        ::close(fd);
        return 0;
    }
    if (::tcgetattr(fd, saved_.get()) != 0) {
        problem_ = std::strerror(errno);
        ::close(fd);
        return 0;
    }
    fd_ = fd;
    locked_ = true;
    exclusive_ = ::ioctl(fd, TIOCEXCL) == 0;
    // Every byte sent waits for its echo: a USB adapter that holds received
    // bytes back for its latency timer (16 ms on some) would slow a download
    // many times over. Asked for low latency where the driver knows it.
    serial_struct ss{};
    lowLatencySet_ = false;
    if (::ioctl(fd, TIOCGSERIAL, &ss) == 0 && !(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        lowLatencySet_ = ::ioctl(fd, TIOCSSERIAL, &ss) == 0;
    }
    // From here on, whatever ends the program gives the device back.
    signals::install();
    registered_ = signals::addPort(fd, *saved_, lowLatencySet_);

    termios t = *saved_;
    ::cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
    // Framing and parity errors come marked in the byte stream; a break
    // reads as a framing error.
    t.c_iflag &= ~(IGNPAR | IGNBRK | BRKINT | IXON | IXOFF | IXANY | ISTRIP);
    t.c_iflag |= INPCK | PARMRK;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        problem_ = std::string("cannot be set up: ") + std::strerror(errno);
        close();
        return 0;
    }
    // DTR and RTS power the lead. A pseudo-terminal has no modem lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIS, &lines);
    // What arrived before the port was ours belongs to nobody.
    ::tcflush(fd, TCIFLUSH);
    serial_icounter_struct ic{};
    countersKnown_ = ::ioctl(fd, TIOCGICOUNT, &ic) == 0;
    overruns_ = countersKnown_ ? long(ic.overrun) + long(ic.buf_overrun) : 0;
    return 1;
}

void SerialPort::close() {
    if (fd_ < 0) return;
    if (!lost_) {
        ::tcsetattr(fd_, TCSANOW, saved_.get());
        serial_struct ss{};
        if (lowLatencySet_ && ::ioctl(fd_, TIOCGSERIAL, &ss) == 0) {
            ss.flags &= ~ASYNC_LOW_LATENCY;
            (void)::ioctl(fd_, TIOCSSERIAL, &ss);
        }
    }
    if (exclusive_) (void)::ioctl(fd_, TIOCNXCL);
    if (locked_) ::flock(fd_, LOCK_UN);
    // Off the list only once the device has its settings back.
    if (registered_) signals::removePort(fd_);
    registered_ = false;
    ::close(fd_);
    fd_ = -1;
    locked_ = exclusive_ = false;
    count_ = 0;
}

int SerialPort::write(uint8_t b, int timeoutMs) {
    if (fd_ < 0 || lost_) return 0;
    int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        ssize_t n = ::write(fd_, &b, 1);
        if (n == 1) return 1;
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            if (hangupErrno(errno)) lost_ = true;
            return 0;
        }
        int left = int(deadline - nowMs());
        if (left <= 0) return 0;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, left) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            lost_ = true;
            return 0;
        }
    }
}

int SerialPort::read(int* b, int* err, int ms) {
    *b = 0;
    *err = 0;
    int64_t deadline = nowMs() + (ms > 0 ? ms : 0);
    while (count_ == 0) {
        if (fd_ < 0 || lost_) {
            *err = ERR_TIMEOUT;
            return -1;
        }
        int left = int(deadline - nowMs());
        if (fill(left > 0 ? left : 0) == 0 && count_ == 0 && !lost_ && nowMs() >= deadline) return 2;
    }
    Rx r = queue_[head_];
    head_ = (head_ + 1) % int(sizeof queue_ / sizeof queue_[0]);
    --count_;
    *b = r.byte;
    if (r.err) {
        *err = r.err;
        return -1;
    }
    return 0;
}

// Waits up to ms for the device to become readable and decodes what it
// has. Returns the number of raw bytes read.
int SerialPort::fill(int ms) {
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, ms);
    if (r < 0) return 0;   // EINTR: the caller's deadline decides
    if (r == 0) return 0;
    if (p.revents & (POLLERR | POLLNVAL)) {
        lost_ = true;
        return 0;
    }
    constexpr int cap = int(sizeof queue_ / sizeof queue_[0]);
    uint8_t buf[256];
    int room = cap - count_ - 2;
    if (room > int(sizeof buf)) room = int(sizeof buf);
    if (room <= 0) return 0;
    ssize_t n = ::read(fd_, buf, size_t(room));
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) {
            if (p.revents & POLLHUP) lost_ = true;
            return 0;
        }
        lost_ = true;
        return 0;
    }
    if (n == 0) {   // readable but nothing there: the other end hung up
        lost_ = true;
        return 0;
    }
    int over = overrunsSinceLast();
    int first = count_;
    for (ssize_t i = 0; i < n; ++i) decode(buf[i]);
    // The UART only counts overruns; the byte after the gap carries it.
    if (over && count_ > first) queue_[(head_ + first) % cap].err |= ERR_OVERRUN;
    return int(n);
}

void SerialPort::decode(uint8_t c) {
    switch (markState_) {
    case 0:
        if (c == 0xFF) markState_ = 1;
        else push(c, 0);
        return;
    case 1:
        if (c == 0xFF) {        // a real 0xFF, doubled by the device
            push(0xFF, 0);
            markState_ = 0;
        } else if (c == 0x00) { // an error mark; the byte follows
            markState_ = 2;
        } else {                // not a mark after all: keep both
            push(0xFF, 0);
            push(c, 0);
            markState_ = 0;
        }
        return;
    default:
        // Without parity on the line every marked byte is a framing error
        // (a break reads as a marked 0x00).
        push(c, ERR_FRAMING);
        markState_ = 0;
        return;
    }
}

void SerialPort::push(uint8_t byte, uint8_t err) {
    constexpr int cap = int(sizeof queue_ / sizeof queue_[0]);
    if (count_ >= cap) return;
    queue_[(head_ + count_) % cap] = Rx{byte, err};
    ++count_;
}

int SerialPort::overrunsSinceLast() {
    if (!countersKnown_) return 0;
    serial_icounter_struct ic{};
    if (::ioctl(fd_, TIOCGICOUNT, &ic) != 0) return 0;
    long now = long(ic.overrun) + long(ic.buf_overrun);
    int seen = now != overruns_;
    overruns_ = now;
    return seen;
}

} // namespace platform
