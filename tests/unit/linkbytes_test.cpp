// The link's byte operations on the simulated radio and the virtual clock:
// echo handling, time limits, receive errors, Esc, and the shared helpers.
#include "radio/link.h"
#include "radio/simradio.h"

#include "platform/headless.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

namespace {

struct Bytes : ::testing::Test {
    platform::HeadlessConsole console;
    SimRadio radio;
    SimLine line{radio, console};
    SimClock clock{console};
    void SetUp() override {
        useLine(&line);
        useClock(&clock);
        ASSERT_EQ(openPort(), 1);
    }
    void TearDown() override {
        closePort();
        useLine(nullptr);
        useClock(nullptr);
    }
};

TEST_F(Bytes, SendTakesTheEchoThenPausesTwoMilliseconds) {
    uint64_t t0 = console.monoMs();
    EXPECT_EQ(sendByte(0x70), 1);
    EXPECT_EQ(console.monoMs() - t0, 2u);
    EXPECT_EQ(line.sent, std::vector<uint8_t>{0x70});
    EXPECT_EQ(radio.queued(), 0u);   // the echo was taken, not left for a receive
}

TEST_F(Bytes, SendFailsWhenTheLeadIsCut) {
    radio.cut = true;
    EXPECT_EQ(sendByte(0x70), 0);
}

TEST_F(Bytes, ReceiveTimeLimitsAreThirtyAndSixtyHundredths) {
    int b = 9;
    uint64_t t0 = console.monoMs();
    EXPECT_EQ(recvByte(&b), 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(console.monoMs() - t0, 300u);
    t0 = console.monoMs();
    EXPECT_EQ(recvByteLong(&b), 2);
    EXPECT_EQ(console.monoMs() - t0, 600u);
}

TEST_F(Bytes, ReceiveGivesTheRadiosByte) {
    radio.state = SimRadio::Idle;   // a VHF radio answers the wake-up
    ASSERT_EQ(sendByte(0x38), 1);
    int b = 0;
    EXPECT_EQ(recvByte(&b), 0);
    EXPECT_EQ(b, 0x50);
    EXPECT_EQ(errStatus, 0);
}

TEST_F(Bytes, ReceiveErrorKeepsTheErrorBits) {
    radio.state = SimRadio::Waiting;
    radio.faults.errorBlock = 0;
    ASSERT_EQ(sendByte(0x70), 1);
    int b, r = 0;
    for (int i = 0; i < 20 && r == 0; ++i) r = recvByte(&b);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(errStatus, 0x08);
}

TEST_F(Bytes, FlushDiscardsWhatArrivesForTwentyHundredths) {
    radio.state = SimRadio::Waiting;
    ASSERT_EQ(line.put(0x70), 1);   // a whole frame is on its way
    uint64_t t0 = console.monoMs();
    flushInput();
    EXPECT_EQ(console.monoMs() - t0, 200u);
    EXPECT_EQ(radio.queued(), 0u);
}

TEST_F(Bytes, RecvWaitReportsEscAndLosesOtherKeys) {
    console.keys("x");
    console.key(platform::keys::Esc);
    int b;
    EXPECT_EQ(recvWait(&b), 2);
    EXPECT_TRUE(console.scriptDone());
}

TEST_F(Bytes, RecvWaitTimesOutAfterAboutASecond) {
    int b;
    uint64_t t0 = console.monoMs();
    EXPECT_EQ(recvWait(&b), 1);
    EXPECT_EQ(console.monoMs() - t0, 1000u);
}

TEST_F(Bytes, RecvWaitTakesTheReadyByteOfARadioSwitchedOn) {
    radio.state = SimRadio::Off;
    radio.autoPowerMs = 400;
    ASSERT_EQ(sendByte(0x70), 1);   // the user hears the PC and switches on
    int b = 0, r = 1;
    for (int i = 0; i < 3 && r == 1; ++i) r = recvWait(&b);
    EXPECT_EQ(r, 0);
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
    delayMs(50);
    EXPECT_EQ(console.monoMs() - t0, 50u);
    waitMs(55);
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
