// Signals, and the restore list: everything the program changes outside
// itself registers here with the state it found, so that whatever ends the
// process gives it back.
//
// - The terminal: its saved modes, and the bytes that leave the full-screen
//   display (mouse reporting off, attributes reset, cursor shown, the normal
//   screen back).
// - Each open serial port: its descriptor and the settings it had; put
//   back (at once, not after draining) and the port closed.
//
// Every signal whose default action ends the process (TERM, HUP, QUIT,
// USR1, USR2, ALRM, VTALRM, PROF, XCPU, XFSZ, IO, STKFLT, PWR, SYS, the
// real-time signals and the crashing ones) runs the whole list and then
// ends the process as the signal would. SIGINT is the break key while the
// program holds the terminal, and ends it like the others when it does
// not. SIGPIPE is ignored: a write to a printer command that ended fails
// instead. A window change asks for a redraw.
//
// SIGTSTP (and SIGTTIN/SIGTTOU) gives the terminal back and stops the
// process; after SIGCONT the terminal backend takes the terminal again and
// repaints every cell (takeContinue). While the process is in the
// background the terminal belongs to another job: it is left alone.
//
// The handlers make only async-signal-safe calls (write, tcsetattr, ioctl,
// close, sigaction, raise); the list is fixed-size storage that they read
// and never allocate.
//
// The rescue: SIGHUP and SIGTERM, while the program holds the terminal (in
// the foreground) and a rescue hook is set, do not end the process in the
// handler (which may
// not format a file or allocate). The handler records the signal, arms a
// watchdog (alarm) and wakes the main loop through the wake-up pipe as the
// break key does; the terminal's input path (serviceRescue) then runs the
// hook in normal context, which writes what must not be lost and ends
// with endAs(). Should the main loop not come back in time, the watchdog's
// SIGALRM runs the list and ends the process as the recorded signal would;
// a second SIGTERM ends it at once. A SIGHUP that follows the first changes
// nothing: one hang-up is often reported twice (by the terminal program
// and by the shell or the kernel), and the read that finds the terminal
// gone reports it too (hangUp).
#pragma once
#include <cstddef>

struct termios;   // <termios.h>, for the platform's own callers

namespace platform::signals {

// Installs the handlers (once) and the wake-up pipe.
void install();

// The terminal's entry: the saved modes of modesFd, after writing to outFd
// the bytes that leave the full-screen display. Bytes are copied. While it
// is set, the program holds the terminal (SIGINT is the break key).
void setRestore(int modesFd, const termios& modes, int outFd, const char* bytes, size_t n);
// The terminal is given back already: a fatal signal only ends the process.
void clearRestore();

// A serial port's entry: the settings the device had before the port set
// it up, and whether its driver's low-latency flag is to be cleared again.
// False when the list is full (the port works, unprotected).
constexpr int MaxPorts = 8;
bool addPort(int fd, const termios& saved, bool clearLowLatency);
void removePort(int fd);

// Runs the whole list now (what an ending signal does): the terminal given
// back and every registered port restored and closed.
void restoreNow();
// Runs the list, then ends the process as sig would with its default action.
[[noreturn]] void endAs(int sig);
// The same, with one line (newline added) for standard error once the
// terminal is given back.
[[noreturn]] void endAs(int sig, const char* line);

// The rescue hook, run once in normal context for a SIGHUP or SIGTERM
// while the terminal is held; it must end the process (endAs(sig)), and
// endAs(sig) follows when it returns. Null: those signals end at once.
using RescueHook = void (*)(int sig);
void setRescueHook(RescueHook hook);
// Seconds the watchdog gives the main loop and the hook.
constexpr unsigned RescueSeconds = 3;
// Runs the hook when a SIGHUP or SIGTERM is waiting for it; called where
// the program asks for input. Returns at once otherwise.
void serviceRescue();
// The terminal went away: a hang-up, unless one is being handled already.
void hangUp();

// Read end of the pipe the handlers write to, so a poll() wakes on them.
int wakeFd();
void drainWake();
// True once after a SIGINT / SIGWINCH / continue after a stop.
bool takeInterrupt();
bool takeResize();
bool takeContinue();

} // namespace platform::signals
