// A pseudo-terminal for tests and benchmarks of the terminal backend: the
// backend runs on the slave side; everything it sends is collected from the
// master side, and bytes written to the master arrive as typed input.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class PtyTerminal {
public:
    // Opens a pty of the given size with TERM set to term.
    PtyTerminal(int cols, int rows, const char* term = "xterm-256color");
    ~PtyTerminal();

    int slave() const { return slaveFd; }
    bool ok() const { return masterFd >= 0 && slaveFd >= 0; }

    // What the backend sent since the last take (waits up to waitMs for
    // output to settle).
    std::string take(int waitMs = 50);
    // Types bytes into the terminal.
    void type(const std::string& bytes);
    // Changes the window size (the backend gets SIGWINCH from the kernel
    // only for its controlling terminal, so the signal is raised here).
    void resize(int cols, int rows);

private:
    void reader();
    int masterFd = -1, slaveFd = -1;
    std::mutex lock;
    std::string received;
    std::atomic<bool> stop{false};
    std::thread thread;
};
