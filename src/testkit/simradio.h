// A ZR-560 on the far end of the programming lead: the radio's side of the
// serial protocol, with the lead's echo, for the simulator program and for
// the link's tests.
//
// The model is driven by time (microseconds from any origin). The PC's
// bytes go in with hear(); what comes back on the PC's receive line (the
// echo and the radio's own bytes) waits in a queue, each byte with the
// time it is complete on the line. With pacing on, every byte takes the
// 11 bit times of 9600 bit/s 8N2 and the line carries one byte at a time.
#pragma once
#include "core/transfer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform { class HeadlessConsole; }

struct SimFaults {
    int nakBlock = -1, nakTimes = 0;        // download: answer 0x15 to block k n times
    int badSumBlock = -1, badSumTimes = 0;  // upload: send block k with a wrong checksum n times
    int errorBlock = -1, errorAt = 10;      // upload: byte errorAt of block k's frame arrives with a framing error
    int auxErrorAt = -1;                    // byte i of the auxiliary block's reply comes with a framing error
    bool ignoreAuxRead = false;             // VHF: no reply to the auxiliary block request
    bool ignoreAuxWrite = false;            // VHF: no answer to its rewrite
    bool ignoreRestart = false;             // VHF: no ready byte after the restart request
    int silentBlock = -1;                   // the radio stops answering at block k (the lead still echoes)
    int cutBlock = -1;                      // the lead is cut at block k (the device goes away)
    int leaveOutBlock = -1;                 // upload: the radio never sends block k
    bool noLead = false;                    // nothing on the far end: no echo, no radio
    double noise = 0;                       // chance that a byte is damaged on the line, either way
    unsigned seed = 1;
};

class SimRadio {
public:
    static constexpr int ImageSize = 7296;
    static constexpr int Blocks = 57;
    static constexpr uint64_t ByteUs = 1146;   // 11 bits at 9600 bit/s, rounded up

    enum State { Off, Idle, Ready, Waiting, Sending, AuxMode, Dead };

    struct Out {
        uint64_t at;
        uint8_t byte;
        uint8_t err;
    };

    SimRadio();

    // Set-up. band: 0 VHF (wakes on 0x38, has the auxiliary block), 1 UHF.
    int band = 0;
    bool pace = false;
    // When the radio is off (or cannot take a command) and the PC talks,
    // the "user" switches it off and on this long afterwards; -1 never.
    int autoPowerMs = -1;
    SimFaults faults;
    State state = Idle;
    uint8_t image[ImageSize] = {};
    uint8_t aux[128] = {};

    // What happened, for tests and the simulator's log.
    int uploads = 0, downloads = 0, auxReads = 0, auxWrites = 0;
    std::vector<uint8_t> headers;      // header byte of every block written
    std::vector<int> blockOrder;       // block numbers written, in order
    std::string event;                 // the last notable event, for a log
    bool cut = false;                  // the lead has been cut

    // The band a personality is for (0 VHF, 1 UHF), from its IF count.
    static int bandOf(const uint8_t* image);

    // The radio's power switch: off, then on (it sends the ready byte).
    void powerCycle(uint64_t now);
    // A byte from the PC, complete on the line at now.
    void hear(uint8_t b, uint64_t now);
    // Runs the radio's own timers up to now.
    void run(uint64_t now);
    // The earliest time something happens (a byte complete on the PC's
    // line, a timer), or UINT64_MAX.
    uint64_t nextEvent() const;
    // Takes the next byte for the PC when it is complete by now.
    bool take(uint64_t now, Out* out);
    size_t queued() const { return out_.size(); }

private:
    void send(uint8_t b, uint64_t now, uint8_t err = 0);
    void sendBlock(int k, uint64_t now);
    void frameByte(uint8_t b, uint64_t now);
    void auxByte(uint8_t b, uint64_t now);
    void finishFrame(uint64_t now);
    void reachBlock(int k);           // applies the silence and cut faults
    int toSend(int k) const;          // the block the radio sends for block k (left out: the next)
    uint8_t damage(uint8_t b);
    void wantPower(uint64_t now);

    std::deque<Out> out_;
    uint64_t lineFree_ = 0;           // when the PC's receive line is next free
    uint64_t powerAt_ = UINT64_MAX;   // scheduled power cycle
    uint64_t lastHeard_ = 0;
    int sendBlock_ = 0;               // upload: block being sent
    bool armed_ = false;              // download: 0x60 seen, frames expected
    std::vector<uint8_t> frame_;      // download or auxiliary frame being received
    int nakLeft_ = 0, badLeft_ = 0;
    bool errorDone_ = false;
    uint32_t rng_ = 0;
    bool seeded_ = false;
};

// The radio on a headless console's virtual clock, as a line for the link.
class SimLine : public core::LinkLine {
public:
    SimLine(SimRadio& radio, platform::HeadlessConsole& console) : radio(radio), console(console) {}
    bool put(uint8_t b) override;
    core::LineRead get(uint8_t* b, unsigned* err, int ms) override;
    bool lost() const override { return radio.cut; }

    SimRadio& radio;
    platform::HeadlessConsole& console;
    std::vector<uint8_t> sent;        // every byte the PC sent, in order
    std::function<void()> onPut;      // runs after each byte the PC sends
};

// A line that delivers nothing but framing errors, one each millisecond of
// the console's virtual clock (a lead picking up noise and nothing else).
class NoiseLine : public core::LinkLine {
public:
    explicit NoiseLine(platform::HeadlessConsole& console) : console(console) {}
    bool put(uint8_t) override { return true; }
    core::LineRead get(uint8_t* b, unsigned* err, int ms) override;
    bool lost() const override { return false; }
    platform::HeadlessConsole& console;
};

// The link's clocks on a headless console's virtual clock: pauses and busy
// loops pass virtual time, and waiting for input runs the console's script.
class SimClock : public core::LinkClock {
public:
    explicit SimClock(platform::HeadlessConsole& console) : console(console) {}
    uint64_t ms() override;
    void sleep(int ms) override;
    void delay(long ms) override;
    void idle(int ms, int fd) override;
    platform::HeadlessConsole& console;
};
