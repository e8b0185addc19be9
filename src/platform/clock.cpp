/*
 * Turns the system clocks into milliseconds, BIOS ticks and time of day, and waits on them. Ticks
 * are computed from elapsed milliseconds and not counted one by one, so a late caller loses none.
 */
#include "platform/clock.h"

#include "platform/backend.h"

#include <atomic>
#include <thread>
#include <poll.h>
#include <time.h>

namespace platform {

uint64_t steadyMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec / 1000000);
}

uint32_t ticksIn(uint64_t ms) { return uint32_t(double(ms) * TICK_HZ / 1000.0); }

int msToNextTick(uint64_t elapsedMs) {
    uint32_t next = ticksIn(elapsedMs) + 1;
    // For 0 elapsed, tick 1 falls at 54.9 ms, cut to 54 and raised to 55, the first whole
    // millisecond at which ticksIn gives 1.
    uint64_t at = uint64_t(double(next) * 1000.0 / TICK_HZ) + 1;
    return at > elapsedMs ? int(at - elapsedMs) : 1;
}

void sleepMs(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the unslept rest in ts, so the loop finishes it.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void pauseUntil(std::chrono::steady_clock::time_point end) {
    using C = std::chrono::steady_clock;
    // Linux wakes a sleeper some 50..60 us late (the timer slack).
    constexpr auto spin = std::chrono::microseconds(80);
    if (end - C::now() > spin) std::this_thread::sleep_until(end - spin);
    while (C::now() < end) {
    }
}

void waitReadable(int fd, int ms) {
    if (fd < 0) return sleepMs(ms);
    // poll would take a negative time as no limit.
    if (ms < 0) ms = 0;
    const uint64_t end = steadyMs() + uint64_t(ms);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) >= 0) return;
        // Interrupted: wait out the rest.
        const uint64_t now = steadyMs();
        if (now >= end) return;
        ms = int(end - now);
    }
}

long localTimeOfDay() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // 13:05:09.27 is 47109 whole seconds and gives 4710927.
    return ((local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec) * 100 + ts.tv_nsec / 10000000;
}

namespace {
std::atomic<int> loopsPerMs{0};
}

int delayLoopsPerMs() { return loopsPerMs.load(std::memory_order_relaxed); }
void setDelayLoopsPerMs(int loops) { loopsPerMs.store(loops, std::memory_order_relaxed); }

} // namespace platform
