#include "tui/eq.h"

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/video.h"

#include <algorithm>

// Constructed in this order: the counter and the null event before the queue.
int16_t zEventQueue::sentinel = 0;
zEvent zEventQueue::null_event{NO_EVENT, 0, 0, 0, 0};
void (*zEventQueue::pollHook)() = nullptr;
zEventQueue zEQ;

namespace {
// The countdown in ticks and the break seen, shared by every poll.
uint32_t tickCount = 0;
int16_t breakFlag = 0;
}

zEventQueue::zEventQueue() {
    if (!(sentinel == 0)) zAssertFail("sentinel == 0", "event");
    timerHooked = 0;
    putbackType = 0;
    sentinel = 1;
    mouseCol = mouseRow = 0;
    buttons = 0;
    videoMode = uint8_t(platform::video().mode());
    mouseLevel = -1;   // a reset driver starts with the pointer hidden
    showmouse();
    mouseReady = keyReady = timerReady = breakReady = 0;
    null_event.set(NO_EVENT, 0, 0, 0, 0);
}

// Nothing is hooked on this platform: the countdown is kept against the
// tick clock and the break key is a backend flag.
zEventQueue::~zEventQueue() = default;

void zEventQueue::hidemouse() { --mouseLevel; }
void zEventQueue::showmouse() {
    if (mouseLevel < 0) ++mouseLevel;
}

void zEventQueue::countTicks() {
    uint32_t now = platform::backend().ticks();
    if (timerHooked && tickCount) {
        // A clock that went back (another backend installed) counts nothing.
        uint32_t elapsed = now >= lastTick ? now - lastTick : 0;
        tickCount -= std::min(elapsed, tickCount);
    }
    lastTick = now;
}

unsigned long zEventQueue::set_timer(unsigned long ticks) {
    countTicks();
    unsigned long previous = tickCount;
    tickCount = uint32_t(ticks);
    timerHooked = 1;
    return previous;
}

int zEventQueue::timed_out() {
    if (!timerHooked) return 0;
    countTicks();
    return tickCount == 0;
}

int zEventQueue::mevent() {
    if ((putbackType & MOUSE_EVENT) || mouseReady) return 1;
    platform::Backend& b = platform::backend();
    if (!b.mousePresent()) return 0;
    int x = 0, y = 0, now = 0;
    b.mouseRead(x, y, now);
    now &= 7;
    int col = std::clamp(videoMode <= 1 ? x / 16 : x / 8, 0, platform::Video::Cols - 1);
    int row = std::clamp(y / 8, 0, platform::Video::Rows - 1);
    if (col != mouseCol || row != mouseRow) {
        // A button change made with the move shows at the next poll.
        mouseEvent.set(MOUSE_EVENT, col, row, MOUSE_MOVE, 0);
        mouseCol = int16_t(col);
        mouseRow = int16_t(row);
        mouseReady = 1;
        return 1;
    }
    if (now == buttons) return 0;
    int changed = now ^ buttons;
    int code;
    if (changed & 1) code = (now & 1) ? LEFT_DOWN : LEFT_UP;
    else if (changed & 2) code = (now & 2) ? RIGHT_DOWN : RIGHT_UP;
    else code = (now & 4) ? LEFT_DOWN : LEFT_UP;
    buttons = int16_t(now);
    mouseEvent.set(MOUSE_EVENT, col, row, code, 0);
    mouseReady = 1;
    return 1;
}

int zEventQueue::pending(event_t mask) {
    if (pollHook) pollHook();
    platform::Backend& b = platform::backend();
    if (mask & MOUSE_EVENT) {
        if (putbackType & MOUSE_EVENT) return MOUSE_EVENT;
        if (mevent()) return MOUSE_EVENT;
    }
    if (mask & KEY_EVENT) {
        if ((putbackType & KEY_EVENT) || keyReady) return KEY_EVENT;
        int shift = b.shiftState();
        uint16_t key;
        if (b.keyPeek(key)) {
            b.keyRead();
            keyEvent.set(KEY_EVENT, mouseCol, mouseRow, int16_t(key), shift);
            keyReady = 1;
            return KEY_EVENT;
        }
    }
    if (mask & TIMER_EVENT) {
        if ((putbackType & TIMER_EVENT) || timerReady) return TIMER_EVENT;
        if (timed_out()) {
            timerHooked = 0;
            timerEvent.set(TIMER_EVENT, mouseCol, mouseRow, 0, 0);
            timerReady = 1;
            return TIMER_EVENT;
        }
    }
    if (mask & BREAK_EVENT) {
        if ((putbackType & BREAK_EVENT) || breakReady) return BREAK_EVENT;
        if (b.takeBreak()) breakFlag = 1;
        if (breakFlag) {
            // Only the empty key a break may leave behind is taken, never a
            // key the user typed.
            uint16_t key;
            if (b.keyPeek(key) && key == 0) b.keyRead();
            breakFlag = 0;
            breakEvent.set(BREAK_EVENT, mouseCol, mouseRow, 0, 0);
            breakReady = 1;
            return BREAK_EVENT;
        }
    }
    return 0;
}

// Waits for input at most until the next clock tick, so the countdown and
// the clock on the screen keep running while nothing else happens.
void zEventQueue::waitForInput() {
    platform::Backend& b = platform::backend();
    b.idle(platform::msToNextTick(b.monoMs()));
}

zEvent& zEventQueue::get(event_t mask, int remove) {
    for (;;) {
        if (putbackType & mask) {
            if (remove) putbackType = 0;
            return putbackEvent;
        }
        struct { uint8_t& ready; zEvent& ev; event_t kind; } slots[] = {
            {mouseReady, mouseEvent, MOUSE_EVENT},
            {keyReady, keyEvent, KEY_EVENT},
            {timerReady, timerEvent, TIMER_EVENT},
            {breakReady, breakEvent, BREAK_EVENT},
        };
        for (auto& s : slots)
            if (s.ready && (mask & s.kind)) {
                if (remove) s.ready = 0;
                return s.ev;
            }
        if (!pending(mask)) {
            if (!remove) {
                null_event.set(NO_EVENT, 0, 0, 0, 0);
                return null_event;
            }
            waitForInput();
        }
    }
}

bool zEventQueue::putback(zEvent& e) {
    if (putbackType) return false;
    putbackEvent = e;
    putbackType = uint8_t(e.type);
    return true;
}

void zEventQueue::flush(event_t mask) {
    if (putbackType & mask) putbackType = 0;
    if (mask & MOUSE_EVENT) mouseReady = 0;
    if (mask & KEY_EVENT) {
        keyReady = 0;
        platform::backend().keyFlush();
    }
    if (mask & TIMER_EVENT) {
        timerReady = 0;
        tickCount = 0;
        timerHooked = 0;
    }
    if (mask & BREAK_EVENT) breakReady = 0;
}

void zEventQueue::wipeTakenKeys() {
    if (!keyReady) keyEvent.set(NO_EVENT, 0, 0, 0, 0);
    if (!putbackType) putbackEvent.set(NO_EVENT, 0, 0, 0, 0);
}
