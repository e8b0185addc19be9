#include "core/transfer.h"

#include "core/personality.h"
#include "platform/clock.h"
#include "platform/settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace core {

// ---------------------------------------------------------------------------
// The machine's clocks and the serial line.

uint64_t MachineClock::ms() { return platform::steadyMs(); }

void MachineClock::sleep(int ms) { platform::sleepMs(ms); }

void MachineClock::delay(long ms) {
    if (ms <= 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The counter lives in memory: read, add 1, compare, every round.
    const long n = ms * long(count1ms_);
    volatile long i = 0;
    while (i < n) {
        long v = i;
        i = v + 1;
    }
    // The radio needs the whole pause. A calibration that counted its
    // clock reads (or none at all) leaves the loop short: the rest is
    // made up on the clock.
    platform::pauseUntil(end);
}

void MachineClock::idle(int ms, int fd) { platform::waitReadable(fd, ms); }

LineOpen SerialLine::open(int comIndex) {
    const int i = comIndex & 3;
    const std::string& path = platform::settings().com[i];
    if (openPath(path) == LineOpen::Opened) return LineOpen::Opened;
    problem_ = "COM" + std::to_string(i + 1) + ": " + problem_;
    return LineOpen::Failed;
}

LineOpen SerialLine::openPath(const std::string& path) {
    close();
    problem_.clear();
    if (port_.open(path)) return LineOpen::Opened;
    problem_ = path + "\n" + port_.problem();
    return LineOpen::Failed;
}

void SerialLine::close() { port_.close(); }

bool SerialLine::put(uint8_t b) { return port_.write(b) == 1; }

LineRead SerialLine::get(uint8_t* b, unsigned* err, int ms) {
    int v = 0, e = 0;
    int r = port_.read(&v, &e, ms);
    *b = uint8_t(v);
    *err = unsigned(e);
    if (r == 0) return LineRead::Byte;
    if (r == 2) return LineRead::TimeOut;
    return LineRead::Error;
}

// ---------------------------------------------------------------------------
// The endings' words.

const char* const powerOnPrompt[2] = {"Switch radio OFF, then", "back ON to start uploading"};

namespace {

// What an ending's words are made of besides the ending.
struct EndDetail {
    std::string port;   // "COM1", a device's path
    unsigned errBits = 0;
    int block = -1;
    TransferPolicy policy;
    bool lost = false;   // the device went away
};

// An ending's words: the box's lines, and why it came.
struct EndWords {
    std::string box, cause;
};

std::string padded(const std::string& s) {
    std::string t = s;
    if (t.size() < 26) t.resize(26, ' ');
    return t;
}

EndWords wordsOf(TransferEnd end, const EndDetail& d) {
    char buf[96];
    switch (end) {
    case TransferEnd::Done: return {};
    case TransferEnd::Cancelled: return {"", "the transfer was cancelled"};
    case TransferEnd::PortProblem: return {"Problem with COM port", "the port could not be opened"};
    case TransferEnd::LeadCut:
    case TransferEnd::NoEcho: {
        std::string box = padded("Check that lead is") + "\n" + padded("connected to " + d.port);
        if (end == TransferEnd::NoEcho) return {box, "nothing came back on the line: no lead, or a lead to nothing"};
        return {box, d.lost ? "the serial device went away" : "the radio did not echo a start byte"};
    }
    case TransferEnd::UploadError: return {" Upload Error", "ten damaged or unanswered blocks in a row"};
    case TransferEnd::BlockMissing:
        return {" Upload Error", "the radio never sent block " + std::to_string(d.block)};
    case TransferEnd::FrameError: return {"Communication Error", "a block did not start as the protocol says"};
    case TransferEnd::DataError: {
        std::snprintf(buf, sizeof buf, "     Timeout 2\nconnected to ERR: %xH", d.errBits);
        std::string box = buf;
        std::snprintf(buf, sizeof buf, "a receive error inside a block (line status %02XH)", d.errBits);
        return {box, buf};
    }
    case TransferEnd::ChecksumError: return {"     Timeout 4", "a receive error on a block's checksum"};
    case TransferEnd::CommError:
        return {"   Communication Error  ",
                "a byte was not echoed, or the radio did not take its set-up block or restart"};
    case TransferEnd::NoResponse: return {" No response from radio ", "the radio did not answer a block"};
    case TransferEnd::Refused:
        return {"", "the radio refused block " + std::to_string(d.block) + " " + std::to_string(d.policy.refusals) +
                        " times (NAK)"};
    case TransferEnd::PowerOnTimeOut:
        return {"", "the radio did not answer within " + std::to_string((d.policy.powerOnWaitMs + 999) / 1000) +
                        " seconds"};
    }
    return {};
}

// The box's lines as one, each without its padding.
std::string oneLine(const std::string& text) {
    std::string out;
    for (std::size_t p = 0; p <= text.size();) {
        std::size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(p, e - p);
        std::size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
        if (a != std::string::npos) out += (out.empty() ? "" : " ") + line.substr(a, b - a + 1);
        p = e + 1;
    }
    return out;
}

} // namespace

std::string endText(TransferEnd end, int comIndex, unsigned errBits) {
    EndDetail d;
    d.port = "COM" + std::to_string((comIndex & 3) + 1);
    d.errBits = errBits;
    return wordsOf(end, d).box;
}

std::string endReport(TransferEnd end, const Link& link, const std::string& port) {
    EndDetail d{port, link.errorBits(), link.endBlock(), link.policy(), link.lineLost()};
    EndWords w = wordsOf(end, d);
    if (w.box.empty()) return w.cause;
    return oneLine(w.box) + " (" + w.cause + ")";
}

// ---------------------------------------------------------------------------
// The byte operations.

namespace {

// Time limits of the byte operations, in milliseconds.
constexpr int SendLimitMs = 500;
constexpr int RecvLimitMs = 300;
constexpr int RecvLongLimitMs = 600;
constexpr int RecvWaitLimitMs = 1000;
constexpr int FlushMs = 200;
// How often recvWait looks for a cancel while the line is quiet.
constexpr int EscPollMs = 20;

} // namespace

LineRead Link::receive(uint8_t* b, int ms, ByteDir dir) {
    *b = 0;
    errBits_ = 0;
    uint8_t v = 0;
    unsigned err = 0;
    LineRead r = line_.get(&v, &err, ms);
    if (r == LineRead::Byte) {
        *b = v;
        heard_ = true;
        observer_.onByte(dir, v, step_);
    } else if (r == LineRead::Error) {
        errBits_ = err ? err : ErrTimeOut;
        // A framing, parity or overrun error is something on the line; a
        // time-out bit alone is what a line gone away gives.
        if (errBits_ & ~unsigned(ErrTimeOut)) heard_ = true;
    }
    return r;
}

void Link::flushInput() {
    uint64_t end = clock_.ms() + FlushMs;
    uint8_t b;
    for (uint64_t now = clock_.ms(); now < end && !line_.lost(); now = clock_.ms()) receive(&b, int(end - now));
}

bool Link::sendByte(uint8_t b) {
    if (!line_.put(b)) return false;
    observer_.onByte(ByteDir::Sent, b, step_);
    // Whatever arrives next is the echo; it is not compared with b.
    uint8_t echo;
    if (receive(&echo, SendLimitMs, ByteDir::Echo) == LineRead::TimeOut || line_.lost()) return false;
    delayMs(2);
    return true;
}

LineRead Link::recvByte(uint8_t* b) { return receive(b, RecvLimitMs); }
LineRead Link::recvByteLong(uint8_t* b) { return receive(b, RecvLongLimitMs); }

WaitRead Link::recvWait(uint8_t* b) {
    *b = 0;
    uint64_t end = clock_.ms() + RecvWaitLimitMs;
    for (;;) {
        if (observer_.cancelRequested()) return WaitRead::Cancelled;
        observer_.quiet();
        LineRead r = receive(b, 0);
        if (r == LineRead::Byte) return WaitRead::Byte;
        if (r == LineRead::Error) return WaitRead::Nothing;
        uint64_t now = clock_.ms();
        if (now >= end) return WaitRead::Nothing;
        clock_.idle(int(std::min<uint64_t>(end - now, EscPollMs)), line_.fd());
    }
}

void Link::delayMs(long ms) { clock_.delay(ms); }

void Link::waitMs(int ms) {
    // The full time asked for, never shorter.
    uint64_t end = clock_.ms() + uint64_t(ms > 0 ? ms : 0);
    for (uint64_t now = clock_.ms(); now < end; now = clock_.ms()) clock_.sleep(int(end - now));
}

bool Link::cancelled() {
    clock_.idle(0, -1);
    return observer_.cancelRequested();
}

const uint8_t auxTable[112] = {
    0x05, 0x14, 0x85, 0x8A, 0x8A, 0x85, 0x90, 0x93, 0x25, 0x81, 0x14, 0x05, 0xC8, 0x84, 0x88, 0x86,
    0x87, 0x8D, 0x8F, 0x1F, 0x81, 0x0E, 0x05, 0xE6, 0x83, 0x86, 0x07, 0x87, 0x8A, 0x8B, 0x16, 0x81,
    0x0B, 0x06, 0x04, 0x82, 0x84, 0x07, 0x85, 0x86, 0x87, 0x0D, 0x81, 0x08, 0x06, 0x22, 0x81, 0x82,
    0x05, 0x83, 0x83, 0x83, 0x06, 0x81, 0x02, 0x06, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x06, 0x5E, 0x01, 0x04, 0x86, 0x03, 0x04, 0x03, 0x8D, 0x00, 0x00, 0x06, 0x7C, 0x02,
    0x0A, 0x8A, 0x05, 0x06, 0x05, 0x93, 0x00, 0x00, 0x06, 0x9A, 0x03, 0x12, 0x8C, 0x06, 0x08, 0x07,
    0x9B, 0x00, 0x04, 0x06, 0xB8, 0x05, 0x19, 0x88, 0x08, 0x0A, 0x08, 0xA1, 0x00, 0x0A, 0x07, 0x08,
};

// ---------------------------------------------------------------------------
// The transfers.

namespace {

constexpr int Blocks = transferBlocks;
constexpr int BlockSize = transferBlockSize;
constexpr uint8_t ACK = 0x06, NAK = 0x15, READY = 0x50;
constexpr int MaxRetries = 9;

// Where line byte j of block k belongs in the image: block 0 travels with
// the bytes of every pair exchanged.
int imagePos(int k, int j) { return k * BlockSize + (k == 0 ? (j ^ 1) : j); }

// Waits at the power-on prompt for the radio's ready byte: Done when it
// came, Cancelled, LeadCut, or PowerOnTimeOut after the policy's time. A
// line that has not given back a single echo has no lead to switch a
// radio on at: NoEcho, without the prompt.
TransferEnd awaitReady(Link& link) {
    if (link.lineLost()) return TransferEnd::LeadCut;
    if (!link.heardLine()) return TransferEnd::NoEcho;
    link.observer().prompt(TransferPrompt::PowerCycle);
    link.step("power-on");
    const int limit = link.policy().powerOnWaitMs;
    const uint64_t start = link.clock().ms();
    for (;;) {
        uint8_t b;
        WaitRead r = link.recvWait(&b);
        if (r == WaitRead::Cancelled) return TransferEnd::Cancelled;
        if (r == WaitRead::Byte && b == READY) return TransferEnd::Done;
        if (link.lineLost()) return TransferEnd::LeadCut;
        if (limit > 0 && link.clock().ms() - start >= uint64_t(limit)) return TransferEnd::PowerOnTimeOut;
    }
}

// Upload: the radio's frames until block 56 is accepted.
TransferEnd receiveImage(Link& link, uint8_t* rx) {
    TransferObserver& obs = link.observer();
    bool first = true, bad = false, got[Blocks] = {};
    int n = 0, retry = 0, header = 0;
    uint8_t b = 0;
    bool prompt = false;
    while (n < Blocks) {
        if (!prompt) {
            // Header wait.
            link.step("start");
            if (first) link.sendByte(0x70);
            link.step("header");
            LineRead r = link.recvByteLong(&b);
            if (r == LineRead::TimeOut) {
                prompt = true;
                continue;
            }
            if (r != LineRead::Byte || (b >> 4) != 2) {
                // A noisy or dead line must not hold the program here.
                if (link.lineLost()) return TransferEnd::LeadCut;
                if (link.cancelled()) return TransferEnd::Cancelled;
                continue;
            }
            header = b;
        } else {
            // Power-on start.
            if (TransferEnd e = awaitReady(link); e != TransferEnd::Done) return e;
            link.delayMs(50);
            link.step("start");
            bool ok = link.sendByte(0x20);
            obs.prompt(TransferPrompt::PowerCycleDone);
            if (ok) {
                link.waitMs(330);
                ok = link.sendByte(0x70);
            }
            if (!ok) return TransferEnd::LeadCut;
            retry = 0;
            link.step("header");
            for (;;) {
                LineRead r = link.recvByte(&b);
                if (r == LineRead::Byte && (b >> 4) == 2) break;
                if (r == LineRead::TimeOut) {
                    if (++retry > MaxRetries) return TransferEnd::UploadError;
                    link.sendByte(NAK);
                } else {
                    if (link.lineLost()) return TransferEnd::LeadCut;
                    if (link.cancelled()) return TransferEnd::Cancelled;
                }
            }
            header = b;
            prompt = false;
        }

        // The frame.
        link.step("frame");
        unsigned sum = unsigned(header);
        if (link.recvByte(&b) != LineRead::Byte || b != 0x82) return TransferEnd::FrameError;
        sum += 0x82;
        if (link.recvByte(&b) == LineRead::Error) return TransferEnd::FrameError;
        sum += unsigned(b);
        // A block number the image does not have is a damaged frame.
        if (b < Blocks) n = b;
        else bad = true;
        uint8_t data[BlockSize];
        bool timedOut = false;
        for (int j = 0; j < BlockSize; ++j) {
            LineRead r = link.recvByte(&b);
            if (r == LineRead::Error) return TransferEnd::DataError;
            if (r == LineRead::TimeOut) {
                timedOut = bad = true;
                break;
            }
            data[j] = b;
            sum += unsigned(b);
        }
        if (!timedOut) {
            LineRead r = link.recvByte(&b);
            if (r == LineRead::Error) return TransferEnd::ChecksumError;
            if (r == LineRead::TimeOut || unsigned(b) != (sum & 0xFF)) bad = true;
        }

        // Progress.
        if (first) {
            obs.blocksBegin(n);
            first = false;
        }
        obs.progress(n, Blocks);
        link.waitMs(55);

        // Answer.
        link.step("answer");
        if (bad) {
            bad = false;
            if (++retry > MaxRetries) return TransferEnd::UploadError;
            link.sendByte(NAK);
        } else {
            retry = 0;
            for (int j = 0; j < BlockSize; ++j) rx[imagePos(n, j)] = data[j];
            got[n] = true;
            link.sendByte(ACK);
            ++n;
        }
    }
    // The radio decides the order; an image with a block it never sent
    // is not the radio's image.
    for (int k = 0; k < Blocks; ++k)
        if (!got[k]) {
            link.setEndBlock(k);
            return TransferEnd::BlockMissing;
        }
    return TransferEnd::Done;
}

// Sends bytes one by one, each waiting for its echo, with gapMs of the
// busy loop between them; adds them to *sum. false when one was not echoed.
bool sendAll(Link& link, const uint8_t* bytes, int count, long gapMs, unsigned* sum) {
    for (int i = 0; i < count; ++i) {
        if (i > 0 && gapMs) link.delayMs(gapMs);
        if (!link.sendByte(bytes[i])) return false;
        if (sum) *sum += bytes[i];
    }
    return true;
}

// A 131-byte frame, then its checksum after pauseMs (whether the checksum
// is echoed is not looked at: the answer tells). false when a byte of the
// frame was not echoed.
bool sendFrame(Link& link, const uint8_t* frame, long gapMs, int pauseMs) {
    unsigned sum = 0;
    if (!sendAll(link, frame, 131, gapMs, &sum)) return false;
    link.waitMs(pauseMs);
    link.sendByte(uint8_t(sum & 0xFF));
    return true;
}

// A data block frame without its checksum, in line order.
void blockFrame(const uint8_t* image, uint8_t header, int k, uint8_t* frame) {
    frame[0] = header;
    frame[1] = 0x82;
    frame[2] = uint8_t(k);
    for (int j = 0; j < BlockSize; ++j) frame[3 + j] = image[imagePos(k, j)];
}

enum class DirectStart { Accepted, Unanswered, Ended };

// UHF: a radio already waiting takes block 0 straight after 0x60.
DirectStart directStart(Link& link, const uint8_t* image, uint8_t header, TransferEnd* end) {
    link.step("direct start");
    if (!link.sendByte(0x60)) {
        link.observer().prompt(TransferPrompt::DirectStartUnanswered);
        return DirectStart::Unanswered;
    }
    link.waitMs(110);
    uint8_t frame[131];
    blockFrame(image, header, 0, frame);
    link.step("block");
    if (!sendFrame(link, frame, 0, 55)) return *end = TransferEnd::CommError, DirectStart::Ended;
    link.step("answer");
    for (;;) {
        uint8_t b;
        LineRead r = link.recvByteLong(&b);
        if (r == LineRead::Byte && b == ACK) return DirectStart::Accepted;
        if (r == LineRead::TimeOut) return DirectStart::Unanswered;
        if (link.lineLost()) return *end = TransferEnd::LeadCut, DirectStart::Ended;
        if (link.cancelled()) return *end = TransferEnd::Cancelled, DirectStart::Ended;
    }
}

// VHF: the auxiliary block 0x37 is read, corrected when it still holds
// 0x05 0x3C at bytes 5 and 6, and the radio restarted.
TransferEnd auxiliary(Link& link) {
    link.delayMs(50);
    link.step("auxiliary");
    if (!link.sendByte(0x30)) return TransferEnd::LeadCut;
    link.observer().prompt(TransferPrompt::Wait);
    link.waitMs(1800);

    uint8_t buf[BlockSize];
    int retry = 0;
    for (;; ++retry) {
        if (retry > MaxRetries) return TransferEnd::CommError;
        link.waitMs(100);
        link.step("auxiliary read");
        static const uint8_t request[] = {0xF2, 0x02, 0x37, 0x2B};
        if (!sendAll(link, request, 4, 20, nullptr)) return TransferEnd::CommError;
        uint8_t b;
        if (link.recvByteLong(&b) != LineRead::Byte || b != 0xF2) continue;
        if (link.recvByte(&b) != LineRead::Byte || b != 0x81) return TransferEnd::CommError;
        unsigned sum = 0xF2 + 0x81;
        bool timedOut = false;
        for (int j = 0; j < BlockSize && !timedOut; ++j) {
            LineRead r = link.recvByte(&b);
            if (r == LineRead::Error) return TransferEnd::DataError;
            timedOut = r == LineRead::TimeOut;
            buf[j] = b;
            sum += unsigned(b);
        }
        if (timedOut) continue;
        LineRead r = link.recvByte(&b);
        if (r == LineRead::Error) return TransferEnd::ChecksumError;
        link.waitMs(55);
        if (r == LineRead::Byte && unsigned(b) == (sum & 0xFF)) break;
    }

    if (buf[5] == 0x05 && buf[6] == 0x3C) {
        for (;;) {
            link.waitMs(200);
            link.step("auxiliary write");
            uint8_t frame[131] = {0xF3, 0x82, 0x37};
            std::memcpy(frame + 3, buf, BlockSize);
            std::memcpy(frame + 3 + 5, auxTable, sizeof auxTable);
            if (!sendFrame(link, frame, 20, 50)) return TransferEnd::CommError;
            LineRead r = LineRead::TimeOut;
            uint8_t b = 0;
            bool done = false;
            for (int i = 0; i < 3; ++i) {
                r = link.recvByte(&b);
                if (r == LineRead::Byte && (b == ACK || b == NAK)) {
                    done = b == ACK;
                    break;
                }
                if (i == 2) done = r == LineRead::Byte;
            }
            if (done) break;
            if (++retry > MaxRetries) return r == LineRead::TimeOut ? TransferEnd::NoResponse : TransferEnd::CommError;
        }
    }

    for (int attempt = 1;; ++attempt) {
        link.waitMs(200);
        link.step("restart");
        static const uint8_t restart[] = {0x38, 0x01, 0x39};
        if (!sendAll(link, restart, 3, 20, nullptr)) return TransferEnd::CommError;
        bool timedOut = false;
        for (int i = 0; i < 10; ++i) {
            uint8_t b;
            LineRead r = link.recvByte(&b);
            if (r == LineRead::Byte && b == READY) break;
            if (r == LineRead::Error) return TransferEnd::LeadCut;
            if (r == LineRead::TimeOut) {
                timedOut = true;
                break;
            }
        }
        if (!timedOut) return TransferEnd::Done;
        if (attempt >= 7) return TransferEnd::CommError;
    }
}

// The 57 blocks from block k on. A block refused as often as the policy
// allows ends it as Refused.
TransferEnd sendBlocks(Link& link, const uint8_t* image, uint8_t header, int k) {
    TransferObserver& obs = link.observer();
    int refusedBlock = -1, refusals = 0;
    for (;;) {
        obs.blocksBegin(k);
        link.waitMs(55);
        bool again = false;
        while (k < Blocks && !again) {
            link.waitMs(55);
            uint8_t frame[131];
            blockFrame(image, header, k, frame);
            link.step("block");
            if (!sendFrame(link, frame, 0, 55)) return TransferEnd::CommError;
            link.step("answer");
            WaitRead r = WaitRead::Nothing;
            uint8_t b = 0;
            bool accepted = false;
            for (int i = 0; i < 10 && !accepted && !again; ++i) {
                r = link.recvWait(&b);
                if (r == WaitRead::Cancelled) return TransferEnd::Cancelled;
                if (r == WaitRead::Byte && b == ACK) accepted = true;
                else if (r == WaitRead::Byte && b == NAK) again = true;
            }
            if (again) {
                refusals = k == refusedBlock ? refusals + 1 : 1;
                refusedBlock = k;
                if (link.policy().refusals > 0 && refusals >= link.policy().refusals) {
                    link.setEndBlock(k);
                    return TransferEnd::Refused;
                }
                break;
            }
            // Ten answers that were neither: some byte last counts as yes.
            if (!accepted && r != WaitRead::Byte) return TransferEnd::NoResponse;
            obs.progress(k, Blocks);
            ++k;
        }
        if (!again) return TransferEnd::Done;
    }
}

// Writes the image: the start-up the band needs, then the blocks.
TransferEnd writeImage(Link& link, const unsigned char (&image)[imageSize], bool manufacturer, Band band) {
    const uint8_t header = manufacturer ? 0x25 : 0x21;
    const bool uhf = band == Band::UHF;

    int start = -1;   // the block the loop starts from, once known
    bool ready = false;
    if (uhf) {
        TransferEnd end = TransferEnd::Done;
        DirectStart r = directStart(link, image, header, &end);
        if (r == DirectStart::Ended) return end;
        if (r == DirectStart::Accepted) start = 1;
    } else {
        link.step("wake");
        if (link.sendByte(0x38)) {
            for (int i = 0; i < 3 && !ready; ++i) {
                uint8_t b;
                ready = link.recvByteLong(&b) == LineRead::Byte && b == READY;
            }
        }
    }
    if (start < 0) {
        if (!ready)
            if (TransferEnd e = awaitReady(link); e != TransferEnd::Done) return e;
        if (!uhf)
            if (TransferEnd e = auxiliary(link); e != TransferEnd::Done) return e;
        link.delayMs(50);
        link.step("start");
        bool ok = link.sendByte(0x20);
        link.waitMs(1500);
        if (!link.sendByte(0x60) || !ok) return TransferEnd::LeadCut;
        start = 0;
    }
    return sendBlocks(link, image, header, start);
}

// A transfer that failed on a line gone away failed for that reason,
// whichever step noticed it first.
TransferEnd lineFirst(Link& link, TransferEnd end) {
    if (end == TransferEnd::Done || end == TransferEnd::Cancelled) return end;
    return link.lineLost() ? TransferEnd::LeadCut : end;
}

} // namespace

Band bandOf(const Hardware& hardware) { return hardware.band != 0 ? Band::UHF : Band::VHF; }

TransferEnd upload(Link& link, unsigned char (&image)[imageSize]) {
    link.step("flush");
    link.flushInput();
    std::vector<uint8_t> rx(imageSize);
    TransferEnd end = lineFirst(link, receiveImage(link, rx.data()));
    if (end == TransferEnd::Done) std::memcpy(image, rx.data(), imageSize);
    return end;
}

TransferEnd download(Link& link, const unsigned char (&image)[imageSize], bool manufacturer, Band band) {
    return lineFirst(link, writeImage(link, image, manufacturer, band));
}

bool takeImage(Personality& p, const unsigned char (&image)[imageSize]) {
    std::memcpy(p.image, image, imageSize);
    return p.extractImage();
}

} // namespace core
