// The benchmarks' rig: radiosim at the real line rate (--pace) on a
// pseudo-terminal, and the time its lead takes to echo a byte, which the
// program cannot help and the protocol's bounds count at the line time.
#pragma once

#include "platform/serial.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Starts a program with its standard streams on /dev/null.
pid_t spawn(const std::vector<std::string>& args) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// A paced radiosim with its device at link, once that is there.
pid_t startSim(const std::string& link, const std::vector<std::string>& options) {
    std::vector<std::string> args = {std::string(QM57_BUILD_DIR) + "/radiosim", "--link", link, "--pace"};
    args.insert(args.end(), options.begin(), options.end());
    pid_t pid = spawn(args);
    for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i) usleep(10000);
    return pid;
}

// Ends a child and waits for it.
void stopChild(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The lead's echo of one byte through radiosim (ms), from 300 bytes to a
// radio that stays off.
double measureEcho(const std::string& link) {
    pid_t sim = startSim(link, {"--state", "off", "--power-on", "never"});
    platform::SerialPort port;
    double ms = 0;
    if (port.open(link)) {
        constexpr int n = 300;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            int b, e;
            port.write(0x11);
            port.read(&b, &e, 500);
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
        port.close();
    }
    stopChild(sim);
    std::printf("echo through radiosim: %.3f ms a byte (line time %.3f ms)\n", ms, 11.0 / 9.6);
    return ms;
}

} // namespace
