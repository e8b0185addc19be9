// The least time the radio protocol needs at the real line rate (9600
// bit/s 8N2): its bytes at 11 bits each, the 2 ms pause after every byte
// sent, and the fixed waits (55, 110 ms, ...). The benchmarks give their
// wall times as a ratio to these. Each bound also counts the bytes the PC
// sends, since the lead echoes every one of them: a rig whose echo takes
// longer than the line time adds that much to each.
#pragma once

constexpr double T = 11.0 / 9.6;   // ms per byte at 9600 bit/s, 8N2

struct Bound {
    double ms = 0;   // the protocol's least time
    int sent = 0;    // bytes from the PC, each echoed by the lead
    Bound operator+(Bound o) const { return {ms + o.ms, sent + o.sent}; }
    Bound operator+(double wait) const { return {ms + wait, sent}; }
    Bound operator*(int n) const { return {ms * n, sent * n}; }
    // The bound on a rig whose echo of a byte takes echoMs.
    double on(double echoMs) const { return ms + sent * (echoMs - T); }
};

// Bytes sent one by one, each echoed, then 2 ms.
inline Bound sent(int n) { return {n * (T + 2), n}; }
// The start byte of an upload, its 2 ms overlapped by the radio's frame.
inline Bound start() { return {T, 1}; }

inline Bound blocksUp() {
    // Per block: the frame from the radio, the 55 ms pause and the answer
    // byte (the radio starts the next frame when the answer is in).
    return Bound{132 * T + 55, 0} * 57 + Bound{57 * T, 57};
}
inline Bound uploadBound() {
    // flushInput, the start byte, then the blocks.
    return Bound{200, 0} + start() + blocksUp();
}
// An upload from a radio that must first be switched off and on: the start
// byte goes unanswered through the long header wait, the user takes
// userMs (counted from that byte) to power-cycle the radio, which says
// 0x50; then 50 ms, 0x20, 330 ms, the start byte again, and the blocks.
inline Bound uploadAfterPromptBound(double userMs) {
    double wait = userMs > 600 ? userMs : 600;
    return Bound{200, 0} + start() + wait + T + 50 + sent(1) + 330 + start() + blocksUp();
}
inline Bound blockLoop(int from) {
    // 55 ms before the loop, then per block 55 ms, 131 bytes, 55 ms and
    // the checksum; the radio's answer comes within the checksum's 2 ms.
    return Bound{55, 0} + (Bound{110, 0} + sent(131) + sent(1)) * (57 - from);
}
inline Bound downloadUhfBound() {
    // 0x60, 110 ms, block 0 and its checksum after 55 ms, then the loop.
    return sent(1) + 110 + sent(131) + 55 + sent(1) + blockLoop(1);
}
inline Bound downloadVhfBound() {
    Bound t = sent(1);                              // 0x38, answered at once
    t = t + 50 + sent(1) + 1800;                    // 0x30, then 1.8 s
    t = t + 100 + sent(4) + 3 * 20 + 131 * T + 55;  // request, the block back, 55 ms
    t = t + 200 + sent(131) + 130 * 20 + 50 + sent(1);   // the rewrite
    t = t + 200 + sent(3) + 2 * 20;                 // restart
    t = t + 50 + sent(1) + 1500 + sent(1);          // 0x20, 1.5 s, 0x60
    return t + blockLoop(0);
}
