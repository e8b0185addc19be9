#include "radio/link.h"

#include "app/globals.h"
#include "platform/backend.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "tui/eq.h"

#include <algorithm>
#include <ctime>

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
        if (count_1ms <= 0) {
            // Not calibrated (a tool, or a start that skipped it): spin on
            // the clock for the same time.
            uint64_t end = platform::monoMs() + uint64_t(ms);
            while (platform::monoMs() < end) {
            }
            return;
        }
        // The counter lives in memory: read, add 1, compare, every round.
        const long n = ms * long(count_1ms);
        volatile long i = 0;
        while (i < n) {
            long v = i;
            i = v + 1;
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
        problem = "COM" + std::to_string((comPort & 3) + 1) + " (" + path + "): " + serialLine.port.problem();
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
        // Mouse movements mean nothing here; taking them keeps the wait idle.
        zEQ.flush(MOUSE_EVENT);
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
