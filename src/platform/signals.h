// Signals while the program holds the terminal. Ctrl-C sent as SIGINT is
// the break key; a window change asks for a redraw. SIGTERM, SIGHUP,
// SIGQUIT and the crashing signals give the terminal back in the state it
// was found in (modes and screen), then end the process as the signal would.
// SIGPIPE is ignored: a write to a printer command that ended fails instead.
#pragma once
#include <cstddef>
#include <termios.h>

namespace platform::signals {

// Installs the handlers (once) and the wake-up pipe.
void install();
// What a fatal signal restores: the saved modes of modesFd, after writing
// to outFd the bytes that leave the full-screen display. Bytes are copied.
void setRestore(int modesFd, const termios& modes, int outFd, const char* bytes, size_t n);
// The terminal is given back already: a fatal signal only ends the process.
void clearRestore();
// Runs the restore now (what a fatal signal does before it ends us).
void restoreNow();

// Read end of the pipe the handlers write to, so a poll() wakes on them.
int wakeFd();
void drainWake();
// True once after a SIGINT / SIGWINCH.
bool takeInterrupt();
bool takeResize();

} // namespace platform::signals
