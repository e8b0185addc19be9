// The services the toolkit asks of the machine, in the shape the BIOS and
// the mouse driver gave them: key words with a shift-state byte, a break
// flag, the mouse in pixels, the 18.2 Hz tick count, the time of day, the
// speaker, and a way to wait for input without spinning.
//
// Backends: the terminal (ncursesw) for the real program, the headless
// console that tests drive (testkit), and a display-less one that serves
// until another is installed. Everything above src/platform/ calls
// the free functions below and never knows which one is active.
#pragma once
#include <cstdint>

namespace platform {

// Shift-state bits, as in the BIOS byte at 0040:0017.
enum : uint8_t {
    SHIFT_RIGHT = 0x01,
    SHIFT_LEFT = 0x02,
    SHIFT_CTRL = 0x04,
    SHIFT_ALT = 0x08,
};

// BIOS tick rate and the millisecond length of one tick.
constexpr double TICK_HZ = 18.2065;

class Backend {
public:
    virtual ~Backend() = default;

    // Keyboard buffer. keyPeek reports the next key word without taking it;
    // keyRead takes it (0 when the buffer is empty); shiftState is the
    // shift byte that goes with the next key.
    virtual bool keyPeek(uint16_t& key) = 0;
    virtual uint16_t keyRead() = 0;
    virtual uint8_t shiftState() = 0;
    virtual void keyFlush() = 0;

    // Ctrl-Break / Ctrl-C / Pause: true once per press, then cleared.
    virtual bool takeBreak() = 0;

    // Mouse driver: pointer in pixels (a cell is 8x8), buttons bit 0 left,
    // bit 1 right, bit 2 middle.
    virtual bool mousePresent() = 0;
    virtual void mouseRead(int& x, int& y, int& buttons) = 0;
    virtual void mouseSetPos(int x, int y) = 0;

    // Clocks: BIOS ticks (18.2065 Hz, from a monotonic source) and the time
    // of day in hundredths of a second since midnight.
    virtual uint32_t ticks() = 0;
    virtual long timeOfDay() = 0;
    // Milliseconds from a monotonic source, for time limits.
    virtual uint64_t monoMs() = 0;

    // Show the page if it changed since the last call.
    virtual void present() = 0;
    // Present, then wait until input may be pending or maxMs has passed.
    // extraFd, when not -1, is one more descriptor to wake on (the serial
    // port while a link command runs).
    virtual void idle(int maxMs, int extraFd = -1) = 0;

    // Speaker: a tone of freq Hz for ms milliseconds (a bell on a terminal).
    virtual void beep(int freq, int ms) = 0;
};

// The active backend. Until one is installed, a backend without a display
// serves: real clocks, no input (so early console code and tools never crash).
Backend& backend();
void setBackend(Backend* b);

// Shorthands over the active backend.
inline uint32_t biosTicks() { return backend().ticks(); }
inline long timeOfDay() { return backend().timeOfDay(); }
inline uint64_t monoMs() { return backend().monoMs(); }

// Speaker switch from the installation settings (sound = on|off).
void setSoundEnabled(bool on);
bool soundEnabled();

} // namespace platform
