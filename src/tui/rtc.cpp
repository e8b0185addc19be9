#include "tui/rtc.h"

#include "tui/eq.h"

#include "platform/backend.h"
#include "platform/video.h"

#include <cstdio>

zRTClock* zRTClock::current_clock = nullptr;

namespace {
// The BIOS tick counter starts at midnight and counts 65543 ticks an hour.
constexpr uint32_t TICKS_PER_HOUR = 65543;
constexpr uint32_t TICKS_PER_MINUTE = 1092;
uint32_t lastTick = ~0u;   // tick count of the last look at the cells

uint32_t ticksSinceMidnight() {
    long hundredths = platform::timeOfDay();
    return uint32_t((unsigned long long)hundredths * TICKS_PER_HOUR / 360000ULL);
}
}

zRTClock::zRTClock(int row_, int col_, int attr_)
    : row(uint8_t(row_)), col(uint8_t(col_)), attr(uint8_t(attr_)) {
    if (!platform::video().isOpen()) platform::video().open();
    if (!current_clock) zEventQueue::pollHook = &zRTClock::tick;
    running = 1;
    next = current_clock;
    current_clock = this;
    lastTick = ~0u;
    draw();
}

zRTClock::~zRTClock() {
    // Unlink wherever this clock sits, so a clock destroyed out of order
    // never leaves a dangling current clock.
    for (zRTClock** p = &current_clock; *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            break;
        }
    if (!current_clock) zEventQueue::pollHook = nullptr;
    lastTick = ~0u;
}

void zRTClock::format(uint32_t ticks, char out[9]) {
    uint32_t hours = ticks / TICKS_PER_HOUR;
    uint32_t r = ticks % TICKS_PER_HOUR;
    uint32_t minutes = r / TICKS_PER_MINUTE;
    uint32_t seconds = (r % TICKS_PER_MINUTE) * 100 / 1821;
    // An hour has 23 ticks more than 60 minutes of 1092: they belong to
    // minute 59, not to a minute 60.
    if (minutes > 59) {
        minutes = 59;
        seconds = 59;
    }
    std::snprintf(out, 9, "%02u:%02u:%02u", unsigned(hours % 100), unsigned(minutes), unsigned(seconds));
}

void zRTClock::draw() {
    char text[9];
    format(ticksSinceMidnight(), text);
    platform::Video& v = platform::video();
    // Only cells that differ are written, so an idle clock costs nothing
    // and one that something drew over comes back at the next tick.
    for (int i = 0; i < 8; ++i) {
        platform::Cell c = v.get(row, col + i);
        if (c.ch != uint8_t(text[i]) || c.attr != attr) v.put(row, col + i, uint8_t(text[i]), attr);
    }
}

void zRTClock::tick() {
    if (!current_clock || !current_clock->running) return;
    uint32_t now = platform::biosTicks();
    if (now == lastTick) return;
    lastTick = now;
    current_clock->draw();
}
