#include "platform/stopsignals.h"

#include "platform/signals.h"

#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t requested = 0;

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
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
}

bool stopRequested() { return requested != 0; }
int stopSignal() { return int(requested); }
const char* stopSignalName() {
    switch (requested) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void clearStopRequest() { requested = 0; }

} // namespace platform
