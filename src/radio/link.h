// The radio link: the programming lead on a serial port, its byte-level
// operations with their time limits, the small shared routines (delays,
// the error chirp, waiting for an event) and the two transfers, upload
// (radio to program) and download (program to radio).
//
// Everything the PC sends comes back on the lead as an echo. The link polls;
// it keeps no state from one command to the next.
#pragma once
#include <cstdint>
#include <string>

// The line the link talks over: the serial device of the selected COM
// port, or a simulated radio in tests and tools.
class LinkLine {
public:
    virtual ~LinkLine() = default;
    // Hands one byte to the line: 1, or 0 when it could not be sent.
    virtual int put(uint8_t b) = 0;
    // Waits up to ms for a received byte: 0 with the byte in *b, 2 on
    // time-out, -1 on a receive error with the error bits in *err.
    virtual int get(int* b, int* err, int ms) = 0;
    // The device went away (adapter pulled out, lead cut).
    virtual bool lost() const = 0;
    // A descriptor to wait on together with the keyboard, or -1.
    virtual int fd() const { return -1; }
};

// The clocks the link times itself with.
class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds from a monotonic source.
    virtual uint64_t ms() = 0;
    // Lets ms milliseconds pass (the screen is kept up to date).
    virtual void sleep(int ms) = 0;
    // The calibrated busy loop: ms × count_1ms iterations.
    virtual void delay(long ms) = 0;
    // Waits at most ms for a key or for the line's descriptor.
    virtual void idle(int ms, int fd) = 0;
};

// Tests and tools put their own line and clock in; nullptr gives back the
// serial device of comPort and the machine's clock.
void useLine(LinkLine* line);
void useClock(LinkClock* clock);

// Error bits of the last failed receive (0x80 time-out or lost line,
// 0x08 framing, 0x04 parity, 0x02 overrun).
extern unsigned short errStatus;

// Opens the line of comPort: 1, or 0 (see portProblem()).
int openPort();
// Gives the port back with its previous settings.
void closePort();
// Why the last openPort() failed: "COMn: device", a newline, the reason.
const std::string& portProblem();

// Reads and discards every byte arriving in the next 20 hundredths.
void flushInput();
// Sends b and takes its echo within 50 hundredths, then pauses 2 ms:
// 1 on success, 0 otherwise.
int sendByte(int b);
// One byte within 30 (recvByteLong: 60) hundredths: 0 with the byte,
// 2 on time-out (byte 0), -1 on a receive error (errStatus set).
int recvByte(int* b);
int recvByteLong(int* b);
// One byte within about a second while watching for Esc: 2 Esc pressed,
// 1 receive error or time-out, 0 with the byte.
int recvWait(int* b);

// Busy-waits ms × count_1ms iterations.
void delayMs(long ms);
// Waits until the clock has advanced by ms (in hundredths: ms / 10).
void waitMs(int ms);
// The error sound.
void chirp();
// Waits for the next event of any kind but a mouse movement; its type.
int wait();
// 1 when a key was waiting and it was Esc; any other waiting key is lost.
int chkESCKey();
// The next character of the cycle \ | / - (one position for the program).
char spinChar();

// Reads the radio's image. 0 after a failure or a cancel; otherwise
// cpuChange (after the new image was extracted, when it was accepted).
int upload();
// Writes the personality being edited into the radio.
void download();

// The table a VHF radio's auxiliary block 0x37 receives at bytes 5..116
// when it still holds 0x05 0x3C at bytes 5 and 6.
extern const uint8_t auxTable[112];
