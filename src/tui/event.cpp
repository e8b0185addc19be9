/*
 * Fills in event records and aborts the program when a record's type names more than one kind.
 */
#include "tui/event.h"

#include <cstdio>
#include <cstdlib>

void zAssertFail(const char* expr, const char* source) {
    std::fprintf(stderr, "Assertion failed: %s, file %s\n", expr, source);
    std::fflush(stderr);
    std::abort();
}

void zEvent::set(event_t t, int c, int r, int k, int s) {
    int bitcount = 0;
    // NO_EVENT counts 0 bits and passes; 6, key and timer together, counts 2 and aborts.
    for (int bit = 0; bit < 4; ++bit)
        if (t & (1 << bit)) ++bitcount;
    if (!(bitcount <= 1)) zAssertFail("bitcount <= 1", "event");
    type = int16_t(t & 0xFF);
    col = int16_t(c);
    row = int16_t(r);
    code = int16_t(k);
    shift = int16_t(s);
}
