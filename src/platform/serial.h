// A serial port as the radio link needs it: a raw 9600 bit/s 8N2 line with
// DTR and RTS on and no flow control, held exclusively while a command
// runs, with receive time limits and the UART's error bits.
//
// Any terminal device works: a built-in UART (/dev/ttyS0), a USB adapter
// (/dev/ttyUSB0) or a pseudo-terminal. The settings the device had are put
// back when it is closed, and by any signal that ends the program while it
// is open (the port is on the signals' restore list from open to close).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// The device's settings stay inside the platform: the port's users do not
// see <termios.h>.
struct termios;

namespace platform {

class SerialPort {
public:
    // Receive error bits, as the PC BIOS serial service reports them.
    enum : int {
        ERR_OVERRUN = 0x02,
        ERR_PARITY = 0x04,
        ERR_FRAMING = 0x08,
        ERR_TIMEOUT = 0x80,   // also given once the device has gone away
    };

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens and sets up the device. Returns 1, or 0 with the reason in
    // problem() ("not found", "in use by another program" with a line
    // naming the program that holds it, "in exclusive mode, but no program
    // holds its lock" with a line naming what keeps it so, ...).
    int open(const std::string& path);
    // Restores the device's previous settings and closes it.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

    // Queues one byte for sending: 1, or 0 when the device has gone away or
    // the byte could not be sent within timeoutMs.
    int write(uint8_t b, int timeoutMs = 500);
    // Waits up to ms for one received byte. 0: *b holds it; 2: time-out;
    // -1: receive error, *err holds the error bits (and *b the byte, if
    // the line gave one).
    int read(int* b, int* err, int ms);
    // True once the device reported a hang-up or an I/O error (an adapter
    // pulled out, a lead cut): every later call fails at once.
    bool lost() const { return lost_; }

private:
    struct Rx { uint8_t byte; uint8_t err; };
    int fill(int ms);              // reads what the device has, waiting up to ms
    void decode(uint8_t c);        // undoes the device's error marking
    void push(uint8_t byte, uint8_t err);
    int overrunsSinceLast();

    int fd_ = -1;
    bool lost_ = false;
    bool locked_ = false;
    bool exclusive_ = false;
    bool lowLatencySet_ = false;   // to be cleared again on close
    bool registered_ = false;      // on the signals' restore list
    std::unique_ptr<termios> saved_;   // the settings the device had
    std::string path_, problem_;

    // Decoded bytes not yet taken; the device's marking of errors
    // (0xFF 0x00 byte) and of a real 0xFF (0xFF 0xFF) may span reads.
    Rx queue_[512];
    int head_ = 0, count_ = 0;
    int markState_ = 0;
    bool countersKnown_ = false;
    long overruns_ = 0;
};

} // namespace platform
