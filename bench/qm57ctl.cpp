// qm57ctl against radiosim at the real line rate (--pace): the wall time of
// a read and of a write (the program started until it ended) as a ratio to
// the least time the protocol needs, the CPU the program used meanwhile,
// and the time from its start to its first byte on the line; then the whole
// write with backup and read-back against the sum of its three transfers'
// bounds. Each ratio is given again with the rig's measured echo counted in
// the bound. With "fleet":
// a write with backup and read-back to four radios on four ports at once,
// against the same write to one radio, and the CPU per port.
//
//   bench_qm57ctl [rounds]
//   bench_qm57ctl fleet [rounds]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol_time.h"
#include "rig.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string build = QM57_BUILD_DIR;

struct Run {
    double wallMs, cpuMs;
    int status;
};

// qm57ctl with these arguments, timed from its start to its end.
Run ctl(std::vector<std::string> args) {
    args.insert(args.begin(), build + "/qm57ctl");
    auto t0 = Clock::now();
    pid_t pid = spawn(args);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    double wall = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    double cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    return {wall, cpu, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The lead's echo of a byte (ms), measured once.
double echoMs = T;

void report(const char* what, const Run& r, Bound bound) {
    std::printf("%-28s %7.0f ms  bound %7.0f ms  ratio %.3f  (%.3f with the measured echo)  CPU %4.1f%%  status %d\n",
                what, r.wallMs, bound.ms, r.wallMs / bound.ms, r.wallMs / bound.on(echoMs), 100.0 * r.cpuMs / r.wallMs,
                r.status);
}

// From the start of the program to its first byte on a line of our own: a
// clone written without backup to a UHF radio begins with its direct start
// byte. (A read begins with the protocol's 200 ms of listening to the line,
// and so does any other write, which reads the radio first.)
double firstByteMs() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    std::string slave = ptsname(master);
    auto t0 = Clock::now();
    pid_t pid = spawn({build + "/qm57ctl", "--device", slave, "--quiet", "--wait", "1", "--no-backup", "--force",
                       "--clone", "--no-verify", "write", build + "/data/defaultu.zr5"});
    pollfd p{master, POLLIN, 0};
    double ms = -1;
    if (poll(&p, 1, 5000) == 1 && (p.revents & POLLIN)) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        char b;
        (void)!read(master, &b, 1);
    }
    stopChild(pid);
    close(master);
    return ms;
}

// A write with backup and read-back on `ports` paced radios at once (one
// port without the fleet's parent).
Run fleetWrite(const std::string& dir, int ports) {
    std::vector<pid_t> sims;
    std::vector<std::string> args = {"--quiet"};
    for (int n = 1; n <= ports; ++n) {
        std::string image = dir + "/radio" + std::to_string(n) + ".zr5";
        std::string copy = "cp '" + build + "/data/defaultv.zr5' '" + image + "'";
        if (std::system(copy.c_str()) != 0) return {0, 0, -1};
        std::string link = dir + "/port" + std::to_string(n);
        sims.push_back(startSim(link, {"--state", "waiting", "--power-on", "1000", "--image", image}));
        args.insert(args.end(), {"--device", link});
    }
    args.insert(args.end(), {"write", build + "/data/defaultv.zr5"});
    Run r = ctl(args);
    for (pid_t sim : sims) stopChild(sim);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    bool fleet = argc > 1 && std::string(argv[1]) == "fleet";
    if (fleet) --argc, ++argv;
    int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
    char tmpl[] = "/tmp/qm57-bench-ctl-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::string dir = tmpl, link = dir + "/com1";
    if (!fleet) echoMs = measureEcho(link);
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    for (int round = 0; fleet && round < rounds; ++round) {
        Run one = fleetWrite(dir, 1);
        Run four = fleetWrite(dir, 4);
        std::printf("write with backup and read-back, one radio:   %7.0f ms  CPU %4.2f%% of a core  status %d\n",
                    one.wallMs, 100.0 * one.cpuMs / one.wallMs, one.status);
        std::printf("the same on four ports at once:               %7.0f ms  ratio %.3f  CPU per port %4.2f%% "
                    "(parent and children)  status %d\n",
                    four.wallMs, four.wallMs / one.wallMs, 100.0 * four.cpuMs / four.wallMs / 4, four.status);
    }
    for (int round = 0; !fleet && round < rounds; ++round) {
        std::printf("start to the first byte on the line: %.1f ms\n", firstByteMs());

        pid_t sim = startSim(link, {"--state", "waiting", "--image", build + "/data/defaultv.zr5"});
        Run up = ctl({"--device", link, "--quiet", "--force", "read", dir + "/read.zr5"});
        stopChild(sim);
        report("read", up, uploadBound());

        for (int band : {1, 0}) {
            std::string image = build + (band ? "/data/defaultu.zr5" : "/data/defaultv.zr5");
            sim = startSim(link, {"--state", band ? "waiting" : "idle", "--image", image, "--save", dir + "/radio.zr5"});
            Run down = ctl({"--device", link, "--quiet", "--no-backup", "--force", "--clone", "--no-verify", "write", image});
            stopChild(sim);
            report(band ? "write UHF (direct start)" : "write VHF (auxiliary)", down,
                   band ? downloadUhfBound() : downloadVhfBound());
        }

        // The whole write a user makes, on a VHF radio: the backup read from
        // a radio in programming mode, the download (its 0x38 answered by
        // the radio as the read left it), and the read-back, for which the
        // radio is switched off and on a second after it was called. (A UHF
        // radio is called by the download too, and switched off and on
        // between the two transfers: a second protocol path, not this one.)
        constexpr int userMs = 1000;
        std::string image = dir + "/whole.zr5";
        std::string copy = "cp '" + build + "/data/defaultv.zr5' '" + image + "'";
        if (std::system(copy.c_str()) != 0) return 1;
        sim = startSim(link, {"--state", "waiting", "--power-on", std::to_string(userMs), "--image", image});
        Run whole = ctl({"--device", link, "--quiet", "write", build + "/data/defaultv.zr5"});
        stopChild(sim);
        report("write VHF, backup, verify", whole,
               uploadBound() + downloadVhfBound() + uploadAfterPromptBound(userMs));
    }
    std::string rm = "rm -rf '" + dir + "'";
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
