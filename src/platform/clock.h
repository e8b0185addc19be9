// The machine's clocks as the program reads them: a monotonic millisecond
// count, the BIOS tick count derived from it, and the local time of day.
#pragma once
#include <chrono>
#include <cstdint>

namespace platform {

// Milliseconds from a monotonic source (arbitrary origin).
uint64_t steadyMs();
// BIOS ticks (18.2065 Hz) in ms milliseconds.
uint32_t ticksIn(uint64_t ms);
// Milliseconds after elapsedMs until the tick count next changes.
int msToNextTick(uint64_t elapsedMs);
// Lets ms milliseconds pass (nothing for ms <= 0).
void sleepMs(int ms);
// Lets the time pass until end, to within a few microseconds: sleeps to
// just before it and spins only the last stretch a sleep could overshoot
// (a pause on the line must be whole, and 7000 late ends add up).
void pauseUntil(std::chrono::steady_clock::time_point end);
// Waits up to ms for fd to have input (fd < 0: just lets ms pass).
void waitReadable(int fd, int ms);
// Local time of day in hundredths of a second since midnight.
long localTimeOfDay();

// The busy-delay loop's calibration: turns of the loop per millisecond on
// this machine (0 until it was measured). It belongs to the machine, not to
// a personality: every radio the program talks to shares it.
int delayLoopsPerMs();
void setDelayLoopsPerMs(int loops);

} // namespace platform
