// The printer ports LPT1 and LPT2. Each stands for a destination from the
// installation settings: a device or file path, or "|command", a command
// the settings' owner chose, which gets the text on its standard input.
//
// The stream is a text stream as the printer expects it: every "\n" goes
// out as CR LF, form feeds as they are. Device errors (printer absent,
// busy, out of paper, I/O error, disk full, read-only file system) are
// offered to the critical-error hook, which answers retry or fail; a failed
// error abandons the print.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

class Printer {
public:
    Printer() = default;
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Opens printer port n (0 LPT1, 1 LPT2) at its configured destination.
    // 1 when open; 0 when a device error was cancelled (see cancelled());
    // -1 when the destination cannot be opened at all (see error()).
    int open(int n);
    int openDestination(const std::string& dest);

    bool isOpen() const { return fd >= 0 || pipe; }
    // A device error was answered with fail: nothing more is written.
    bool cancelled() const { return failedError >= 0; }
    // The last failure as a sentence for the user, or empty.
    const std::string& error() const { return message; }

    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void puts(const char* text);

    // Sends what is buffered and closes. 1 when everything was delivered
    // (for a command: it ended with status 0), else 0 with error() set,
    // or cancelled() after a cancelled device error.
    int close();

private:
    void send(const char* data, size_t len);
    void flush();
    bool deviceError(int err);
    void restoreSigpipe();

    int fd = -1;
    FILE* pipe = nullptr;
    bool isDevice = false;
    std::string dest;
    std::string buffer;
    std::string message;
    int failedError = -1;
    bool pipeHandlerSaved = false;
    void (*oldPipeHandler)(int) = nullptr;
};

} // namespace platform
