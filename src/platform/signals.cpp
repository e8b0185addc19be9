#include "platform/signals.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::signals {

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<RescueHook>::is_always_lock_free,
              "the handlers read the restore list and the rescue through lock-free atomics");

volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
int pipeFds[2] = {-1, -1};

// The rescue: the hook, the SIGHUP or SIGTERM waiting for it (0: none),
// whether the hook was started, and the SIGTERMs seen since.
std::atomic<RescueHook> rescueHook{nullptr};
std::atomic<int> rescueSignal{0};
std::atomic<bool> rescueStarted{false};
std::atomic<int> termsSeen{0};
const char watchdogLine[] = "qm57: ended before any unsaved edits could be written";

// The list. Each entry is filled outside the handlers and published by its
// atomic last; a handler that takes an entry (exchange) is the only one to
// run it.
struct TerminalEntry {
    std::atomic<bool> set{false};
    int modesFd = -1, outFd = -1;
    termios modes{};
    char bytes[256] = {};
    size_t len = 0;
};
TerminalEntry terminal;

struct PortEntry {
    std::atomic<int> fd{-1};   // -1: a free slot
    termios saved{};
    bool clearLowLatency = false;
};
PortEntry ports[MaxPorts];
std::mutex portsLock;          // between threads adding and removing; never in a handler

// The signals whose default action ends the process (SIGINT aside).
const int endingSignals[] = {
    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGSYS,
};
// The crashing ones run on a stack of their own: a stack overflow still
// gives everything back.
const int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
const int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
alignas(16) char crashStack[64 * 1024];

void wake() {
    if (pipeFds[1] >= 0) {
        char c = 0;
        ssize_t r = write(pipeFds[1], &c, 1);
        (void)r;
    }
}

void writeAll(int fd, const char* p, size_t n) {
    for (int tries = 0; n > 0 && tries < 64; ++tries) {
        ssize_t w = write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= size_t(w);
        } else if (w < 0 && errno != EINTR) {
            return;
        }
    }
}

// While another job has the terminal in the foreground it is not ours to
// change (and changing its modes from the background would stop us).
bool holdsForeground(int fd) {
    pid_t group = tcgetpgrp(fd);
    return group < 0 || group == getpgrp();
}

void giveBackTerminal() {
    if (!holdsForeground(terminal.modesFd)) return;
    if (terminal.len) writeAll(terminal.outFd, terminal.bytes, terminal.len);
    tcsetattr(terminal.modesFd, TCSAFLUSH, &terminal.modes);
}

void restorePorts() {
    for (PortEntry& p : ports) {
        int fd = p.fd.exchange(-1);
        if (fd < 0) continue;
        tcsetattr(fd, TCSANOW, &p.saved);
        serial_struct ss{};
        if (p.clearLowLatency && ioctl(fd, TIOCGSERIAL, &ss) == 0) {
            ss.flags &= ~ASYNC_LOW_LATENCY;
            (void)ioctl(fd, TIOCSSERIAL, &ss);
        }
        (void)ioctl(fd, TIOCNXCL);
        close(fd);
    }
}

void runList() {
    int saved = errno;
    // The ports first: their restore never waits; the terminal's may.
    restorePorts();
    if (terminal.set.exchange(false)) giveBackTerminal();
    errno = saved;
}

void setAction(int sig, void (*fn)(int), int flags, bool blockAll) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fn;
    if (blockAll) sigfillset(&sa.sa_mask);
    else sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

void unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The watchdog's SIGALRM ends a rescue that did not finish in time as its
// signal would.
void onEnding(int sig) {
    int rescued = rescueSignal.load();
    if (sig == SIGALRM && rescued != 0) endAs(rescued, watchdogLine);
    endAs(sig);
}

// SIGHUP and SIGTERM: handed to the rescue hook in normal context while
// the terminal is held and a hook is set. In the background (a job
// stopped, or continued there) the main loop may be waiting stopped to
// take the terminal back: those end at once.
void onRescuable(int sig) {
    if (!terminal.set.load() || !rescueHook.load() || !holdsForeground(terminal.modesFd)) endAs(sig);
    int saved = errno;
    if (rescueSignal.load() == 0) {
        termsSeen = sig == SIGTERM ? 1 : 0;
        rescueSignal = sig;
        alarm(RescueSeconds);
        wake();
    } else if (sig == SIGTERM && ++termsSeen >= 2) {
        endAs(sig);   // asked again: no more waiting
    }
    errno = saved;
}

void onInterrupt(int sig) {
    if (!terminal.set.load()) endAs(sig);
    int saved = errno;
    interrupted = 1;
    wake();
    errno = saved;
}

void onResize(int) {
    int saved = errno;
    resized = 1;
    wake();
    errno = saved;
}

void onContinue(int) {
    int saved = errno;
    continued = 1;
    wake();
    errno = saved;
}

void onStop(int sig) {
    int saved = errno;
    if (terminal.set.load()) giveBackTerminal();
    // Stop as the signal would. Where the kernel does not stop us (a process
    // group no shell looks after) this returns at once: take it all back.
    setAction(sig, SIG_DFL, 0, false);
    unblock(sig);
    raise(sig);
    setAction(sig, onStop, SA_RESTART, true);
    continued = 1;
    wake();
    errno = saved;
}

// Makes the caller's signals wait while an entry is half written.
class Hold {
public:
    Hold() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
    }
    ~Hold() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }

private:
    sigset_t old;
};

} // namespace

void install() {
    if (pipeFds[0] >= 0) return;
    if (pipe(pipeFds) == 0)
        for (int fd : pipeFds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    stack_t st{};
    st.ss_sp = crashStack;
    st.ss_size = sizeof crashStack;
    bool altStack = sigaltstack(&st, nullptr) == 0;
    for (int sig : endingSignals) setAction(sig, onEnding, SA_RESTART, true);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) setAction(sig, onEnding, SA_RESTART, true);
    for (int sig : crashSignals) setAction(sig, onEnding, altStack ? SA_ONSTACK : 0, true);
    for (int sig : {SIGHUP, SIGTERM}) setAction(sig, onRescuable, SA_RESTART, true);
    for (int sig : stopSignals) setAction(sig, onStop, SA_RESTART, true);
    setAction(SIGCONT, onContinue, SA_RESTART, false);
    setAction(SIGINT, onInterrupt, SA_RESTART, false);
    setAction(SIGWINCH, onResize, SA_RESTART, false);
    // A printer command that went away makes writes fail with EPIPE (a
    // device error the program reports) instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
}

void setRestore(int modesFd, const termios& modes, int outFd, const char* bytes, size_t n) {
    Hold hold;
    terminal.set = false;
    terminal.modesFd = modesFd;
    terminal.outFd = outFd;
    terminal.modes = modes;
    terminal.len = n < sizeof terminal.bytes ? n : sizeof terminal.bytes;
    if (terminal.len) std::memcpy(terminal.bytes, bytes, terminal.len);
    terminal.set = true;
}

void clearRestore() { terminal.set = false; }

bool addPort(int fd, const termios& saved, bool clearLowLatency) {
    std::lock_guard<std::mutex> g(portsLock);
    for (PortEntry& p : ports)
        if (p.fd.load() < 0) {
            p.saved = saved;
            p.clearLowLatency = clearLowLatency;
            p.fd = fd;
            return true;
        }
    return false;
}

void removePort(int fd) {
    std::lock_guard<std::mutex> g(portsLock);
    for (PortEntry& p : ports) {
        int expected = fd;
        if (fd >= 0 && p.fd.compare_exchange_strong(expected, -1)) return;
    }
}

void restoreNow() { runList(); }

void endAs(int sig) {
    runList();
    setAction(sig, SIG_DFL, 0, false);
    unblock(sig);
    raise(sig);
    _exit(128 + sig);   // only if the default action did not end us
}

void endAs(int sig, const char* line) {
    // Nothing interrupts the ending now; a line written from the background
    // is not stopped (SIGTTOU is held back).
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    runList();
    if (line && *line) {
        writeAll(STDERR_FILENO, line, std::strlen(line));
        writeAll(STDERR_FILENO, "\n", 1);
    }
    endAs(sig);
}

void setRescueHook(RescueHook hook) { rescueHook = hook; }

void serviceRescue() {
    int sig = rescueSignal.load();
    if (sig == 0 || rescueStarted.exchange(true)) return;
    if (RescueHook hook = rescueHook.load()) hook(sig);
    endAs(sig);
}

void hangUp() {
    if (rescueSignal.load() == 0) raise(SIGHUP);
}

int wakeFd() { return pipeFds[0]; }

void drainWake() {
    char buf[64];
    while (pipeFds[0] >= 0 && read(pipeFds[0], buf, sizeof buf) > 0) {
    }
}

bool takeInterrupt() {
    if (!interrupted) return false;
    interrupted = 0;
    return true;
}

bool takeResize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool takeContinue() {
    if (!continued) return false;
    continued = 0;
    return true;
}

} // namespace platform::signals
