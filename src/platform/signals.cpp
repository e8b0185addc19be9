#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace platform::signals {

namespace {

volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t haveRestore = 0;
int pipeFds[2] = {-1, -1};

// Filled outside the handlers, only read inside them.
int restoreFd = -1, restoreOut = -1;
termios restoreModes;
char restoreBytes[256];
size_t restoreLen = 0;

const int fatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void wake() {
    if (pipeFds[1] >= 0) {
        char c = 0;
        ssize_t r = write(pipeFds[1], &c, 1);
        (void)r;
    }
}

void restore() {
    if (!haveRestore) return;
    haveRestore = 0;
    if (restoreLen) {
        ssize_t r = write(restoreOut, restoreBytes, restoreLen);
        (void)r;
    }
    tcsetattr(restoreFd, TCSAFLUSH, &restoreModes);
}

void onFatal(int sig) {
    restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

void onInterrupt(int) {
    interrupted = 1;
    wake();
}

void onResize(int) {
    resized = 1;
    wake();
}

void handle(int sig, void (*fn)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

} // namespace

void install() {
    if (pipeFds[0] >= 0) return;
    if (pipe(pipeFds) == 0)
        for (int fd : pipeFds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    for (int sig : fatalSignals) handle(sig, onFatal);
    handle(SIGINT, onInterrupt);
    handle(SIGWINCH, onResize);
    // A printer command that went away makes writes fail with EPIPE (a
    // device error the program reports) instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
}

void setRestore(int modesFd, const termios& modes, int outFd, const char* bytes, size_t n) {
    haveRestore = 0;
    restoreFd = modesFd;
    restoreOut = outFd;
    restoreModes = modes;
    restoreLen = n < sizeof restoreBytes ? n : sizeof restoreBytes;
    if (restoreLen) std::memcpy(restoreBytes, bytes, restoreLen);
    haveRestore = 1;
}

void clearRestore() { haveRestore = 0; }
void restoreNow() { restore(); }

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

} // namespace platform::signals
