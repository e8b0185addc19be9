// Turns the bytes a terminal sends into what the PC's keyboard and mouse
// driver would have reported: BIOS key words with the shift byte, the break
// key, and mouse reports. One table (keytable.h) gives every key word; the
// sequences come from terminfo and from xterm's conventions.
//
// A sequence the table does not know is dropped whole. Esc alone becomes
// the Esc key once EscDelayMs pass with nothing after it; Esc followed at
// once by a letter or digit is Alt with that key.
#pragma once
#include "platform/secret.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace platform {

struct TermInput {
    enum Kind { Key, Break, Mouse } kind = Key;
    uint16_t key = 0;
    uint8_t shift = 0;
    int col = 0, row = 0;   // mouse: cell, 0-based
    int buttons = 0;        // mouse: bit 0 left, bit 1 right, bit 2 middle
};

class KeyDecoder {
public:
    static constexpr int EscDelayMs = 25;

    // Knows xterm's and the VT220's sequences from the start.
    KeyDecoder();
    // Adds the sequences of the terminal in force (after setupterm): the
    // capability names of the table, whatever numbers the terminal uses.
    void loadTerminfo();
    // One more sequence; a later one for the same bytes wins.
    void add(const std::string& seq, uint16_t key, uint8_t shift);

    // Bytes as they arrive, at time nowMs.
    void feed(const char* bytes, size_t n, uint64_t nowMs);
    // Lets time pass: a lone Esc (or Esc+O) waiting longer than EscDelayMs
    // becomes its key, any other unfinished sequence is dropped.
    void tick(uint64_t nowMs);
    // Milliseconds until tick() has something to settle, -1 if nothing waits.
    int msToDeadline(uint64_t nowMs) const;

    bool empty() const { return out.empty(); }
    TermInput take();
    // Wipes what the decoder still holds of input already taken (a typed
    // password); input not yet taken, and a sequence being read, stay.
    void wipeTaken();

private:
    enum Match { None, Prefix, Exact };
    Match lookup(const std::string& s, const TermInput** hit) const;
    void byte(unsigned char c);
    bool settleEscape(bool timedOut);
    void plainByte(unsigned char c);
    void utf8Byte(unsigned char c);
    void mouseSgr(const std::string& params, char final);
    void emitKey(uint16_t key, uint8_t shift);

    std::map<std::string, TermInput> table;
    std::string pending;        // an escape sequence being read
    uint64_t pendingSince = 0;
    uint32_t utf8 = 0;          // a multi-byte character being read
    int utf8Left = 0;
    int buttons = 0;
    int pressedOff = 0;         // buttons pressed outside the page
    std::deque<TermInput, WipingAllocator<TermInput>> out;
};

} // namespace platform
