#include "platform/clock.h"

#include "platform/backend.h"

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
    uint64_t at = uint64_t(double(next) * 1000.0 / TICK_HZ) + 1;
    return at > elapsedMs ? int(at - elapsedMs) : 1;
}

long localTimeOfDay() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return ((local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec) * 100 + ts.tv_nsec / 10000000;
}

} // namespace platform
