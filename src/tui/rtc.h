// The clock on the menu bar: eight cells "hh:mm:ss" kept up to date from
// the BIOS tick count. Clocks stack: the most recently made one is the one
// drawn, and when it goes the one before it takes over. There is no clock
// interrupt here; the event queue's polls drive the clock (tick()), so it
// runs wherever the program waits for input.
#pragma once
#include <cstdint>

class zRTClock {
public:
    zRTClock(int row, int col, int attr);
    ~zRTClock();
    zRTClock(const zRTClock&) = delete;
    zRTClock& operator=(const zRTClock&) = delete;

    // Brings the current clock's cells up to date (cheap when nothing changed).
    static void tick();
    // "hh:mm:ss" of a tick count since midnight, as the BIOS counts it.
    static void format(uint32_t ticks, char out[9]);

    uint8_t running = 0;
    uint8_t row = 0, col = 0, attr = 0;
    zRTClock* next = nullptr;

    static zRTClock* current_clock;

private:
    void draw();
};
