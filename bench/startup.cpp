// The real program on a pseudo-terminal: time from start to its first box
// (the start-up notice) on the terminal, CPU used while it waits there (or,
// with "main", on the main screen after a key has dismissed the notice),
// and its resident memory.
//
//   build/bench/bench_startup [SECONDS [main]]   (idle measurement, default 10 s)
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

double cpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), {});
    auto p = all.rfind(')');
    if (p == std::string::npos) return -1;
    std::istringstream rest(all.substr(p + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long rssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Reads the terminal until text shows up or limitMs pass; returns ms waited.
double readUntil(int fd, const char* text, int limitMs, std::chrono::steady_clock::time_point t0) {
    std::string seen;
    char buf[4096];
    for (;;) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms > limitMs) return -1;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return -1;
        seen.append(buf, size_t(n));
        if (seen.find(text) != std::string::npos)
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
}

// Reads what is waiting; returns the byte count.
size_t drain(int fd) {
    char buf[4096];
    size_t total = 0;
    pollfd p{fd, POLLIN, 0};
    ssize_t n;
    while (poll(&p, 1, 0) > 0 && (n = read(fd, buf, sizeof buf)) > 0) total += size_t(n);
    return total;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    bool mainScreen = argc > 2 && std::strcmp(argv[2], "main") == 0;
    std::string program = std::string(QM57_BUILD_DIR) + "/qm57";
    char dir[] = "/tmp/qm57-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    // the factory default file, so that the main screen comes up at once
    std::string copy = std::string("cp ") + QM57_BUILD_DIR + "/data/DEFAULTV.ZR5 " + dir + " 2>/dev/null";
    if (std::system(copy.c_str()) != 0) std::printf("(no DEFAULTV.ZR5 built: a notice comes first)\n");

    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return 1;
    if (pid == 0) {
        if (chdir(dir) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        execl(program.c_str(), "qm57", (char*)nullptr);
        _exit(127);
    }
    double firstBox = readUntil(master, "Press Any Key", 5000, t0);
    std::printf("start to first painted box      %8.1f ms\n", firstBox);

    // Let it settle, then measure its CPU over the waiting period while
    // keeping the terminal drained.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (mainScreen) {
        drain(master);
        if (write(master, " ", 1) != 1) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        std::printf("main screen painted in           %8zu bytes\n", drain(master));
    }
    double c0 = cpuSeconds(pid);
    auto w0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - w0 < std::chrono::seconds(seconds)) {
        drain(master);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    double c1 = cpuSeconds(pid);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    std::printf("idle CPU while waiting          %8.3f %% of a core (%.0f s)\n", 100.0 * (c1 - c0) / wall, wall);
    std::printf("resident memory                 %8ld KB\n", rssKb(pid));

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
    std::string rm = std::string("rm -rf ") + dir;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
