#include "platform/stopsignals.h"

#include "platform/signals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t requested = 0;

// The signals a user sends to end a program, with their names.
struct Named {
    int sig;
    const char* name;
};
const Named stopping[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
                          {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}};

void onStop(int sig) { requested = sig; }

} // namespace

void catchStopSignals() {
    // The restore list's handlers first (they are installed once, so a port
    // opened later does not put them back over ours): every other ending
    // signal still gives the port back.
    signals::install();
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no SA_RESTART: a blocking wait returns at once
    for (const Named& s : stopping) sigaction(s.sig, &sa, nullptr);
}

bool stopRequested() { return requested != 0; }
int stopSignal() { return int(requested); }
const char* stopSignalName() {
    for (const Named& s : stopping)
        if (s.sig == requested) return s.name;
    return "a signal";
}

void clearStopRequest() { requested = 0; }

} // namespace platform
