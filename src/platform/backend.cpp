#include "platform/backend.h"

#include "platform/clock.h"

namespace platform {

namespace {

// What serves before the program opens its display, and in tools that have
// none: the real clocks, no keys, no mouse, a page that is shown nowhere.
class NoDisplay : public Backend {
public:
    bool keyPeek(uint16_t&) override { return false; }
    uint16_t keyRead() override { return 0; }
    uint8_t shiftState() override { return 0; }
    void keyFlush() override {}
    bool takeBreak() override { return false; }
    bool mousePresent() override { return false; }
    void mouseRead(int& x, int& y, int& buttons) override { x = y = buttons = 0; }
    void mouseSetPos(int, int) override {}
    uint32_t ticks() override { return ticksIn(monoMs()); }
    long timeOfDay() override { return localTimeOfDay(); }
    uint64_t monoMs() override { return steadyMs() - start; }
    void present() override {}
    void idle(int maxMs, int extraFd) override { waitReadable(extraFd, maxMs > 0 ? maxMs : 1); }
    void beep(int, int) override {}

private:
    uint64_t start = steadyMs();
};

Backend* active = nullptr;
bool sound = true;

} // namespace

Backend& backend() {
    if (!active) {
        static NoDisplay fallback;
        active = &fallback;
    }
    return *active;
}

void setBackend(Backend* b) { active = b; }

void setSoundEnabled(bool on) { sound = on; }
bool soundEnabled() { return sound; }

} // namespace platform
