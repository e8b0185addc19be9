#include "radio/link.h"

#include "app/config.h"
#include "app/globals.h"
#include "channels/channel.h"
#include "params/hardware.h"
#include "platform/backend.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "core/personality.h"
#include "tui/box.h"
#include "tui/eq.h"
#include "tui/notice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

unsigned short errStatus = 0;

namespace {

// The serial device of the selected COM port.
class SerialLine : public LinkLine {
public:
    platform::SerialPort port;
    int put(uint8_t b) override { return port.write(b); }
    int get(int* b, int* err, int ms) override { return port.read(b, err, ms); }
    bool lost() const override { return port.lost(); }
    int fd() const override { return port.fd(); }
};

// The machine's clock: the backend's monotonic milliseconds, and the
// calibrated loop for short gaps.
class MachineClock : public LinkClock {
public:
    uint64_t ms() override { return platform::monoMs(); }
    void sleep(int ms) override {
        if (ms <= 0) return;
        platform::backend().present();
        timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
    void delay(long ms) override {
        if (ms <= 0) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The counter lives in memory: read, add 1, compare, every round.
        const long n = ms * long(count_1ms);
        volatile long i = 0;
        while (i < n) {
            long v = i;
            i = v + 1;
        }
        // The radio needs the whole pause. A calibration that counted its
        // clock reads (or none at all) leaves the loop short: sleep most of
        // the rest, and spin the last fraction a sleep would overshoot.
        constexpr auto spin = std::chrono::microseconds(250);
        if (end - std::chrono::steady_clock::now() > spin) std::this_thread::sleep_until(end - spin);
        while (std::chrono::steady_clock::now() < end) {
        }
    }
    void idle(int ms, int fd) override { platform::backend().idle(ms, fd); }
};

SerialLine serialLine;
MachineClock machineClock;
LinkLine* testLine = nullptr;
LinkLine* line = nullptr;    // the open line, while a command runs
LinkClock* clk = &machineClock;
std::string problem;

// Time limits of the byte operations, in milliseconds.
constexpr int SendLimitMs = 500;
constexpr int RecvLimitMs = 300;
constexpr int RecvLongLimitMs = 600;
constexpr int RecvWaitLimitMs = 1000;
constexpr int FlushMs = 200;
// How often recvWait looks at the keyboard while the line is quiet.
constexpr int EscPollMs = 20;

// A receive on the open line; no line (never opened, or closed) reads as a
// lost one.
int receive(int* b, int ms) {
    *b = 0;
    errStatus = 0;
    if (!line) {
        errStatus = platform::SerialPort::ERR_TIMEOUT;
        return -1;
    }
    int v = 0, err = 0;
    int r = line->get(&v, &err, ms);
    if (r == 0) *b = v & 0xFF;
    else if (r < 0) errStatus = (unsigned short)(err ? err : platform::SerialPort::ERR_TIMEOUT);
    return r;
}

} // namespace

void useLine(LinkLine* l) { testLine = l; }
void useClock(LinkClock* c) { clk = c ? c : &machineClock; }

const std::string& portProblem() { return problem; }

int openPort() {
    closePort();
    problem.clear();
    if (testLine) {
        line = testLine;
        return 1;
    }
    const std::string& path = platform::settings().com[comPort & 3];
    if (!serialLine.port.open(path)) {
        problem = "COM" + std::to_string((comPort & 3) + 1) + ": " + path + "\n" + serialLine.port.problem();
        return 0;
    }
    line = &serialLine;
    return 1;
}

void closePort() {
    if (line == &serialLine) serialLine.port.close();
    line = nullptr;
}

void flushInput() {
    uint64_t end = clk->ms() + FlushMs;
    int b;
    for (uint64_t now = clk->ms(); now < end && line && !line->lost(); now = clk->ms())
        receive(&b, int(end - now));
}

int sendByte(int b) {
    if (!line || !line->put(uint8_t(b))) return 0;
    // Whatever arrives next is the echo; it is not compared with b.
    int echo;
    if (receive(&echo, SendLimitMs) == 2 || line->lost()) return 0;
    delayMs(2);
    return 1;
}

int recvByte(int* b) { return receive(b, RecvLimitMs); }
int recvByteLong(int* b) { return receive(b, RecvLongLimitMs); }

int recvWait(int* b) {
    *b = 0;
    uint64_t end = clk->ms() + RecvWaitLimitMs;
    for (;;) {
        if (chkESCKey()) return 2;
        // The mouse means nothing here; taking its reports keeps the wait idle.
        while (zEQ.pending(MOUSE_EVENT)) zEQ.flush(MOUSE_EVENT);
        int r = receive(b, 0);
        if (r == 0) return 0;
        if (r < 0) return 1;
        uint64_t now = clk->ms();
        if (now >= end) return 1;
        clk->idle(int(std::min<uint64_t>(end - now, EscPollMs)), line->fd());
    }
}

void delayMs(long ms) { clk->delay(ms); }

void waitMs(int ms) {
    // The full time asked for: it is never shorter than ms / 10 hundredths.
    uint64_t end = clk->ms() + uint64_t(ms > 0 ? ms : 0);
    for (uint64_t now = clk->ms(); now < end; now = clk->ms()) clk->sleep(int(end - now));
}

void chirp() {
    // Two bursts of 300 cycles, the second a quarter higher.
    platform::backend().beep(1000, 300);
    platform::backend().beep(1250, 240);
}

int wait() {
    for (;;) {
        zEvent e = zEQ.get(ALL_EVENTS);
        if (!(e.type == MOUSE_EVENT && e.code == MOUSE_MOVE)) return e.type;
    }
}

int chkESCKey() {
    if (!zEQ.pending(KEY_EVENT)) return 0;
    zEvent e = zEQ.get(KEY_EVENT);
    return uint16_t(e.code) == 0x011B;
}

char spinChar() {
    static const char cycle[] = {'\\', '|', '/', '-'};
    static unsigned pos = 0;
    return cycle[pos++ % 4];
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
// The transfers. Positions are inside the box's frame.

namespace {

constexpr int Blocks = 57;
constexpr int BlockSize = 128;
constexpr uint8_t ACK = 0x06, NAK = 0x15, READY = 0x50;
constexpr int MaxRetries = 9;
const char blank26[] = "                          ";
const char blank18[] = "                  ";
const char pleaseWait[] = " Please wait      ";
const char commError[] = "   Communication Error  ";
const char noResponse[] = " No response from radio ";

// Gives the port back however the command ends.
struct PortHold {
    ~PortHold() { closePort(); }
};

void text(zBox& box, int row, int col, const char* s, bool high) {
    box.rowcol(row, col);
    if (high) box.hilite();
    box.puts(s);
    box.normal();
}

void cell(zBox& box, int row, int col, uint8_t ch) {
    box.update(row, col, (box.normalAttr << 8) | ch);
}

// The ending of a failed transfer: the chirp, the message, and the box
// stays until the user answers it.
void fail(zBox& box, int row, int col, const char* line1, const char* line2 = nullptr) {
    chirp();
    text(box, row, col, line1, true);
    if (line2) text(box, row + 1, col, line2, true);
    wait();
}

void failLead(zBox& box) {
    char second[32];
    std::snprintf(second, sizeof second, "%-26s", ("connected to COM" + std::to_string((comPort & 3) + 1)).c_str());
    char first[32];
    std::snprintf(first, sizeof first, "%-26s", "Check that lead is");
    fail(box, 3, 6, first, second);
}

void failData(zBox& box) {
    char second[40];
    std::snprintf(second, sizeof second, "connected to ERR: %xH", unsigned(errStatus));
    fail(box, 3, 10, "     Timeout 2", second);
}

void showPrompt(zBox& box) {
    text(box, 3, 6, "Switch radio OFF, then", true);
    text(box, 4, 6, "back ON to start uploading", true);
}

void showWait(zBox& box) {
    text(box, 3, 10, pleaseWait, true);
    text(box, 4, 10, blank18, false);
}

void showProgress(zBox& box, int pct, bool showPct) {
    if (showPct) {
        box.rowcol(5, 24);
        box.printf("%3d%%", pct);
    }
    box.rowcol(5, 20);
    box.printf("(%c)", spinChar());
}

bool lineLost() { return line && line->lost(); }

// For loops that a noisy line could keep going: the user can leave them.
bool escPressed() {
    clk->idle(0, -1);
    return chkESCKey();
}

void portNotice() {
    // Which device and why, each line cut to what fits beside column 20.
    std::string msg = "Problem with COM port";
    const std::string& detail = portProblem();
    for (size_t p = 0; p < detail.size();) {
        size_t e = detail.find('\n', p);
        if (e == std::string::npos) e = detail.size();
        std::string l = detail.substr(p, e - p);
        if (l.size() > 56) l = l.substr(0, 6) + "..." + l.substr(l.size() - 47);
        msg += "\n" + l;
        p = e + 1;
    }
    zNotice notice(8, 20, warning_atr, msg.c_str(), 0);
    notice.wait();
}

// Where line byte j of block k belongs in the image: block 0 travels with
// the bytes of every pair exchanged.
int imagePos(int k, int j) { return k * BlockSize + (k == 0 ? (j ^ 1) : j); }

// Waits at the power-on prompt for the radio's ready byte: 1 when it came,
// 0 on Esc or a lost lead (the message is shown for the lead).
int awaitReady(zBox& box) {
    showPrompt(box);
    for (;;) {
        int b;
        int r = recvWait(&b);
        if (r == 2) return 0;
        if (r == 0 && b == READY) return 1;
        if (lineLost()) {
            failLead(box);
            return 0;
        }
    }
}

// Upload: the radio's frames until block 56 is accepted. 1 with every
// block in rx, 0 when the transfer ended (its message already shown).
int receiveImage(zBox& box, uint8_t* rx) {
    bool first = true, bad = false, got[Blocks] = {};
    int n = 0, retry = 0, b = 0, header = 0;
    bool prompt = false;
    while (n < Blocks) {
        if (!prompt) {
            // Header wait.
            if (first) sendByte(0x70);
            int r = recvByteLong(&b);
            if (r == 2) {
                prompt = true;
                continue;
            }
            if (r != 0 || (b >> 4) != 2) {
                // A noisy or dead line must not hold the program here.
                if (lineLost()) return failLead(box), 0;
                if (escPressed()) return 0;
                continue;
            }
            header = b;
        } else {
            // Power-on start.
            if (!awaitReady(box)) return 0;
            delayMs(50);
            int ok = sendByte(0x20);
            text(box, 3, 6, blank26, false);
            text(box, 4, 6, blank26, false);
            if (ok) {
                waitMs(330);
                ok = sendByte(0x70);
            }
            if (!ok) return failLead(box), 0;
            retry = 0;
            for (;;) {
                int r = recvByte(&b);
                if (r == 0 && (b >> 4) == 2) break;
                if (r == 2) {
                    if (++retry > MaxRetries) return fail(box, 3, 10, " Upload Error"), 0;
                    sendByte(NAK);
                } else {
                    if (lineLost()) return failLead(box), 0;
                    if (escPressed()) return 0;
                }
            }
            header = b;
            prompt = false;
        }

        // The frame.
        unsigned sum = unsigned(header);
        if (recvByte(&b) != 0 || b != 0x82) return fail(box, 3, 10, "Communication Error"), 0;
        sum += 0x82;
        if (recvByte(&b) < 0) return fail(box, 3, 10, "Communication Error"), 0;
        sum += unsigned(b);
        // A block number the image does not have is a damaged frame.
        if (b < Blocks) n = b;
        else bad = true;
        uint8_t data[BlockSize];
        bool timedOut = false;
        for (int j = 0; j < BlockSize; ++j) {
            int r = recvByte(&b);
            if (r < 0) return failData(box), 0;
            if (r == 2) {
                timedOut = bad = true;
                break;
            }
            data[j] = uint8_t(b);
            sum += unsigned(b);
        }
        if (!timedOut) {
            int r = recvByte(&b);
            if (r < 0) return fail(box, 3, 10, "     Timeout 4"), 0;
            if (r == 2 || unsigned(b) != (sum & 0xFF)) bad = true;
        }

        // Progress.
        if (first) {
            box.rowcol(5, 10);
            for (int i = 0; i < 8; ++i) box.putch(0xB0);
            showWait(box);
            first = false;
        }
        if (n % 8 == 0) cell(box, 5, 10 + n / 8, 0xB2);
        showProgress(box, (n - 6) * 2, n > 6);
        waitMs(55);

        // Answer.
        if (bad) {
            bad = false;
            if (++retry > MaxRetries) return fail(box, 3, 10, " Upload Error"), 0;
            sendByte(NAK);
        } else {
            retry = 0;
            for (int j = 0; j < BlockSize; ++j) rx[imagePos(n, j)] = data[j];
            got[n] = true;
            sendByte(ACK);
            ++n;
        }
    }
    // The radio decides the order; an image with a block it never sent
    // is not the radio's image.
    for (bool g : got)
        if (!g) return fail(box, 3, 10, " Upload Error"), 0;
    return 1;
}

} // namespace

int upload() {
    if (!openPort()) {
        portNotice();
        return 0;
    }
    PortHold hold;
    std::vector<uint8_t> rx(imageSize);
    int yes = 1;
    {
        zBox box(6, 20, 9, 38, upload_atr, 1);
        text(box, 1, 3, "U P L O A D    F U N C T I O N", false);
        flushInput();
        if (!receiveImage(box, rx.data())) return 0;
        closePort();
        cell(box, 5, 21, 0x02);
        zEQ.set_timer(36);
        wait();
        zEQ.flush(TIMER_EVENT);
        if (dataEdited) {
            zDecision ask(10, 25, "Overwrite original data", warning_atr, 0);
            yes = ask.choice();
        }
    }
    if (!yes) return cpuChange;
    std::memcpy(eepromData, rx.data(), imageSize);
    dataEdited = 0;
    extractImage();
    currFile = "            ";
    if (cpuChange == 0) {
        channelsScreen.initGroup();
        channelsScreen.title();
        channelsScreen.drawMainPage();
    }
    zNotice done(8, 20, warning_atr, "Upload is completed", 0);
    done.wait();
    return cpuChange;
}

namespace {

// Sends bytes one by one, each waiting for its echo, with gapMs of the
// busy loop between them; adds them to *sum. 0 when one was not echoed.
int sendAll(const uint8_t* bytes, int count, long gapMs, unsigned* sum) {
    for (int i = 0; i < count; ++i) {
        if (i > 0 && gapMs) delayMs(gapMs);
        if (!sendByte(bytes[i])) return 0;
        if (sum) *sum += bytes[i];
    }
    return 1;
}

// A 131-byte frame, then its checksum after pauseMs (whether the checksum
// is echoed is not looked at: the answer tells). 0 when a byte of the
// frame was not echoed.
int sendFrame(const uint8_t* frame, long gapMs, int pauseMs) {
    unsigned sum = 0;
    if (!sendAll(frame, 131, gapMs, &sum)) return 0;
    waitMs(pauseMs);
    sendByte(int(sum & 0xFF));
    return 1;
}

// A data block frame without its checksum, in line order.
void blockFrame(uint8_t header, int k, uint8_t* frame) {
    frame[0] = header;
    frame[1] = 0x82;
    frame[2] = uint8_t(k);
    for (int j = 0; j < BlockSize; ++j) frame[3 + j] = eepromData[imagePos(k, j)];
}

// UHF: a radio already waiting takes block 0 straight after 0x60.
// 1 accepted, 0 not answered (go to the prompt), -1 ended.
int directStart(zBox& box, uint8_t header) {
    if (!sendByte(0x60)) {
        chirp();
        return 0;
    }
    waitMs(110);
    uint8_t frame[131];
    blockFrame(header, 0, frame);
    if (!sendFrame(frame, 0, 55)) return fail(box, 3, 5, commError), -1;
    for (;;) {
        int b;
        int r = recvByteLong(&b);
        if (r == 0 && b == ACK) return 1;
        if (r == 2) return 0;
        if (lineLost()) return failLead(box), -1;
        if (escPressed()) return -1;
    }
}

// VHF: the auxiliary block 0x37 is read, corrected when it still holds
// 0x05 0x3C at bytes 5 and 6, and the radio restarted. 1 done, 0 ended.
int auxiliary(zBox& box) {
    delayMs(50);
    if (!sendByte(0x30)) return failLead(box), 0;
    text(box, 3, 6, blank26, false);
    text(box, 4, 6, blank26, false);
    showWait(box);
    waitMs(1800);

    uint8_t buf[BlockSize];
    int retry = 0;
    for (;; ++retry) {
        if (retry > MaxRetries) return fail(box, 3, 5, commError), 0;
        waitMs(100);
        static const uint8_t request[] = {0xF2, 0x02, 0x37, 0x2B};
        if (!sendAll(request, 4, 20, nullptr)) return fail(box, 3, 5, commError), 0;
        int b;
        if (recvByteLong(&b) != 0 || b != 0xF2) continue;
        if (recvByte(&b) != 0 || b != 0x81) return fail(box, 3, 5, commError), 0;
        unsigned sum = 0xF2 + 0x81;
        bool timedOut = false;
        for (int j = 0; j < BlockSize && !timedOut; ++j) {
            int r = recvByte(&b);
            if (r < 0) return failData(box), 0;
            timedOut = r == 2;
            buf[j] = uint8_t(b);
            sum += unsigned(b);
        }
        if (timedOut) continue;
        int r = recvByte(&b);
        if (r < 0) return fail(box, 3, 10, "     Timeout 4"), 0;
        waitMs(55);
        if (r == 0 && unsigned(b) == (sum & 0xFF)) break;
    }

    if (buf[5] == 0x05 && buf[6] == 0x3C) {
        for (;;) {
            waitMs(200);
            uint8_t frame[131] = {0xF3, 0x82, 0x37};
            std::memcpy(frame + 3, buf, BlockSize);
            std::memcpy(frame + 3 + 5, auxTable, sizeof auxTable);
            if (!sendFrame(frame, 20, 50)) return fail(box, 3, 5, commError), 0;
            int r = 2, b = 0;
            bool done = false;
            for (int i = 0; i < 3; ++i) {
                r = recvByte(&b);
                if (r == 0 && (b == ACK || b == NAK)) {
                    done = b == ACK;
                    break;
                }
                if (i == 2) done = r == 0;
            }
            if (done) break;
            if (++retry > MaxRetries) return fail(box, 3, 5, r == 2 ? noResponse : commError), 0;
        }
    }

    for (int attempt = 1;; ++attempt) {
        waitMs(200);
        static const uint8_t restart[] = {0x38, 0x01, 0x39};
        if (!sendAll(restart, 3, 20, nullptr)) return fail(box, 3, 5, commError), 0;
        bool timedOut = false;
        for (int i = 0; i < 10; ++i) {
            int b;
            int r = recvByte(&b);
            if (r == 0 && b == READY) break;
            if (r < 0) return failLead(box), 0;
            if (r == 2) {
                timedOut = true;
                break;
            }
        }
        if (!timedOut) return 1;
        if (attempt >= 7) return fail(box, 3, 5, commError), 0;
    }
}

// The 57 blocks from block k on. 1 when all were accepted, 0 ended.
int sendBlocks(zBox& box, uint8_t header, int k) {
    for (;;) {
        text(box, 3, 6, blank26, false);
        text(box, 4, 6, blank26, false);
        showWait(box);
        box.rowcol(5, 10);
        for (int i = 0; i < 8; ++i) box.putch(0xB0);
        waitMs(55);
        bool again = false;
        while (k < Blocks && !again) {
            waitMs(55);
            uint8_t frame[131];
            blockFrame(header, k, frame);
            if (!sendFrame(frame, 0, 55)) return fail(box, 3, 5, commError), 0;
            int r = 1, b = 0;
            bool accepted = false;
            for (int i = 0; i < 10 && !accepted && !again; ++i) {
                r = recvWait(&b);
                if (r == 2) return 0;
                if (r == 0 && b == ACK) accepted = true;
                else if (r == 0 && b == NAK) again = true;
            }
            if (again) break;
            // Ten answers that were neither: some byte last counts as yes.
            if (!accepted && r != 0) return fail(box, 3, 5, noResponse), 0;
            if (k > 0 && k % 7 == 0) cell(box, 5, 10 + k / 7 - 1, 0xB2);
            showProgress(box, (k - 6) * 2, k > 6);
            ++k;
        }
        if (!again) return 1;
    }
}

} // namespace

void download() {
    if (!openPort()) {
        portNotice();
        return;
    }
    PortHold hold;
    zBox box(6, 20, 10, 40, download_atr, 1);
    text(box, 1, 3, "D O W N L O A D   F U N C T I O N", false);
    personality().formatImage();
    const uint8_t header = privilege == 1 ? 0x25 : 0x21;
    const bool uhf = hardware.band != 0;

    int start = -1;   // the block the loop starts from, once known
    bool ready = false;
    if (uhf) {
        int r = directStart(box, header);
        if (r < 0) return;
        if (r == 1) start = 1;
    } else if (sendByte(0x38)) {
        for (int i = 0; i < 3 && !ready; ++i) {
            int b;
            ready = recvByteLong(&b) == 0 && b == READY;
        }
    }
    if (start < 0) {
        if (!ready && !awaitReady(box)) return;
        if (!uhf && !auxiliary(box)) return;
        delayMs(50);
        int ok = sendByte(0x20);
        waitMs(1500);
        if (!sendByte(0x60) || !ok) return failLead(box);
        start = 0;
    }
    if (!sendBlocks(box, header, start)) return;
    closePort();
    cell(box, 5, 21, 0x02);
    zEQ.set_timer(54);
    wait();
    zEQ.flush(TIMER_EVENT);
}
