// The signals that ask a command-line program to stop (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2) taken as a request that the running work looks at, so that it
// can end cleanly: the serial port given back, no half-written file.
#pragma once

namespace platform {

// Installs the handlers; the work polls stopRequested().
void catchStopSignals();
// True once one of the signals arrived.
bool stopRequested();
// The signal that asked, 0 for none.
int stopSignal();
// The name of the signal that asked ("SIGINT", "SIGQUIT", ...).
const char* stopSignalName();
// Forgets a request (the next radio of a fleet run starts afresh).
void clearStopRequest();

} // namespace platform
