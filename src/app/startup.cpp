#include "app/startup.h"

#include "app/globals.h"
#include "channels/channel.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "radio/files.h"
#include "core/workspace.h"
#include "tui/eq.h"

#include <chrono>
#include <cstdint>

void oneTimeStart(Workspace& ws, ChannelsScreen& list) {
    list.init();
    if (discRead(ws, ws.currFile) == DataFileResult::Read) list.extractImage();
    else ws.currFile = "<NONE>";
    firstRun = 0;
    calibrateDelay();
    zEQ.hidemouse();
}

void calibrateDelay() {
    using Clock = std::chrono::steady_clock;
    const auto realStart = Clock::now();
    const uint64_t monoStart = platform::monoMs();
    // The counter lives in memory and is read, incremented and compared on
    // every turn, as in the delay loop that uses the result.
    volatile int counter = 0;
    uint32_t t0 = platform::biosTicks();
    for (;;) {
        int before = counter;
        counter = before + 1;
        if (before >= 1000000) break;
    }
    // Up to the next tick edge. A clock that does not move with real time
    // (a virtual one) is given up, and real time measures the loop instead.
    uint32_t t1 = platform::biosTicks(), t2 = t1;
    int32_t realMs = 0;
    bool frozen = false;
    do {
        counter = counter + 1;
        t2 = platform::biosTicks();
        if ((counter & 0xFFF) == 0) {
            realMs = (int32_t)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - realStart).count();
            frozen = realMs > 250 || (realMs > 20 && platform::monoMs() == monoStart);
        }
    } while (t2 - t1 < 1 && !frozen);
    int32_t elapsed = frozen ? realMs : (int32_t)((t2 - t0) * 10000u / 182u);
    if (elapsed < 1) elapsed = 1;
    platform::setDelayLoopsPerMs(counter / elapsed);
}
