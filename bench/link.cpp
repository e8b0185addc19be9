// Upload and download against radiosim at the real line rate (9600 bit/s
// 8N2, --pace), through the serial port on a pseudo-terminal. Each wall
// time is given as a ratio to the least time the protocol itself needs:
// its bytes at 11 bits each, the 2 ms pause after every byte sent, and the
// fixed waits (55, 110 ms, ...). Also the CPU the program used meanwhile.
//
//   bench_link [rounds]
#include "app/globals.h"
#include "app/startup.h"
#include "params/hardware.h"
#include "testkit/headless.h"
#include "platform/serial.h"
#include "radio/link.h"
#include "channels/channel.h"
#include "platform/clock.h"

#include "protocol_time.h"
#include "rig.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The serial port, noting the time of the last byte in either direction.
struct TimedLine : core::LinkLine {
    platform::SerialPort port;
    Clock::time_point last;
    long puts = 0;
    bool put(uint8_t b) override {
        int r = port.write(b);
        ++puts;
        if (r) last = Clock::now();
        return r == 1;
    }
    core::LineRead get(uint8_t* b, unsigned* err, int ms) override {
        int v = 0, e = 0;
        int r = port.read(&v, &e, ms);
        *b = uint8_t(v);
        *err = unsigned(e);
        if (r == 0) last = Clock::now();
        return r == 0 ? core::LineRead::Byte : r == 2 ? core::LineRead::TimeOut : core::LineRead::Error;
    }
    bool lost() const override { return port.lost(); }
    int fd() const override { return port.fd(); }
};

double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Result {
    double wallMs, cpuMs;
    long sent;
};

// The lead's echo of a byte through the simulator and the pseudo-terminal
// (ms), measured once: the part of every sent byte the program cannot help.
double echoMs = T;

template <class F>
Result timed(TimedLine& line, F run) {
    double c0 = cpuMs();
    line.puts = 0;
    auto t0 = Clock::now();
    run();
    double wall = std::chrono::duration<double, std::milli>(line.last - t0).count();
    return {wall, cpuMs() - c0, line.puts};
}

void report(const char* what, const Result& r, Bound bound) {
    std::printf("%-28s %7.0f ms  bound %7.0f ms  ratio %.3f  (%.3f with the measured echo)  CPU %4.1f%%\n", what,
                r.wallMs, bound.ms, r.wallMs / bound.ms, r.wallMs / bound.on(echoMs), 100.0 * r.cpuMs / r.wallMs);
    if (r.sent != bound.sent) std::printf("  (the program sent %ld bytes, the bound counts %d)\n", r.sent, bound.sent);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
    char tmpl[] = "/tmp/qm57-bench-link-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::string dir = tmpl, link = dir + "/com1";

    platform::HeadlessConsole console(false);
    calibrateDelay();
    auto d0 = Clock::now();
    core::MachineClock(platform::delayLoopsPerMs()).delay(200);
    double delay = std::chrono::duration<double, std::milli>(Clock::now() - d0).count();
    std::printf("count_1ms %d: delayMs(200) took %.1f ms\n", platform::delayLoopsPerMs(), delay);

    Workspace ws;
    ChannelsScreen list(ws);
    TimedLine line;
    useLine(&line);
    echoMs = measureEcho(link);
    for (int round = 0; round < rounds; ++round) {
        // Upload from a radio already waiting.
        pid_t sim = startSim(link, {"--state", "waiting"});
        line.port.open(link);
        console.key(platform::keys::Enter);   // ends the pause after the end mark
        console.key(platform::keys::Enter);   // "Upload is completed"
        ws.dataEdited = 0;
        Result up = timed(line, [&] { upload(ws, list); });
        line.port.close();
        stopChild(sim);
        report("upload", up, uploadBound());

        for (int band : {1, 0}) {
            sim = startSim(link, {"--state", band ? "waiting" : "idle", "--band", band ? "uhf" : "vhf"});
            line.port.open(link);
            ws.hardware.band = uint8_t(band);
            console.key(platform::keys::Enter);
            Result down = timed(line, [&] { download(ws); });
            line.port.close();
            stopChild(sim);
            report(band ? "download UHF (direct start)" : "download VHF (auxiliary)", down,
                   band ? downloadUhfBound() : downloadVhfBound());
        }
    }
    useLine(nullptr);
    std::string rm = "rm -rf '" + dir + "'";
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
