// The least time the radio protocol needs at the real line rate (9600
// bit/s 8N2): its bytes at 11 bits each, the 2 ms pause after every byte
// sent, and the fixed waits (55, 110 ms, ...). The benchmarks give their
// wall times as a ratio to these.
#pragma once

namespace {

constexpr double T = 11.0 / 9.6;   // ms per byte at 9600 bit/s, 8N2

// Times of the protocol, in ms.
double sent(int n) { return n * (T + 2); }   // bytes sent one by one, each echoed, then 2 ms
double uploadBound() {
    // flushInput, the start byte, then per block: the frame from the
    // radio, the 55 ms pause and the answer byte (the radio starts the
    // next frame when the answer is in; the 2 ms pause overlaps it).
    return 200 + T + 57 * (132 * T + 55 + T);
}
double blockLoop(int from) {
    // 55 ms before the loop, then per block 55 ms, 131 bytes, 55 ms and
    // the checksum; the radio's answer comes within the checksum's 2 ms.
    return 55 + (57 - from) * (55 + sent(131) + 55 + sent(1));
}
double downloadUhfBound() {
    // 0x60, 110 ms, block 0 and its checksum after 55 ms, then the loop.
    return sent(1) + 110 + sent(131) + 55 + sent(1) + blockLoop(1);
}
double downloadVhfBound() {
    double t = sent(1);                        // 0x38, answered at once
    t += 50 + sent(1) + 1800;                  // 0x30, then 1.8 s
    t += 100 + sent(4) + 3 * 20 + 131 * T + 55; // request, the block back, 55 ms
    t += 200 + sent(131) + 130 * 20 + 50 + sent(1);   // the rewrite
    t += 200 + sent(3) + 2 * 20;               // restart
    t += 50 + sent(1) + 1500 + sent(1);        // 0x20, 1.5 s, 0x60
    return t + blockLoop(0);
}

} // namespace
