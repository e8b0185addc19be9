// Fuzz target: any bytes from the terminal, split at any point and with
// any pauses. The decoder must never crash, never hold more than one
// unfinished sequence, and only produce key words, breaks and mouse
// reports inside the page.
#include "platform/keyboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::KeyDecoder d;
    uint64_t now = 0;
    size_t i = 0;
    while (i < size) {
        // first byte of each chunk: its length and the pause before it
        size_t len = (data[i] & 0x0F) + 1;
        now += (data[i] >> 4) * 5;
        ++i;
        if (len > size - i) len = size - i;
        d.feed(reinterpret_cast<const char*>(data + i), len, now);
        d.tick(now);
        i += len;
        while (!d.empty()) {
            platform::TermInput in = d.take();
            if (in.kind == platform::TermInput::Mouse &&
                (in.col < 0 || in.col > 79 || in.row < 0 || in.row > 24 || (in.buttons & ~7)))
                std::abort();
        }
    }
    d.tick(now + 1000);
    if (d.msToDeadline(now + 1000) != -1) std::abort();
    return 0;
}
