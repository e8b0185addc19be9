/*
 * Opens a pseudo-terminal pair and collects the master side's output on a background thread. The
 * reader appends to a buffer under a lock, and take() empties that buffer once output has settled.
 */
#include "support/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

PtyTerminal::PtyTerminal(int cols, int rows, const char* term) {
    winsize ws{};
    ws.ws_col = (unsigned short)cols;
    ws.ws_row = (unsigned short)rows;
    if (openpty(&masterFd, &slaveFd, nullptr, nullptr, &ws) != 0) {
        // Leaves ok() false and no thread running, which the destructor allows for.
        masterFd = slaveFd = -1;
        return;
    }
    setenv("TERM", term, 1);
    thread = std::thread([this] { reader(); });
}

PtyTerminal::~PtyTerminal() {
    stop = true;
    // The reader uses masterFd, so it must end before the descriptors are closed.
    if (thread.joinable()) thread.join();
    if (slaveFd >= 0) close(slaveFd);
    if (masterFd >= 0) close(masterFd);
}

void PtyTerminal::reader() {
    char buf[8192];
    while (!stop) {
        pollfd p{masterFd, POLLIN, 0};
        // The 10 ms limit lets the loop notice stop even when no output arrives.
        if (poll(&p, 1, 10) <= 0) continue;
        ssize_t n = read(masterFd, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> g(lock);
        received.append(buf, size_t(n));
    }
}

std::string PtyTerminal::take(int waitMs) {
    // Output is complete once nothing new has arrived for a little while.
    size_t seen = size_t(-1);
    // With waitMs 50, returns after about 50 ms if the size has stopped changing, and gives up
    // waiting after about 200 ms.
    for (int waited = 0; waited < waitMs * 4; waited += 10) {
        size_t now;
        {
            std::lock_guard<std::mutex> g(lock);
            now = received.size();
        }
        if (now == seen && waited >= waitMs) break;
        seen = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> g(lock);
    std::string out;
    out.swap(received);
    return out;
}

void PtyTerminal::type(const std::string& bytes) {
    ssize_t n = write(masterFd, bytes.data(), bytes.size());
    (void)n;
}

void PtyTerminal::resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = (unsigned short)cols;
    ws.ws_row = (unsigned short)rows;
    ioctl(masterFd, TIOCSWINSZ, &ws);
    raise(SIGWINCH);
}
