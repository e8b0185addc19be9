// The link's byte operations on the simulated radio and the virtual clock:
// echo handling, time limits, receive errors, Esc, and the shared helpers.
#include "core/transfer.h"
#include "radio/simradio.h"
#include "tui/feedback.h"

#include "platform/headless.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

namespace {

using core::LineRead;
using core::WaitRead;

// Esc on the keyboard asks to end, as on the transfer box.
struct EscObserver : core::TransferObserver {
    bool cancelRequested() override { return chkESCKey(); }
};

struct Bytes : ::testing::Test {
    platform::HeadlessConsole console;
    SimRadio radio;
    SimLine line{radio, console};
    SimClock clock{console};
    EscObserver observer;
    core::Link link{line, clock, observer};
};

TEST_F(Bytes, SendTakesTheEchoThenPausesTwoMilliseconds) {
    uint64_t t0 = console.monoMs();
    EXPECT_TRUE(link.sendByte(0x70));
    EXPECT_EQ(console.monoMs() - t0, 2u);
    EXPECT_EQ(line.sent, std::vector<uint8_t>{0x70});
    EXPECT_EQ(radio.queued(), 0u);   // the echo was taken, not left for a receive
}

TEST_F(Bytes, SendFailsWhenTheLeadIsCut) {
    radio.cut = true;
    EXPECT_FALSE(link.sendByte(0x70));
}

TEST_F(Bytes, ReceiveTimeLimitsAreThirtyAndSixtyHundredths) {
    uint8_t b = 9;
    uint64_t t0 = console.monoMs();
    EXPECT_EQ(link.recvByte(&b), LineRead::TimeOut);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(console.monoMs() - t0, 300u);
    t0 = console.monoMs();
    EXPECT_EQ(link.recvByteLong(&b), LineRead::TimeOut);
    EXPECT_EQ(console.monoMs() - t0, 600u);
}

TEST_F(Bytes, ReceiveGivesTheRadiosByte) {
    radio.state = SimRadio::Idle;   // a VHF radio answers the wake-up
    ASSERT_TRUE(link.sendByte(0x38));
    uint8_t b = 0;
    EXPECT_EQ(link.recvByte(&b), LineRead::Byte);
    EXPECT_EQ(b, 0x50);
    EXPECT_EQ(link.errorBits(), 0u);
}

TEST_F(Bytes, ReceiveErrorKeepsTheErrorBits) {
    radio.state = SimRadio::Waiting;
    radio.faults.errorBlock = 0;
    ASSERT_TRUE(link.sendByte(0x70));
    uint8_t b;
    LineRead r = LineRead::Byte;
    for (int i = 0; i < 20 && r == LineRead::Byte; ++i) r = link.recvByte(&b);
    EXPECT_EQ(r, LineRead::Error);
    EXPECT_EQ(link.errorBits(), 0x08u);
}

TEST_F(Bytes, FlushDiscardsWhatArrivesForTwentyHundredths) {
    radio.state = SimRadio::Waiting;
    ASSERT_TRUE(line.put(0x70));   // a whole frame is on its way
    uint64_t t0 = console.monoMs();
    link.flushInput();
    EXPECT_EQ(console.monoMs() - t0, 200u);
    EXPECT_EQ(radio.queued(), 0u);
}

TEST_F(Bytes, RecvWaitReportsEscAndLosesOtherKeys) {
    console.keys("x");
    console.key(platform::keys::Esc);
    uint8_t b;
    EXPECT_EQ(link.recvWait(&b), WaitRead::Cancelled);
    EXPECT_TRUE(console.scriptDone());
}

TEST_F(Bytes, RecvWaitTimesOutAfterAboutASecond) {
    uint8_t b;
    uint64_t t0 = console.monoMs();
    EXPECT_EQ(link.recvWait(&b), WaitRead::Nothing);
    EXPECT_EQ(console.monoMs() - t0, 1000u);
}

TEST_F(Bytes, RecvWaitTakesTheReadyByteOfARadioSwitchedOn) {
    radio.state = SimRadio::Off;
    radio.autoPowerMs = 400;
    ASSERT_TRUE(link.sendByte(0x70));   // the user hears the PC and switches on
    uint8_t b = 0;
    WaitRead r = WaitRead::Nothing;
    for (int i = 0; i < 3 && r == WaitRead::Nothing; ++i) r = link.recvWait(&b);
    EXPECT_EQ(r, WaitRead::Byte);
    EXPECT_EQ(b, 0x50);
}

TEST_F(Bytes, ChkEscKeyTakesOneKeyAndAnswersForEscOnly) {
    console.keys("a");
    console.key(platform::keys::Esc);
    console.idle(0);
    EXPECT_EQ(chkESCKey(), 0);   // "a" taken and lost
    console.idle(0);
    EXPECT_EQ(chkESCKey(), 1);
    EXPECT_EQ(chkESCKey(), 0);
}

TEST_F(Bytes, WaitSkipsMouseMovesAndEndsOnTheTimer) {
    console.mouseTo(10, 5);
    zEQ.set_timer(2);
    EXPECT_EQ(wait(), TIMER_EVENT);
    console.mouseTo(11, 5);
    console.keys("k");
    EXPECT_EQ(wait(), KEY_EVENT);
}

TEST(SpinChar, CyclesBackslashBarSlashDash) {
    std::string seen;
    for (int i = 0; i < 8; ++i) seen += spinChar();
    auto p = seen.find('\\');
    ASSERT_NE(p, std::string::npos);
    EXPECT_EQ(seen.substr(p, 4), "\\|/-");
    EXPECT_EQ(seen.substr(0, 4), seen.substr(4, 4));
}

TEST(Chirp, SoundsTwoBursts) {
    platform::HeadlessConsole console;
    chirp();
    EXPECT_EQ(console.beeps(), 2);
}

TEST_F(Bytes, DelayAndWaitPassTheirTime) {
    uint64_t t0 = console.monoMs();
    link.delayMs(50);
    EXPECT_EQ(console.monoMs() - t0, 50u);
    link.waitMs(55);
    EXPECT_EQ(console.monoMs() - t0, 105u);
}

} // namespace

namespace {

// The simulated radio keeps to the frame on the line, so that the
// transfers' tests against it mean something.
TEST(SimRadioFrame, BlockZeroGoesOutWithEveryPairExchangedAndItsChecksum) {
    SimRadio radio;
    radio.state = SimRadio::Waiting;
    for (int i = 0; i < SimRadio::ImageSize; ++i) radio.image[i] = uint8_t(i);
    radio.hear(0x70, 0);
    std::vector<uint8_t> out;
    SimRadio::Out o;
    while (radio.take(0, &o)) out.push_back(o.byte);
    ASSERT_EQ(out.size(), 1u + 132u);   // the echo, then the frame
    EXPECT_EQ(out[0], 0x70);
    EXPECT_EQ(out[1] >> 4, 2);
    EXPECT_EQ(out[2], 0x82);
    EXPECT_EQ(out[3], 0);
    for (int j = 0; j < 128; ++j) ASSERT_EQ(out[4 + j], j ^ 1) << j;
    unsigned sum = 0;
    for (int i = 1; i < 132; ++i) sum += out[size_t(i)];
    EXPECT_EQ(out[132], sum & 0xFF);
}

TEST(SimRadioFrame, PacedBytesTakeElevenBitTimesEach) {
    SimRadio radio;
    radio.pace = true;
    radio.state = SimRadio::Waiting;
    radio.hear(0x70, 0);
    SimRadio::Out o;
    std::vector<uint64_t> at;
    while (radio.take(UINT64_MAX, &o)) at.push_back(o.at);
    ASSERT_EQ(at.size(), 133u);
    EXPECT_EQ(at[0], SimRadio::ByteUs);           // the echo, when the PC's byte is through
    EXPECT_EQ(at[1], 2 * SimRadio::ByteUs);       // the radio answers once it has the byte
    EXPECT_EQ(at[132] - at[1], 131 * SimRadio::ByteUs);
}

} // namespace
