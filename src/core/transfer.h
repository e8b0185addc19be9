// The radio link without a screen: the programming lead as a line, the
// clocks the protocol times itself with, the byte operations with their
// time limits, and the two transfers, upload (radio to program) and
// download (program to radio).
//
// Everything the PC sends comes back on the lead as an echo. The protocol
// polls and keeps no state from one command to the next. Whoever runs a
// transfer watches it through a TransferObserver: the transfer box on the
// screen, or a command-line tool printing progress and a byte trace.
#pragma once
#include "platform/serial.h"
#include "core/image.h"   // imageSize

#include <cstdint>
#include <string>

class Hardware;
struct Personality;

namespace core {

// ---------------------------------------------------------------------------
// The line and the clocks.

// What a receive on the line gave.
enum class LineRead {
    Byte,      // a byte arrived
    TimeOut,   // nothing arrived within the time limit
    Error,     // a receive error (framing, parity, overrun) or a lost line
};

// Receive error bits (as the PC BIOS serial service reports them).
enum : unsigned {
    ErrOverrun = 0x02,
    ErrParity = 0x04,
    ErrFraming = 0x08,
    ErrTimeOut = 0x80,   // also given once the device has gone away
};

// The line the link talks over: the serial device of a COM port, or a
// simulated radio in tests and tools.
class LinkLine {
public:
    virtual ~LinkLine() = default;
    // Hands one byte to the line: false when it could not be sent.
    virtual bool put(uint8_t b) = 0;
    // Waits up to ms for a received byte. Byte: *b holds it. Error: *err
    // holds the error bits (0 reads as ErrTimeOut).
    virtual LineRead get(uint8_t* b, unsigned* err, int ms) = 0;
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
    // Lets ms milliseconds pass.
    virtual void sleep(int ms) = 0;
    // The short gaps between bytes: the calibrated busy loop of ms
    // milliseconds (the implementation owns the calibration).
    virtual void delay(long ms) = 0;
    // Waits at most ms for input (the keyboard, where there is one) or for
    // the line's descriptor fd (-1: none).
    virtual void idle(int ms, int fd) = 0;
};

// The machine's clocks: monotonic milliseconds, real sleeps, and the busy
// loop of count1ms rounds a millisecond (topped up to the full time, since
// the radio needs the whole pause). idle() only sleeps; a screen that
// waits on its keyboard as well overrides it.
class MachineClock : public LinkClock {
public:
    explicit MachineClock(int count1ms) : count1ms_(count1ms) {}
    uint64_t ms() override;
    void sleep(int ms) override;
    void delay(long ms) override;
    void idle(int ms, int fd) override;
    int count1ms() const { return count1ms_; }

private:
    int count1ms_;
};

// How SerialLine::open went.
enum class LineOpen {
    Opened,
    Failed,   // problem() says which device and why
};

// The serial device of a COM port as a line.
class SerialLine : public LinkLine {
public:
    // Opens the device set up for COM port comIndex (0..3, from the
    // program's settings). Failed: problem() is "COMn: device", a newline,
    // and the reason ("not found", "in use by another program", ...).
    LineOpen open(int comIndex);
    // Opens a device by its path. Failed: problem() is the path, a
    // newline, and the reason.
    LineOpen openPath(const std::string& path);
    // Gives the device back with its previous settings.
    void close();
    bool isOpen() const { return port_.isOpen(); }
    const std::string& problem() const { return problem_; }

    bool put(uint8_t b) override;
    LineRead get(uint8_t* b, unsigned* err, int ms) override;
    bool lost() const override { return port_.lost(); }
    int fd() const override { return port_.fd(); }

private:
    platform::SerialPort port_;
    std::string problem_;
};

// ---------------------------------------------------------------------------
// Watching a transfer.

// The messages a transfer shows while it waits for the user or the radio.
enum class TransferPrompt {
    PowerCycle,       // powerOnPrompt: switch the radio off and on
    PowerCycleDone,   // the radio answered: the power-on message goes away
    Wait,             // the power-on message goes, " Please wait " instead
    DirectStartUnanswered,   // UHF: the radio did not echo the direct start
                              // (the screen chirps); the power-on prompt follows
};

// Who sent a byte on the line.
enum class ByteDir {
    Sent,       // the PC put it on the line
    Echo,       // the lead's echo of a byte the PC sent
    Received,   // the radio's own byte
};

// The user's and the program's view of a transfer. Every member but
// cancelRequested has a do-nothing default.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // The message of the protocol step now waiting.
    virtual void prompt(TransferPrompt) {}
    // A round of blocks begins at block first (download: again from the
    // block the radio refused; upload: the first frame has arrived).
    virtual void blocksBegin(int first) { (void)first; }
    // Upload: a frame of block `block` arrived (good or damaged);
    // download: block `block` was accepted. blocks is the image's count.
    virtual void progress(int block, int blocks) { (void)block, (void)blocks; }
    // Polled wherever the protocol may wait long: true ends the transfer
    // as Cancelled (the screen maps Esc to it; a tool maps SIGINT).
    virtual bool cancelRequested() = 0;
    // Called while the protocol waits on a quiet line for the radio's
    // answer: input that means nothing here may be dropped.
    virtual void quiet() {}
    // Every byte on the line, with its direction and the protocol step
    // (a fixed name such as "header" or "block"), for a trace.
    virtual void onByte(ByteDir dir, uint8_t b, const char* step) { (void)dir, (void)b, (void)step; }
};

// The power-on prompt's two lines, as the transfer box shows them (a tool
// may put them on one line).
extern const char* const powerOnPrompt[2];

// An observer that watches nothing and never cancels.
class NullObserver : public TransferObserver {
public:
    bool cancelRequested() override { return false; }
};

// ---------------------------------------------------------------------------
// The limits and the endings.

// The limits of a transfer, handed in by whoever runs it. 0 is no limit:
// the screens wait for as long as the user does (Esc ends the wait); a
// tool running without a user sets both.
struct TransferPolicy {
    // A block the radio refuses (NAK) this many times in a row ends the
    // download as Refused.
    int refusals = 0;
    // The power-on prompt waits this long for the radio before the
    // transfer ends as PowerOnTimeOut.
    int powerOnWaitMs = 0;
};

enum class TransferEnd {
    Done,            // upload: every block arrived; download: the radio took them all
    Cancelled,       // the user ended it (Esc, a stop signal)
    PortProblem,     // the line could not be opened ("Problem with COM port")
    LeadCut,         // the device went away, or a start byte was not echoed
    NoEcho,          // nothing ever came back on the line: no lead, or a lead to nothing
    UploadError,     // upload: ten bad frames or silent answers in a row
    BlockMissing,    // upload: the radio ended without sending a block (endBlock())
    FrameError,      // upload: a frame without its 0x82 or a damaged block number
    DataError,       // a receive error inside a block (the error bits are shown)
    ChecksumError,   // a receive error on a block's checksum
    CommError,       // download: a byte not echoed, the auxiliary block not
                     // read or the radio not restarted
    NoResponse,      // download: ten answers that were neither 0x06 nor 0x15, or
                     // no answer to the auxiliary block's rewrite
    Refused,         // download: the policy's refusals of one block (endBlock())
    PowerOnTimeOut,  // the policy's wait at the power-on prompt passed
};

// The message of an ending, its lines separated by '\n' exactly as the
// transfer box shows them (with their padding). comIndex names the port of
// LeadCut and NoEcho ("connected to COMn"); errBits are the error bits
// DataError shows. Done and Cancelled have no message (""), nor have the
// endings of a policy's limits, which the screens do not set.
std::string endText(TransferEnd end, int comIndex = 0, unsigned errBits = 0);

class Link;

// An ending in one line, for a log or a command line: the box's words
// without their padding, the port named as `port` ("COM1", a device's
// path), and why it ended in brackets (an ending without box words is
// the reason alone). The details come from the link the transfer ran on.
// "" for Done.
std::string endReport(TransferEnd end, const Link& link, const std::string& port);

// ---------------------------------------------------------------------------
// The link: the byte operations over one line, one clock and one observer.

constexpr int transferBlocks = 57;
constexpr int transferBlockSize = 128;
static_assert(transferBlocks * transferBlockSize == imageSize);

// What recvWait gave.
enum class WaitRead {
    Byte,        // a byte arrived
    Cancelled,   // the observer asked to end
    Nothing,     // a receive error or a second without a byte
};

class Link {
public:
    Link(LinkLine& line, LinkClock& clock, TransferObserver& observer, TransferPolicy policy = {})
        : line_(line), clock_(clock), observer_(observer), policy_(policy) {}

    // Reads and discards every byte arriving in the next 200 ms.
    void flushInput();
    // Sends b and takes its echo within 500 ms, then pauses 2 ms: false
    // when it could not be sent or no echo came (the echo is not compared).
    bool sendByte(uint8_t b);
    // One byte within 300 ms (recvByteLong: 600 ms); 0 in *b unless a
    // byte arrived. Error sets errorBits().
    LineRead recvByte(uint8_t* b);
    LineRead recvByteLong(uint8_t* b);
    // One byte within about a second while polling the observer's cancel.
    WaitRead recvWait(uint8_t* b);
    // The busy loop of the clock: ms milliseconds.
    void delayMs(long ms);
    // Waits until the clock has advanced by ms (never less).
    void waitMs(int ms);
    // Asks the observer whether to end (after letting input arrive).
    bool cancelled();

    // Error bits of the last failed receive (ErrTimeOut for a time-out or
    // a lost line, ErrFraming, ErrParity, ErrOverrun); 0 after a good one.
    unsigned errorBits() const { return errBits_; }
    bool lineLost() const { return line_.lost(); }
    // Something (an echo, a byte, a receive error) has come back on the
    // line since the link was made: there is a lead.
    bool heardLine() const { return heard_; }
    // The block a Refused or BlockMissing ending names, or -1.
    int endBlock() const { return endBlock_; }
    void setEndBlock(int k) { endBlock_ = k; }
    const TransferPolicy& policy() const { return policy_; }
    // The protocol step the bytes now on the line belong to (for traces).
    void step(const char* name) { step_ = name; }

    LinkLine& line() { return line_; }
    LinkClock& clock() { return clock_; }
    TransferObserver& observer() { return observer_; }

private:
    LineRead receive(uint8_t* b, int ms, ByteDir dir = ByteDir::Received);

    LinkLine& line_;
    LinkClock& clock_;
    TransferObserver& observer_;
    TransferPolicy policy_;
    unsigned errBits_ = 0;
    bool heard_ = false;
    int endBlock_ = -1;
    const char* step_ = "";
};

// ---------------------------------------------------------------------------
// The transfers.

// The band of the radio: how the download wakes it.
enum class Band {
    VHF,   // woken by 0x38; has the auxiliary block 0x37
    UHF,   // takes block 0 straight after 0x60 when already waiting
};

// The band the hardware block sets.
Band bandOf(const Hardware& hardware);

// Reads the radio's image. Done: image holds all 57 blocks (block 0 with
// its byte pairs put back in order); otherwise image is left as it was.
// Whichever step a lead that went away cuts, the ending is LeadCut.
TransferEnd upload(Link& link, unsigned char (&image)[imageSize]);

// Writes image into the radio. manufacturer sends the blocks with header
// 0x25 (the manufacturer's privilege) instead of 0x21. A lead that went
// away ends it as LeadCut, wherever it went.
TransferEnd download(Link& link, const unsigned char (&image)[imageSize], bool manufacturer, Band band);

// The personality takes an image the radio sent: its own image becomes
// that image and every block is read from it. True when the Sub CPU
// setting changed (the shell then builds its menus anew).
bool takeImage(Personality& p, const unsigned char (&image)[imageSize]);

// The table a VHF radio's auxiliary block 0x37 receives at bytes 5..116
// when it still holds 0x05 0x3C at bytes 5 and 6.
extern const uint8_t auxTable[112];

} // namespace core
