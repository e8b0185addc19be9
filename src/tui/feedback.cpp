/*
 * Beeps, waits for or checks input through zEQ, and steps a spinner.
 */
#include "tui/feedback.h"

#include "platform/backend.h"
#include "tui/eq.h"

#include <cstdint>

void chirp() {
    // Two bursts of 300 cycles, the second a quarter higher.
    platform::backend().beep(1000, 300);
    platform::backend().beep(1250, 240);
}

int wait() {
    for (;;) {
        // The event is copied because get returns a reference into the queue.
        zEvent e = zEQ.get(ALL_EVENTS);
        if (!(e.type == MOUSE_EVENT && e.code == MOUSE_MOVE)) return e.type;
    }
}

int chkESCKey() {
    if (!zEQ.pending(KEY_EVENT)) return 0;
    zEvent e = zEQ.get(KEY_EVENT);
    return uint16_t(e.code) == 0x011B;
}

char spinChar() {
    static const char cycle[] = {'\\', '|', '/', '-'};
    static unsigned pos = 0;
    // Unsigned wrap-around keeps the cycle in step, as 4 divides its range.
    return cycle[pos++ % 4];
}
