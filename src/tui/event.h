// Events: the one record every input reaches the program as, the kinds
// that can be combined into a mask, the mouse codes and the results that
// every handler's process_event gives.
#pragma once
#include <cstdint>

enum event_t {
    NO_EVENT = 0,
    MOUSE_EVENT = 1,
    KEY_EVENT = 2,
    TIMER_EVENT = 4,
    BREAK_EVENT = 8,
    ALL_EVENTS = 0xFF,
};

// Mouse codes carried in zEvent::code.
enum {
    MOUSE_MOVE = -1,
    LEFT_DOWN = -2,   // also the middle button
    LEFT_UP = -3,
    RIGHT_DOWN = -4,
    RIGHT_UP = -5,
};

// Results of process_event; positive values are the handler's own answers.
enum {
    HANDLED = 0,
    CANCELLED = -2,
    INTERRUPTED = -3,
    IGNORED = -4,
};

// Stops the program after a broken internal rule: prints the rule and the
// source it was found in, then aborts (the terminal is given back by the
// platform's abort handler).
[[noreturn]] void zAssertFail(const char* expr, const char* source);

struct zEvent {
    int16_t type;    // one event_t kind (low byte only)
    int16_t code;    // key word, mouse code, or 0
    int16_t col;     // pointer cell when the event was made
    int16_t row;
    int16_t shift;   // BIOS shift byte of a key event, else 0

    zEvent(event_t type, int col, int row, int code, int shift) { set(type, col, row, code, shift); }
    void set(event_t type, int col, int row, int code, int shift);
};
