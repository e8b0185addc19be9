/*
 * Plays the radio's end of the programming link in memory, so that link code can run against it
 * without hardware. SimLine::put() passes a byte to SimRadio::hear(), which queues the echo and
 * then steps the state machine; the answers join the same queue, each stamped with its completion
 * time. SimLine::get() takes bytes from the queue as they fall due and moves the console's virtual
 * clock forward to the next event or to its deadline. The configured faults act along this path,
 * on single bytes, whole blocks or replies.
 */
#include "testkit/simradio.h"

#include "testkit/headless.h"

#include <algorithm>

namespace {

// Gap after which a half-received frame is forgotten.
constexpr uint64_t FrameGapUs = 1000000;
// The radio's frame header on its own blocks.
constexpr uint8_t RadioHeader = 0x20;

uint8_t sum(const std::vector<uint8_t>& v, size_t n) {
    unsigned s = 0;
    for (size_t i = 0; i < n; ++i) s += v[i];
    return uint8_t(s);
}

} // namespace

SimRadio::SimRadio() {
    // A radio whose auxiliary block has never been corrected.
    aux[5] = 0x05;
    aux[6] = 0x3C;
}

// Bit 7 is masked off first: 0x92 counts as 18 and gives 1, while 17 gives 0.
int SimRadio::bandOf(const uint8_t* img) { return (img[197] & 0x7F) > 17 ? 1 : 0; }

uint8_t SimRadio::damage(uint8_t b) {
    if (faults.noise <= 0) return b;
    // Seeding waits for the first byte that noise can hit, so faults.seed may be set until then
    // and has no effect later.
    if (!seeded_) {
        rng_ = faults.seed * 2654435761u + 1;
        seeded_ = true;
    }
    rng_ = rng_ * 1664525u + 1013904223u;
    if (double(rng_ >> 8) / double(1u << 24) >= faults.noise) return b;
    // Exactly one bit flips, which always changes a frame's 8-bit sum.
    return uint8_t(b ^ (1u << ((rng_ >> 4) & 7)));
}

void SimRadio::send(uint8_t b, uint64_t readyAt, uint8_t err) {
    if (cut) return;
    // A byte starts when it is ready and the line is free: paced, two bytes ready at 0 complete at
    // 1146 and 2292. Unpaced, lineFree_ still keeps the times in order, so the front of out_ is
    // the earliest, as nextEvent() and take() need.
    uint64_t start = std::max(readyAt, lineFree_);
    uint64_t at = pace ? start + ByteUs : start;
    lineFree_ = at;
    out_.push_back({at, damage(b), err});
}

void SimRadio::wantPower(uint64_t now) {
    // Only the first byte sets the time; further bytes do not put the power cycle off.
    if (autoPowerMs >= 0 && powerAt_ == UINT64_MAX) powerAt_ = now + uint64_t(autoPowerMs) * 1000;
}

void SimRadio::powerCycle(uint64_t now) {
    if (cut) return;
    powerAt_ = UINT64_MAX;
    frame_.clear();
    armed_ = false;
    state = Ready;
    event = "switched on";
    send(0x50, now);
}

void SimRadio::run(uint64_t now) {
    // The scheduled time is passed on, not now, so a late call does not delay the ready byte's
    // stamp.
    if (powerAt_ <= now) powerCycle(powerAt_);
}

uint64_t SimRadio::nextEvent() const {
    uint64_t t = powerAt_;
    if (!out_.empty()) t = std::min(t, out_.front().at);
    return t;
}

bool SimRadio::take(uint64_t now, Out* o) {
    if (out_.empty() || out_.front().at > now) return false;
    *o = out_.front();
    out_.pop_front();
    return true;
}

void SimRadio::reachBlock(int k) {
    if (k == faults.cutBlock) {
        cut = true;
        out_.clear();
        event = "lead cut at block " + std::to_string(k);
    } else if (k == faults.silentBlock) {
        state = Dead;
        frame_.clear();
        event = "silent from block " + std::to_string(k);
    }
}

// With leaveOutBlock 5, block 6 follows block 4. Leaving out block 56 gives 57, which ends the
// upload.
int SimRadio::toSend(int k) const { return k == faults.leaveOutBlock ? k + 1 : k; }

void SimRadio::sendBlock(int k, uint64_t now) {
    reachBlock(k);
    if (cut || state == Dead) return;
    // Block 0 travels with the bytes of every pair exchanged.
    uint8_t frame[132] = {RadioHeader, 0x82, uint8_t(k)};
    unsigned s = RadioHeader + 0x82 + unsigned(k);
    for (int j = 0; j < 128; ++j) {
        // Block 0 goes out as image[1], image[0], image[3], image[2] and so on. finishFrame()
        // swaps the same way, so the two must change together.
        frame[3 + j] = image[128 * k + (k == 0 ? (j ^ 1) : j)];
        s += frame[3 + j];
    }
    // badLeft_ counts the bad frames already sent: with badSumTimes 2, the third attempt has the
    // right sum.
    if (k == faults.badSumBlock && badLeft_ < faults.badSumTimes) {
        ++badLeft_;
        s += 0x5A;
    }
    frame[131] = uint8_t(s);
    for (int i = 0; i < 132; ++i) {
        uint8_t err = 0;
        if (k == faults.errorBlock && i == faults.errorAt && !errorDone_) {
            err = 0x08;
            errorDone_ = true;
        }
        send(frame[i], now, err);
    }
}

void SimRadio::hear(uint8_t raw, uint64_t now) {
    if (cut || faults.noLead) return;
    // The echo and the radio's own copy pass through damage() separately, so either can be spoiled
    // alone.
    send(raw, now);   // the lead's echo
    uint64_t t = pace ? now + ByteUs : now;
    uint8_t b = damage(raw);
    // Without this, the start of a new attempt would be taken as the rest of an abandoned frame.
    if (!frame_.empty() && t - lastHeard_ > FrameGapUs) frame_.clear();
    lastHeard_ = t;

    switch (state) {
    case Off:
        wantPower(t);
        break;
    case Dead:
        break;
    case Idle:
        if (band == 0 && b == 0x38) {
            state = Ready;
            send(0x50, t);
        } else {
            wantPower(t);
        }
        break;
    case Ready:
        if (b == 0x20) {
            state = Waiting;
            armed_ = false;
        } else if (band == 0 && b == 0x30) {
            state = AuxMode;
            frame_.clear();
        } else if (band == 0 && b == 0x38) {
            send(0x50, t);
        }
        break;
    case Waiting:
        // A frame in progress comes first, because its data may hold 0x70, 0x60 or 0x38, which are
        // commands only between frames.
        if (!frame_.empty()) {
            frameByte(b, t);
        } else if (b == 0x70) {
            state = Sending;
            sendBlock_ = toSend(0);
            sendBlock(sendBlock_, t);
        } else if (b == 0x60) {
            armed_ = true;
        } else if (band == 0 && b == 0x38) {
            state = Ready;
            send(0x50, t);
        } else if (armed_ && (b == 0x21 || b == 0x25)) {
            frame_.push_back(b);
        }
        break;
    case Sending:
        if (b == 0x06) {
            if ((sendBlock_ = toSend(sendBlock_ + 1)) >= Blocks) {
                ++uploads;
                state = Idle;
                event = "upload complete";
            } else {
                sendBlock(sendBlock_, t);
            }
        } else if (b == 0x15) {
            sendBlock(sendBlock_, t);
        } else if (b == 0x70 && out_.empty()) {
            sendBlock_ = toSend(0);
            sendBlock(sendBlock_, t);
        }
        break;
    case AuxMode:
        auxByte(b, t);
        break;
    }
}

void SimRadio::frameByte(uint8_t b, uint64_t now) {
    frame_.push_back(b);
    if (frame_.size() == 2 && b != 0x82) {
        frame_.clear();   // not a block frame
        return;
    }
    if (frame_.size() == 3) {
        reachBlock(b);
        if (cut || state == Dead) return;
    }
    if (frame_.size() == 132) finishFrame(now);
}

void SimRadio::finishFrame(uint64_t now) {
    int k = frame_[2];
    // The range check on k keeps the copy below inside image: 57 blocks of 128 bytes are its 7296.
    bool good = sum(frame_, 131) == frame_[131] && k < Blocks;
    if (good && k == faults.nakBlock && nakLeft_ < faults.nakTimes) {
        ++nakLeft_;
        good = false;
    }
    if (!good) {
        frame_.clear();
        send(0x15, now);
        return;
    }
    for (int j = 0; j < 128; ++j) image[128 * k + (k == 0 ? (j ^ 1) : j)] = frame_[3 + j];
    headers.push_back(frame_[0]);
    blockOrder.push_back(k);
    frame_.clear();
    send(0x06, now);
    // The block number decides, not a count: block 56 ends the download.
    if (k == Blocks - 1) {
        ++downloads;
        state = Idle;
        armed_ = false;
        event = "download complete";
    }
}

void SimRadio::auxByte(uint8_t b, uint64_t now) {
    if (frame_.empty()) {
        if (b == 0xF2 || b == 0xF3 || b == 0x38) frame_.push_back(b);
        return;
    }
    frame_.push_back(b);
    size_t need = frame_[0] == 0xF2 ? 4 : frame_[0] == 0xF3 ? 132 : 3;
    if (frame_.size() < need) return;
    std::vector<uint8_t> f;
    // The swap empties frame_, so whichever way this command ends, the next byte starts a new one.
    f.swap(frame_);
    if (f[0] == 0xF2) {
        if (f[1] != 0x02 || f[2] != 0x37 || f[3] != sum(f, 3) || faults.ignoreAuxRead) return;
        ++auxReads;
        std::vector<uint8_t> reply = {0xF2, 0x81};
        reply.insert(reply.end(), aux, aux + sizeof aux);
        reply.push_back(sum(reply, reply.size()));
        for (size_t i = 0; i < reply.size(); ++i) send(reply[i], now, int(i) == faults.auxErrorAt ? 0x08 : 0);
    } else if (f[0] == 0xF3) {
        if (f[1] != 0x82 || f[2] != 0x37 || f[131] != sum(f, 131)) {
            send(0x15, now);
            return;
        }
        if (faults.ignoreAuxWrite) return;
        std::copy(f.begin() + 3, f.begin() + 131, aux);
        ++auxWrites;
        event = "auxiliary block rewritten";
        send(0x06, now);
    } else if (f[1] == 0x01 && f[2] == 0x39 && !faults.ignoreRestart) {
        // The request is 0x38, 0x01 and their sum, 0x39; it is the way back from AuxMode without a
        // power cycle.
        state = Ready;
        event = "restarted";
        send(0x50, now);
    }
}

// The link's view of the simulated radio on the virtual clock.

namespace {
uint64_t usOf(platform::HeadlessConsole& c) { return c.monoMs() * 1000; }

void advanceTo(platform::HeadlessConsole& c, uint64_t us) {
    // Rounded up to whole milliseconds, so 1146 us becomes 2 ms; rounded down, the clock would
    // stop short of the event.
    uint64_t ms = (us + 999) / 1000;
    if (ms > c.monoMs()) c.advance(int(ms - c.monoMs()));
}
} // namespace

core::LineRead NoiseLine::get(uint8_t* b, unsigned* err, int) {
    console.advance(1);
    *b = 0x41;
    *err = core::ErrFraming;
    return core::LineRead::Error;
}

bool SimLine::put(uint8_t b) {
    if (radio.cut) return false;
    // A power cycle already due must happen before the radio hears this byte.
    radio.run(usOf(console));
    sent.push_back(b);
    radio.hear(b, usOf(console));
    if (onPut) onPut();
    return true;
}

core::LineRead SimLine::get(uint8_t* b, unsigned* err, int ms) {
    *b = 0;
    *err = 0;
    uint64_t deadline = usOf(console) + uint64_t(ms > 0 ? ms : 0) * 1000;
    for (;;) {
        uint64_t now = usOf(console);
        radio.run(now);
        SimRadio::Out o;
        if (radio.take(now, &o)) {
            *b = o.byte;
            if (o.err) {
                *err = o.err;
                return core::LineRead::Error;
            }
            return core::LineRead::Byte;
        }
        if (radio.cut) {
            *err = core::ErrTimeOut;
            return core::LineRead::Error;
        }
        uint64_t next = radio.nextEvent();
        // A byte due after the deadline stays queued for a later call.
        if (next > deadline) {
            advanceTo(console, deadline);
            return core::LineRead::TimeOut;
        }
        advanceTo(console, std::max(next, now));
    }
}

uint64_t SimClock::ms() { return console.monoMs(); }
void SimClock::sleep(int ms) { if (ms > 0) console.advance(ms); }
void SimClock::delay(long ms) { if (ms > 0) console.advance(int(ms)); }
// With a key still unread, the console returns at once and no time passes.
void SimClock::idle(int ms, int) { console.idle(ms); }
