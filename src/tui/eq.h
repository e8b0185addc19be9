// The event queue: polls the mouse, the keyboard, the countdown timer and
// the break key on demand, one slot per kind, plus one put-back slot.
// There is exactly one queue, the global zEQ.
#pragma once
#include "tui/event.h"

#include <cstdint>

class zEventQueue {
public:
    zEventQueue();
    ~zEventQueue();
    zEventQueue(const zEventQueue&) = delete;
    zEventQueue& operator=(const zEventQueue&) = delete;

    // First kind in the mask with an event waiting (polling the sources in
    // the order mouse, key, timer, break), or 0.
    int pending(event_t mask);
    // The next event of a kind in the mask. With remove set it waits (idling,
    // never spinning) and takes the event; with remove 0 it only looks and
    // gives null_event when nothing waits. The reference points into the
    // queue: copy the event before polling again.
    zEvent& get(event_t mask, int remove = 1);
    // Keeps a copy of e for the next get: false when the slot is taken.
    bool putback(zEvent& e);
    void flush(event_t mask);
    // Clears what the slots keep of key events already taken (a typed
    // password); a key not yet taken stays.
    void wipeTakenKeys();
    int mevent();
    // Starts the countdown (BIOS ticks, 18.2 a second); gives the previous count.
    unsigned long set_timer(unsigned long ticks);
    int timed_out();
    void hidemouse();
    void showmouse();
    // True while every hide has been undone by a show.
    bool mouseShown() const { return mouseLevel >= 0; }

    uint8_t timerHooked = 0;
    uint8_t putbackType = 0;
    zEvent putbackEvent{NO_EVENT, 0, 0, 0, 0};
    int16_t mouseCol = 0, mouseRow = 0;
    int16_t buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
    uint8_t videoMode = 0;
    uint8_t mouseReady = 0, keyReady = 0, timerReady = 0, breakReady = 0;
    zEvent mouseEvent{NO_EVENT, 0, 0, 0, 0};
    zEvent keyEvent{NO_EVENT, 0, 0, 0, 0};
    zEvent timerEvent{NO_EVENT, 0, 0, 0, 0};
    zEvent breakEvent{NO_EVENT, 0, 0, 0, 0};

    static zEvent null_event;
    static int16_t sentinel;
    // Runs at every poll of the sources, where a clock interrupt would have
    // run (the menu-bar clock keeps itself up to date from it).
    static void (*pollHook)();

private:
    void countTicks();   // brings the countdown up to the tick clock
    void waitForInput();

    int mouseLevel = -1;     // pointer hide count: visible at 0
    uint32_t lastTick = 0;   // tick clock when the countdown was last brought up to date
};

extern zEventQueue zEQ;
