// The upload and download protocol without a screen: core's transfer
// against the simulated radio on the virtual clock, watched by a recording
// observer. Every ending with its words, the prompts and progress in their
// order, Esc as a cancel, NAK and resend, block 0's byte order, the
// auxiliary block, the privileged header, the byte trace, a pulled lead
// and a lead to nothing, and the limits of a caller's policy.
#include "core/transfer.h"
#include "testkit/simradio.h"

#include "testkit/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using core::Band;
using core::ByteDir;
using core::TransferEnd;
using core::TransferPrompt;

// Notes everything the protocol reports; acts as a user would when told.
struct Recorder : core::TransferObserver {
    std::vector<TransferPrompt> prompts;
    std::vector<int> begins, blocks;
    struct Byte {
        ByteDir dir;
        uint8_t b;
        std::string step;
    };
    std::vector<Byte> bytes;
    // The answer cancelRequested gives at the next poll. The hooks below set it, so a test can
    // press Esc at an exact prompt or block.
    bool cancel = false;
    int cancelPolls = 0;
    // Both hooks are optional and run after the event has been noted, so a hook that cuts the lead
    // or cancels still leaves its prompt or block in the record.
    std::function<void(TransferPrompt)> onPrompt;
    std::function<void(int)> onProgress;

    void prompt(TransferPrompt p) override {
        prompts.push_back(p);
        if (onPrompt) onPrompt(p);
    }
    void blocksBegin(int first) override { begins.push_back(first); }
    void progress(int block, int blocks) override {
        EXPECT_EQ(blocks, 57);
        this->blocks.push_back(block);
        if (onProgress) onProgress(block);
    }
    bool cancelRequested() override {
        ++cancelPolls;
        return cancel;
    }
    // The step's text is copied into a std::string, so tests can compare it by content after the
    // transfer has ended.
    void onByte(ByteDir dir, uint8_t b, const char* step) override { bytes.push_back({dir, b, step}); }
};

// The end is left out: range(0, 57) is the blocks 0 to 56, and range(1, 57) the same without block
// 0.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int k = from; k < to; ++k) v.push_back(k);
    return v;
}

// The order of the members matters. The line, the clock and the link are built from the members
// above them, so radio, console and rec have to be declared before them, and are destroyed after
// them.
struct CoreTransfer : ::testing::Test {
    platform::HeadlessConsole console;
    SimRadio radio;
    SimLine line{radio, console};
    SimClock clock{console};
    Recorder rec;
    core::Link link{line, clock, rec};
    unsigned char image[imageSize];
    unsigned char mine[imageSize];

    void SetUp() override {
        // The i / 128 term keeps blocks apart. With i * 7 alone, bytes 0 and 256 would both be 0
        // and block 2 would look like block 0; with it, byte 256 is 1792 + 2, which is 2 in eight
        // bits. Neighbouring bytes differ too, so a pair left exchanged is noticed.
        for (int i = 0; i < SimRadio::ImageSize; ++i) radio.image[i] = uint8_t(i * 7 + i / 128);
        // image and mine start out equal, so after an upload imageIsMine tells whether anything
        // was written to image. mine itself serves as the data for downloads and the reference for
        // failed uploads.
        for (size_t i = 0; i < imageSize; ++i) image[i] = mine[i] = uint8_t(0xA5 ^ i);
    }
    // An upload reads the radio into image; a download writes mine to the radio. Keeping the two
    // buffers apart lets one fixture check both directions.
    TransferEnd up() { return core::upload(link, image); }
    TransferEnd down(Band band = Band::VHF, bool manufacturer = false) {
        return core::download(link, mine, manufacturer, band);
    }
    bool imageIsMine() const { return std::memcmp(image, mine, imageSize) == 0; }
    bool imageIsRadios() const { return std::memcmp(image, radio.image, imageSize) == 0; }
    // Counts the value wherever it stands among the sent bytes, so it suits uploads, where the PC
    // sends no image data. In a download, bytes of mine with the same value would be counted as
    // well.
    long sentCount(uint8_t b) const { return std::count(line.sent.begin(), line.sent.end(), b); }
    // Every frame the PC sent for block k (header at the start).
    int framesSent(int k) const {
        // A frame is 132 bytes: three at the head, 128 of data and the checksum. One that is cut
        // short at the end of the record is not counted. After a match the search jumps over the
        // whole frame, from i = 200 to 332, so data that happens to look like a head is not taken
        // for another frame.
        int n = 0;
        const auto& s = line.sent;
        for (size_t i = 0; i + 2 < s.size(); ++i)
            if ((s[i] == 0x21 || s[i] == 0x25) && s[i + 1] == 0x82 && s[i + 2] == k && i + 131 < s.size()) {
                ++n;
                i += 131;
            }
        return n;
    }
};

// ------------------------------------------------------------- endings

// One fault of the radio or the user, and how the transfer ends.
struct EndCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    bool download;
    // Passed on for downloads alone; up() takes no band. The radio's own band is set separately in
    // setUp, and the two have to agree.
    Band band;
    // Runs after the fixture's SetUp and before the transfer. It may leave hooks in the recorder
    // that refer to the radio or the recorder, which is fine because the fixture outlives the
    // transfer.
    std::function<void(SimRadio&, Recorder&)> setUp;
    TransferEnd end;
    unsigned errBits;     // checked for DataError
    const char* report;   // the ending in one line, on COM1
};

// gtest builds a new fixture for each case, so faults, hooks and recorded bytes do not carry over
// from one ending to the next.
class Endings : public CoreTransfer, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Endings, EndAsTheyShould) {
    const EndCase& c = GetParam();
    c.setUp(radio, rec);
    TransferEnd end = c.download ? down(c.band) : up();
    EXPECT_EQ(end, c.end);
    // The report is compared for all endings, including Done, whose text is empty.
    EXPECT_EQ(core::endReport(end, link, "COM1"), c.report);
    if (end == TransferEnd::DataError) {
        EXPECT_EQ(link.errorBits(), c.errBits);
    }
    if (!c.download) {
        // The image changes only when the upload is done, and then it is
        // exactly the radio's.
        if (end == TransferEnd::Done) EXPECT_TRUE(imageIsRadios());
        else EXPECT_TRUE(imageIsMine());
    } else if (end == TransferEnd::Done) {
        // A finished download must have been counted once by the radio and have left mine in its
        // memory.
        EXPECT_EQ(radio.downloads, 1);
        EXPECT_EQ(std::memcmp(radio.image, mine, imageSize), 0);
    } else {
        // With any other ending the radio must not count a complete download, even where most
        // blocks had already reached it.
        EXPECT_EQ(radio.downloads, 0);
    }
}

// The state in which an upload can begin, and a UHF download can start directly, without a
// power-on prompt.
void waiting(SimRadio& r, Recorder&) { r.state = SimRadio::Waiting; }
// The state a VHF radio is woken from for a download. The same state on UHF leaves the direct
// start unanswered, and the radio has to be switched on.
void idle(SimRadio& r, Recorder&) { r.state = SimRadio::Idle; }
// Damages the checksum of block 5 the given number of times. The count is captured by value, since
// the returned function is called long after this one has ended. Nine times is still recovered
// from; the tenth in a row ends the upload.
std::function<void(SimRadio&, Recorder&)> badSums(int times) {
    return [times](SimRadio& r, Recorder&) {
        r.state = SimRadio::Waiting;
        r.faults.badSumBlock = 5;
        r.faults.badSumTimes = times;
    };
}
// Puts a receive error on one byte of block 3's frame, counted from 0: 1 is the length, 2 the
// block number, 3 to 130 the data and 131 the checksum. The ending depends on which part is hit,
// so the cases use 1, 2, 40 and 131.
std::function<void(SimRadio&, Recorder&)> errorAt(int at) {
    return [at](SimRadio& r, Recorder&) {
        r.state = SimRadio::Waiting;
        r.faults.errorBlock = 3;
        r.faults.errorAt = at;
    };
}
// Starts from a radio that can be woken, so that the transfer gets as far as the auxiliary block
// or the restart, where these faults act.
std::function<void(SimRadio&, Recorder&)> vhfFault(std::function<void(SimFaults&)> f) {
    return [f](SimRadio& r, Recorder&) {
        r.state = SimRadio::Idle;
        f(r.faults);
    };
}
// The user: Esc as soon as the power-on prompt shows.
void escAtPrompt(SimRadio& r, Recorder& rec) {
    r.state = SimRadio::Off;
    // Esc is held back until PowerCycle itself. A prompt that comes earlier, as on UHF when the
    // direct start goes unanswered, leaves cancel false, so the case really ends at the power-on
    // prompt.
    rec.onPrompt = [&rec](TransferPrompt p) { rec.cancel = p == TransferPrompt::PowerCycle; };
}
// The lead is pulled while the power-on prompt shows.
void cutAtPrompt(SimRadio& r, Recorder& rec) {
    r.state = SimRadio::Off;
    // Cutting inside the prompt callback makes the loss fall in the wait for the radio, after the
    // line had already been found to work.
    rec.onPrompt = [&r](TransferPrompt p) {
        if (p == TransferPrompt::PowerCycle) r.cut = true;
    };
}

// The endings in one line.
const char* const leadCut = "Check that lead is connected to COM1 (the serial device went away)";
// A lead that is missing from the start and one that goes away share the first words; the part in
// brackets tells them apart.
const char* const noLead =
    "Check that lead is connected to COM1 (nothing came back on the line: no lead, or a lead to nothing)";
const char* const uploadError = "Upload Error (ten damaged or unanswered blocks in a row)";
const char* const frameError = "Communication Error (a block did not start as the protocol says)";
// The error bits appear twice, without padding in the box's wording and with two digits in the
// brackets: 0x08 gives 8H and 08H.
const char* const dataError = "Timeout 2 connected to ERR: 8H (a receive error inside a block (line status 08H))";
const char* const checksumError = "Timeout 4 (a receive error on a block's checksum)";
const char* const commError =
    "Communication Error (a byte was not echoed, or the radio did not take its set-up block or restart)";
const char* const noResponse = "No response from radio (the radio did not answer a block)";
const char* const cancelled = "the transfer was cancelled";

// The band is the simulated radio's number for it, 0 for VHF and 1 for UHF, and should match the
// Band in the same case.
std::function<void(SimRadio&, Recorder&)> withoutLead(int band) {
    return [band](SimRadio& r, Recorder&) {
        r.band = band;
        r.faults.noLead = true;
    };
}

// The function at the end takes each test's name from the case, so a failure is listed as
// Core/Endings.EndAsTheyShould/UploadTenBadBlocks and not by a bare index.
INSTANTIATE_TEST_SUITE_P(
    Core, Endings,
    ::testing::Values(
        // upload
        EndCase{"UploadFromAWaitingRadio", false, Band::VHF, waiting, TransferEnd::Done, 0, ""},
        EndCase{"UploadSwitchedOnAtThePrompt", false, Band::VHF,
                [](SimRadio& r, Recorder&) {
                    r.state = SimRadio::Off;
                    r.autoPowerMs = 2000;
                },
                TransferEnd::Done, 0, ""},
        EndCase{"UploadEscAtThePrompt", false, Band::VHF, escAtPrompt, TransferEnd::Cancelled, 0, cancelled},
        EndCase{"UploadLeadCutAtThePrompt", false, Band::VHF, cutAtPrompt, TransferEnd::LeadCut, 0, leadCut},
        EndCase{"UploadNineBadBlocksRecovered", false, Band::VHF, badSums(9), TransferEnd::Done, 0, ""},
        EndCase{"UploadTenBadBlocks", false, Band::VHF, badSums(10), TransferEnd::UploadError, 0, uploadError},
        EndCase{"UploadErrorOnLength", false, Band::VHF, errorAt(1), TransferEnd::FrameError, 0, frameError},
        EndCase{"UploadErrorOnBlockNumber", false, Band::VHF, errorAt(2), TransferEnd::FrameError, 0, frameError},
        EndCase{"UploadErrorOnData", false, Band::VHF, errorAt(40), TransferEnd::DataError, 0x08, dataError},
        EndCase{"UploadErrorOnChecksum", false, Band::VHF, errorAt(131), TransferEnd::ChecksumError, 0, checksumError},
        EndCase{"UploadLeadCut", false, Band::VHF,
                [](SimRadio& r, Recorder&) {
                    r.state = SimRadio::Waiting;
                    r.faults.cutBlock = 20;
                },
                TransferEnd::LeadCut, 0, leadCut},
        EndCase{"UploadSilentAfterThePowerOn", false, Band::VHF,
                [](SimRadio& r, Recorder&) {
                    // Silence counts like damage. The radio answers the power-on but never sends
                    // block 0, and the upload gives up with the same ending as for ten bad
                    // checksums.
                    r.state = SimRadio::Off;
                    r.autoPowerMs = 1000;
                    r.faults.silentBlock = 0;
                },
                TransferEnd::UploadError, 0, uploadError},
        EndCase{"UploadWithoutLead", false, Band::VHF, withoutLead(0), TransferEnd::NoEcho, 0, noLead},
        EndCase{"UploadMissingABlock", false, Band::VHF,
                [](SimRadio& r, Recorder&) {
                    // Skipping a block differs from failing to answer: the other blocks arrive,
                    // and the upload must still notice that 12 is missing and leave the image
                    // alone.
                    r.state = SimRadio::Waiting;
                    r.faults.leaveOutBlock = 12;
                },
                TransferEnd::BlockMissing, 0, "Upload Error (the radio never sent block 12)"},
        // download
        EndCase{"DownloadVhf", true, Band::VHF, idle, TransferEnd::Done, 0, ""},
        EndCase{"DownloadUhfDirect", true, Band::UHF,
                [](SimRadio& r, Recorder&) {
                    r.band = 1;
                    r.state = SimRadio::Waiting;
                },
                TransferEnd::Done, 0, ""},
        EndCase{"DownloadUhfSwitchedOnAtThePrompt", true, Band::UHF,
                [](SimRadio& r, Recorder&) {
                    // Being idle, this radio does not take the direct start, so the download goes
                    // on to the power-on prompt, where the radio comes on.
                    r.band = 1;
                    r.state = SimRadio::Idle;
                    r.autoPowerMs = 1500;
                },
                TransferEnd::Done, 0, ""},
        EndCase{"DownloadEscAtThePrompt", true, Band::UHF, escAtPrompt, TransferEnd::Cancelled, 0, cancelled},
        EndCase{"DownloadEscAtABlock", true, Band::VHF,
                [](SimRadio& r, Recorder& rec) {
                    // Progress for block 19 sets cancel, and block 20 is never answered, so cancel
                    // is not cleared by a later report. The cancel has to win here; the next case
                    // has the same silence without Esc and ends in NoResponse.
                    r.state = SimRadio::Idle;
                    r.faults.silentBlock = 20;
                    rec.onProgress = [&rec](int k) { rec.cancel = k == 19; };
                },
                TransferEnd::Cancelled, 0, cancelled},
        EndCase{"DownloadRadioStopsAnswering", true, Band::VHF,
                [](SimRadio& r, Recorder&) {
                    r.state = SimRadio::Idle;
                    r.faults.silentBlock = 20;
                },
                TransferEnd::NoResponse, 0, noResponse},
        EndCase{"DownloadLeadCutMidTransfer", true, Band::VHF,
                [](SimRadio& r, Recorder&) {
                    // The same block as in the silent case, but with the line gone. The two must
                    // not be confused, since one points at the radio and the other at the lead.
                    r.state = SimRadio::Idle;
                    r.faults.cutBlock = 20;
                },
                TransferEnd::LeadCut, 0, leadCut},
        EndCase{"DownloadLeadCutAtThePrompt", true, Band::VHF, cutAtPrompt, TransferEnd::LeadCut, 0, leadCut},
        EndCase{"DownloadUhfLeadCutBeforeTheStart", true, Band::UHF,
                [](SimRadio& r, Recorder&) { r.cut = true; }, TransferEnd::LeadCut, 0, leadCut},
        EndCase{"DownloadVhfWithoutLead", true, Band::VHF, withoutLead(0), TransferEnd::NoEcho, 0, noLead},
        EndCase{"DownloadUhfWithoutLead", true, Band::UHF, withoutLead(1), TransferEnd::NoEcho, 0, noLead},
        EndCase{"AuxiliaryNeverSent", true, Band::VHF, vhfFault([](SimFaults& f) { f.ignoreAuxRead = true; }),
                TransferEnd::CommError, 0, commError},
        EndCase{"AuxiliaryLengthError", true, Band::VHF, vhfFault([](SimFaults& f) { f.auxErrorAt = 1; }),
                TransferEnd::CommError, 0, commError},
        EndCase{"AuxiliaryDataError", true, Band::VHF, vhfFault([](SimFaults& f) { f.auxErrorAt = 40; }),
                TransferEnd::DataError, 0x08, dataError},
        EndCase{"AuxiliaryChecksumError", true, Band::VHF, vhfFault([](SimFaults& f) { f.auxErrorAt = 130; }),
                TransferEnd::ChecksumError, 0, checksumError},
        EndCase{"AuxiliaryRewriteUnanswered", true, Band::VHF,
                vhfFault([](SimFaults& f) { f.ignoreAuxWrite = true; }), TransferEnd::NoResponse, 0, noResponse},
        EndCase{"RestartUnanswered", true, Band::VHF, vhfFault([](SimFaults& f) { f.ignoreRestart = true; }),
                TransferEnd::CommError, 0, commError}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- the course

TEST_F(CoreTransfer, UploadReportsTheFirstFrameThenEveryFrame) {
    radio.state = SimRadio::Waiting;
    ASSERT_EQ(up(), TransferEnd::Done);
    EXPECT_TRUE(rec.prompts.empty());   // a waiting radio needs no power-on
    // A single round from block 0: rounds are reported at their start, not once for each block.
    EXPECT_EQ(rec.begins, std::vector<int>{0});
    EXPECT_EQ(rec.blocks, range(0, 57));
    // One acceptance, 0x06, for each of the 57 blocks.
    EXPECT_EQ(sentCount(0x06), 57);
}

TEST_F(CoreTransfer, UploadAtThePowerOnPromptsThenClearsThePrompt) {
    radio.state = SimRadio::Off;
    radio.autoPowerMs = 2000;
    ASSERT_EQ(up(), TransferEnd::Done);
    // The comparison covers the whole list, so a repeated prompt or a missing PowerCycleDone fails
    // as well as a wrong order.
    EXPECT_EQ(rec.prompts, (std::vector<TransferPrompt>{TransferPrompt::PowerCycle, TransferPrompt::PowerCycleDone}));
    // The ready byte is answered with 0x20, then the start byte again.
    auto p = std::find(line.sent.begin(), line.sent.end(), 0x20);
    // Stops here if 0x20 was never sent, because the next line reads the byte after it.
    ASSERT_NE(p, line.sent.end());
    EXPECT_EQ(*(p + 1), 0x70);
    EXPECT_TRUE(imageIsRadios());
}

TEST_F(CoreTransfer, UploadAnswersABadChecksumWithNakAndTakesTheBlockAgain) {
    radio.state = SimRadio::Waiting;
    radio.faults.badSumBlock = 5;
    radio.faults.badSumTimes = 3;
    ASSERT_EQ(up(), TransferEnd::Done);
    // Three damaged frames bring three NAKs, and since a rejected frame gets no 0x06, the
    // acceptances stay at 57 although 60 frames came in.
    EXPECT_EQ(sentCount(0x15), 3);
    EXPECT_EQ(sentCount(0x06), 57);
    // The rejected frames are reported as they come: block 5 four times.
    EXPECT_EQ(std::count(rec.blocks.begin(), rec.blocks.end(), 5), 4);
    EXPECT_TRUE(imageIsRadios());
}

TEST_F(CoreTransfer, UploadPutsBlockZerosPairsBackInOrder) {
    // On the line block 0 travels with every pair exchanged.
    radio.state = SimRadio::Waiting;
    ASSERT_EQ(up(), TransferEnd::Done);
    // Collects the first frame as it was on the line. The search stops at the first received
    // header byte whose upper half is 2, then takes received bytes alone, leaving out what the PC
    // sent and its echo. The 131 bytes are the head and the data, without the checksum.
    std::vector<uint8_t> onLine;
    for (size_t i = 0; i + 1 < rec.bytes.size() && onLine.size() < 131; ++i)
        if (rec.bytes[i].dir == ByteDir::Received && rec.bytes[i].step == "header" && rec.bytes[i].b >> 4 == 2)
            for (size_t j = i; j < rec.bytes.size() && onLine.size() < 131; ++j)
                if (rec.bytes[j].dir == ByteDir::Received) onLine.push_back(rec.bytes[j].b);
    ASSERT_EQ(onLine.size(), 131u);
    EXPECT_EQ(onLine[2], 0);
    // j ^ 1 swaps the two places of a pair: 0 with 1, 2 with 3. The radio's first bytes are 0 and
    // 7, so the line must carry 7 and then 0.
    for (int j = 0; j < 128; ++j) ASSERT_EQ(onLine[3 + size_t(j)], radio.image[j ^ 1]) << j;
    // The stored block is in the radio's own order again, so the upload undid the exchange.
    EXPECT_EQ(std::memcmp(image, radio.image, 128), 0);
}

TEST_F(CoreTransfer, TenSilentAnswersAfterThePowerOnAreNinetimesRejected) {
    radio.state = SimRadio::Off;
    radio.autoPowerMs = 1000;
    radio.faults.silentBlock = 0;
    ASSERT_EQ(up(), TransferEnd::UploadError);
    // Nine and not ten: the tenth failure ends the upload instead of asking for the block once
    // more.
    EXPECT_EQ(sentCount(0x15), 9);
}

TEST_F(CoreTransfer, NoiseThatNeverStopsIsLeftOnCancel) {
    // A line that delivers nothing but errors must not hold the program.
    NoiseLine noise(console);
    struct CancelLater : Recorder {
        // Esc comes at the 51st poll, so the upload has to keep polling while it receives errors.
        // If it asked less often than that and never gave up, this test would hang.
        bool cancelRequested() override { return ++cancelPolls > 50; }
    } user;
    core::Link noisy(noise, clock, user);
    EXPECT_EQ(core::upload(noisy, image), TransferEnd::Cancelled);
    EXPECT_TRUE(imageIsMine());
}

TEST_F(CoreTransfer, NoisyLineEndsEveryUploadAndNeverCorruptsIt) {
    // The outcome under noise is left open; a seed may end in any way. What is fixed is that image
    // holds either the radio's data in full or what it held before, never a mixture.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SimRadio noisy;
        // imageIsRadios compares with the fixture's radio, so the noisy one needs the same
        // contents.
        std::copy(radio.image, radio.image + SimRadio::ImageSize, noisy.image);
        noisy.state = SimRadio::Waiting;
        noisy.autoPowerMs = 1500;
        noisy.faults.noise = 0.002;
        noisy.faults.seed = seed;
        SimLine noisyLine(noisy, console);
        core::NullObserver nobody;
        core::Link l(noisyLine, clock, nobody);
        // An earlier seed may have finished and left the radio's data in image. Without this
        // reset, imageIsMine would fail for a later seed that ends early.
        std::memcpy(image, mine, imageSize);
        TransferEnd end = core::upload(l, image);
        if (end == TransferEnd::Done) EXPECT_TRUE(imageIsRadios()) << "seed " << seed;
        else EXPECT_TRUE(imageIsMine()) << "seed " << seed << " ended " << int(end);
    }
}

TEST_F(CoreTransfer, VhfDownloadRewritesTheAuxiliaryBlockAndRestartsTheRadio) {
    radio.state = SimRadio::Idle;
    ASSERT_EQ(down(), TransferEnd::Done);
    // The block is read once and written back once. Its bytes 5 to 116 then hold the 112 bytes of
    // the table.
    EXPECT_EQ(radio.auxReads, 1);
    EXPECT_EQ(radio.auxWrites, 1);
    EXPECT_TRUE(std::equal(core::auxTable, core::auxTable + 112, radio.aux + 5));
    EXPECT_EQ(rec.prompts, std::vector<TransferPrompt>{TransferPrompt::Wait});   // woken: no power-on
    EXPECT_EQ(rec.begins, std::vector<int>{0});
    EXPECT_EQ(rec.blocks, range(0, 57));
}

TEST_F(CoreTransfer, OnlyAnAuxiliaryBlockHolding05And3CIsRewritten) {
    struct Case {
        uint8_t b5, b6;
        int writes;
    };
    // Both values must be there and in their own places. The last case holds the right two bytes
    // the wrong way round and must not cause a rewrite.
    for (Case c : {Case{0x05, 0x3C, 1}, Case{0x05, 0x3D, 0}, Case{0x04, 0x3C, 0}, Case{0x3C, 0x05, 0}}) {
        SimRadio vhf;
        vhf.state = SimRadio::Idle;
        // Gives all 128 bytes different values, 0x40 to 0xBF, so a byte moved or overwritten by
        // mistake shows in the comparison at the end. Bytes 5 and 6 are then replaced by the
        // case's own.
        for (int i = 0; i < 128; ++i) vhf.aux[i] = uint8_t(0x40 + i);
        vhf.aux[5] = c.b5;
        vhf.aux[6] = c.b6;
        // Taken before the download, because the rewrite changes vhf.aux in place.
        std::vector<uint8_t> aux(vhf.aux, vhf.aux + 128);
        SimLine vhfLine(vhf, console);
        core::Link l(vhfLine, clock, rec);
        SCOPED_TRACE(testing::Message() << std::hex << int(c.b5) << " " << int(c.b6));
        ASSERT_EQ(core::download(l, mine, false, Band::VHF), TransferEnd::Done);
        // The count after this one takes away the 0xF3 bytes that mine itself contains. Its data
        // has one wherever the low byte of the index is 0x56, since 0xA5 ^ 0x56 is 0xF3, and those
        // are sent as ordinary data.
        EXPECT_EQ(vhf.auxWrites, c.writes);
        // Without the rewrite no 0xF3 frame is on the line.
        EXPECT_EQ(std::count(vhfLine.sent.begin(), vhfLine.sent.end(), 0xF3) - std::count(mine, mine + imageSize, 0xF3),
                  c.writes);
        // Builds the expected block from the copy: 112 bytes are taken out at 5 and 112 put in, so
        // the length stays 128 and the bytes on either side keep their places.
        if (c.writes) {
            // The table over bytes 5..116; the rest of the block as read.
            aux.erase(aux.begin() + 5, aux.begin() + 117);
            aux.insert(aux.begin() + 5, core::auxTable, core::auxTable + 112);
        }
        EXPECT_TRUE(std::equal(aux.begin(), aux.end(), vhf.aux));
    }
}

TEST_F(CoreTransfer, UhfDirectStartBeginsAtBlockOne) {
    radio.band = 1;
    radio.state = SimRadio::Waiting;
    ASSERT_EQ(down(Band::UHF), TransferEnd::Done);
    ASSERT_GE(line.sent.size(), 2u);
    // The start byte is followed directly by the head of the first frame, with no auxiliary read
    // in between.
    EXPECT_EQ(line.sent[0], 0x60);
    EXPECT_EQ(line.sent[1], 0x21);
    EXPECT_EQ(radio.auxReads, 0);
    // The radio gets block 0 as well, but as part of the start. That is why the observer hears of
    // a round from block 1 and of progress for 1 to 56, while the radio's own list begins at 0.
    EXPECT_EQ(radio.blockOrder, range(0, 57));
    EXPECT_TRUE(rec.prompts.empty());
    EXPECT_EQ(rec.begins, std::vector<int>{1});
    EXPECT_EQ(rec.blocks, range(1, 57));
}

TEST_F(CoreTransfer, UhfStartNotEchoedIsReportedBeforeTheEnding) {
    // A line gone away has no radio to switch on: no power-on prompt.
    radio.band = 1;
    radio.cut = true;
    ASSERT_EQ(down(Band::UHF), TransferEnd::LeadCut);
    // The whole list is one entry, which also shows that PowerCycle was not asked for.
    EXPECT_EQ(rec.prompts, std::vector<TransferPrompt>{TransferPrompt::DirectStartUnanswered});
}

// ------------------------------------------------------ the lead and the line

// Wherever a pulled lead cuts a transfer, it ends the same way, with the
// same words.
TEST_F(CoreTransfer, ACutLeadEndsEveryTransferAlikeWhereverItCuts) {
    struct Case {
        bool download;
        Band band;
        size_t cutAfter;   // bytes the PC has sent when the lead goes
    };
    std::vector<Case> cases;
    // The counts are small because the PC says little in an upload: a start byte and one answer
    // for each of 57 blocks. Fifty bytes is still before the end.
    for (size_t n : {1, 2, 10, 30, 50}) cases.push_back({false, Band::VHF, n});   // the start, then answers
    for (Band band : {Band::VHF, Band::UHF})
        for (size_t n : {1, 2, 5, 40, 140, 500, 3000, 7000}) cases.push_back({true, band, n});
    for (const Case& c : cases) {
        SimRadio r;
        r.band = c.band == Band::UHF;
        // A UHF radio waiting takes the direct start; a VHF one is woken.
        r.state = c.download && c.band == Band::VHF ? SimRadio::Idle : SimRadio::Waiting;
        SimLine l(r, console);
        // Runs as bytes are put on the line and pulls the lead when the count is met. A cut made
        // by count can land between any two bytes of a frame, which the faults set by block number
        // cannot do.
        l.onPut = [&] {
            if (l.sent.size() == c.cutAfter) r.cut = true;
        };
        Recorder watch;
        core::Link lk(l, clock, watch);
        TransferEnd end = c.download ? core::download(lk, mine, false, c.band) : core::upload(lk, image);
        SCOPED_TRACE(testing::Message() << (c.download ? "download " : "upload ") << int(c.band) << " cut after "
                                        << c.cutAfter);
        // Without this, a transfer that ended early for some other reason could pass for one that
        // was cut.
        ASSERT_GE(l.sent.size(), c.cutAfter);   // the cut came before the end
        EXPECT_EQ(end, TransferEnd::LeadCut);
        // The port's name goes into the words as given, so a device path serves as well as COM1.
        EXPECT_EQ(core::endReport(end, lk, "/dev/ttyUSB0"),
                  "Check that lead is connected to /dev/ttyUSB0 (the serial device went away)");
    }
}

// A line that gives nothing back has no lead on it: the transfer says so
// at once instead of asking for the radio to be switched on.
TEST_F(CoreTransfer, ALineThatNeverEchoesEndsBeforeThePowerOnPrompt) {
    // Ten refusals and a minute at the power-on prompt. The time limit is there so that a transfer
    // wrongly waiting at the prompt would end by itself.
    const core::TransferPolicy minute{10, 60000};
    // Kind 0 is an upload, 1 a VHF download and 2 a UHF one; Band(kind - 1) turns 1 and 2 into the
    // two bands.
    for (int kind = 0; kind < 3; ++kind) {
        SimRadio r;
        r.band = kind == 2;
        r.faults.noLead = true;
        SimLine l(r, console);
        Recorder watch;
        core::Link lk(l, clock, watch, minute);
        const uint64_t t0 = console.monoMs();
        TransferEnd end = kind == 0 ? core::upload(lk, image) : core::download(lk, mine, false, core::Band(kind - 1));
        SCOPED_TRACE(kind);
        EXPECT_EQ(end, TransferEnd::NoEcho);
        EXPECT_EQ(std::count(watch.prompts.begin(), watch.prompts.end(), TransferPrompt::PowerCycle), 0);
        // Ending within the minute shows that the missing echo was noticed, and that the prompt's
        // time limit did not end the transfer.
        EXPECT_LT(console.monoMs() - t0, uint64_t(minute.powerOnWaitMs));   // on the virtual clock
        // The PC must have sent something, since a missing echo can be known only after a byte has
        // gone out.
        EXPECT_FALSE(l.sent.empty());
    }
    EXPECT_TRUE(imageIsMine());
}

// ------------------------------------------------------------ the policy

// The limits are the caller's: with none a refused block is sent again for
// as long as the radio refuses it; with a count, that many refusals of one
// block in a row end the download.
TEST_F(CoreTransfer, RefusalsOfOneBlockEndTheDownloadOnlyUnderALimit) {
    // The first number of the policy limits refusals and the second the power-on wait; 0 means no
    // limit. With n refusals and no limit, block 7 goes out n + 1 times, so 40 gives 41. A limit
    // of 10 lets nine refusals through and stops at the tenth frame.
    struct Case {
        core::TransferPolicy policy;
        int naks;
        TransferEnd end;
        int frames;   // of block 7
    };
    for (Case c : {Case{{}, 40, TransferEnd::Done, 41}, Case{{10, 0}, 9, TransferEnd::Done, 10},
                   Case{{10, 0}, 40, TransferEnd::Refused, 10}, Case{{1, 0}, 1, TransferEnd::Refused, 1}}) {
        SimRadio r;
        r.state = SimRadio::Idle;
        r.faults.nakBlock = 7;
        r.faults.nakTimes = c.naks;
        SimLine l(r, console);
        Recorder watch;
        core::Link lk(l, clock, watch, c.policy);
        line.sent.clear();
        TransferEnd end = core::download(lk, mine, false, Band::VHF);
        SCOPED_TRACE(testing::Message() << c.policy.refusals << " " << c.naks);
        EXPECT_EQ(end, c.end);
        int frames = 0;
        // The same search as framesSent, but over this case's own line, with a jump over each
        // frame it finds.
        for (size_t i = 0; i + 2 < l.sent.size(); ++i)
            if (l.sent[i] == 0x21 && l.sent[i + 1] == 0x82 && l.sent[i + 2] == 7 && i + 131 < l.sent.size()) {
                ++frames;
                i += 131;
            }
        EXPECT_EQ(frames, c.frames);
        if (end == TransferEnd::Refused) {
            // The link keeps the block at which the transfer stopped, and the report takes its
            // number from there.
            EXPECT_EQ(lk.endBlock(), 7);
            EXPECT_EQ(core::endReport(end, lk, "COM1"),
                      "the radio refused block 7 " + std::to_string(c.policy.refusals) + " times (NAK)");
        }
    }
}

TEST_F(CoreTransfer, RefusalsOfDifferentBlocksDoNotAddUp) {
    radio.state = SimRadio::Idle;
    radio.faults.nakBlock = 7;
    radio.faults.nakTimes = 2;
    // Once block 7 has been accepted, the fault moves on to block 8. The radio's count of refusals
    // runs on, so nakTimes is raised to 4 to get two more, not four.
    rec.onProgress = [&](int k) {
        if (k != 7) return;
        radio.faults.nakBlock = 8;   // two more, for block 8
        radio.faults.nakTimes = 4;
    };
    // Four refusals in all are more than the limit of three, but no block has more than two, so
    // the download must finish.
    core::Link limited(line, clock, rec, core::TransferPolicy{3, 0});
    EXPECT_EQ(core::download(limited, mine, false, Band::VHF), TransferEnd::Done);
    // Each refusal opens a new round at the refused block, so 7 and 8 stand here twice each.
    EXPECT_EQ(rec.begins, (std::vector<int>{0, 7, 7, 8, 8}));
}

// Without a limit the power-on prompt waits until the user ends it; with
// one it ends the transfer once the time has passed.
TEST_F(CoreTransfer, ThePowerOnPromptWaitsAsLongAsThePolicySays) {
    // A user who gives up at a set time on the virtual clock. The cancel depends on the time and
    // not on the number of polls, so it does not matter how often the transfer asks.
    struct UserLeavesAfter : Recorder {
        platform::HeadlessConsole* console = nullptr;
        uint64_t at = 0;
        bool cancelRequested() override { return console->monoMs() >= at; }
    };
    // Raises the console's own idle limit to a day, well above the ten minutes waited here, so
    // that it is the policy or the user that ends the wait. The product, 86400000, still fits in
    // an int.
    console.idleLimitMs = 24 * 3600 * 1000;
    for (int limitMs : {0, 5000}) {
        for (bool download : {false, true}) {
            SimRadio off;
            off.state = SimRadio::Off;
            SimLine l(off, console);
            UserLeavesAfter user;
            user.console = &console;
            const uint64_t t0 = console.monoMs();
            // Far later than the 5000 ms limit, so which of the two ended the wait can be read
            // from the clock.
            user.at = t0 + 10 * 60 * 1000;   // ten minutes
            core::Link lk(l, clock, user, core::TransferPolicy{0, limitMs});
            TransferEnd end = download ? core::download(lk, mine, false, Band::UHF) : core::upload(lk, image);
            SCOPED_TRACE(testing::Message() << limitMs << " " << download);
            EXPECT_EQ(user.prompts.back(), TransferPrompt::PowerCycle);
            if (limitMs == 0) {
                EXPECT_EQ(end, TransferEnd::Cancelled);
                // With no limit the prompt must still have been waiting when the user left.
                EXPECT_GE(console.monoMs(), user.at);
            } else {
                EXPECT_EQ(end, TransferEnd::PowerOnTimeOut);
                EXPECT_GE(console.monoMs(), t0 + uint64_t(limitMs));
                // The policy ended the wait before the user would have. The report gives the limit
                // in seconds, 5000 ms as 5.
                EXPECT_LT(console.monoMs(), user.at);
                EXPECT_EQ(core::endReport(end, lk, "COM1"), "the radio did not answer within 5 seconds");
            }
        }
    }
}

TEST_F(CoreTransfer, RejectedBlockIsSentAgainFromANewRound) {
    radio.state = SimRadio::Idle;
    radio.faults.nakBlock = 16;
    radio.faults.nakTimes = 2;
    ASSERT_EQ(down(), TransferEnd::Done);
    // The first round starts at 0; each of the two refusals starts another at 16.
    EXPECT_EQ(rec.begins, (std::vector<int>{0, 16, 16}));
    // Two refused frames and the accepted one. Block 15 went out once, so a new round does not go
    // back over blocks already taken.
    EXPECT_EQ(framesSent(16), 3);
    EXPECT_EQ(framesSent(15), 1);
    EXPECT_EQ(rec.blocks, range(0, 57));   // a rejected block is not reported as written
    EXPECT_EQ(std::memcmp(radio.image, mine, imageSize), 0);
}

TEST_F(CoreTransfer, DownloadSendsBlockZeroWithItsPairsExchanged) {
    radio.state = SimRadio::Idle;
    ASSERT_EQ(down(), TransferEnd::Done);
    auto& s = line.sent;
    // Other bytes go out before the first block, so the frame is looked for by its head: 0x21,
    // 0x82 and block number 0.
    size_t i = 0;
    while (i + 3 < s.size() && !(s[i] == 0x21 && s[i + 1] == 0x82 && s[i + 2] == 0)) ++i;
    // Makes sure that the frame was found and is whole before its bytes up to i + 131 are read.
    ASSERT_LT(i + 131, s.size());
    // mine begins with 0xA5 and 0xA4, so the data in the frame must begin with 0xA4 and 0xA5.
    for (int j = 0; j < 128; ++j) EXPECT_EQ(s[i + 3 + size_t(j)], mine[j ^ 1]) << j;
    // The checksum is the low byte of the sum of the 131 bytes before it, the head included.
    unsigned sum = 0;
    for (int j = 0; j < 131; ++j) sum += s[i + size_t(j)];
    EXPECT_EQ(s[i + 131], sum & 0xFF);
}

TEST_F(CoreTransfer, ManufacturerHeadsEveryBlockWith0x25) {
    for (bool manufacturer : {false, true}) {
        SimRadio vhf;
        vhf.state = SimRadio::Idle;
        SimLine vhfLine(vhf, console);
        core::Link l(vhfLine, clock, rec);
        ASSERT_EQ(core::download(l, mine, manufacturer, Band::VHF), TransferEnd::Done);
        // One header for each block, so the check below cannot pass on an empty or partial list.
        ASSERT_EQ(vhf.headers.size(), 57u);
        const uint8_t want = manufacturer ? 0x25 : 0x21;
        EXPECT_TRUE(std::all_of(vhf.headers.begin(), vhf.headers.end(), [&](uint8_t h) { return h == want; }))
            << manufacturer;
    }
}

TEST_F(CoreTransfer, TraceHasEveryByteWithItsDirectionAndStep) {
    radio.state = SimRadio::Idle;
    ASSERT_EQ(down(), TransferEnd::Done);
    std::vector<uint8_t> sent, echoed;
    for (const auto& b : rec.bytes) {
        // Splits the trace by direction, keeping the order, so each half can be compared byte for
        // byte with what the line recorded.
        if (b.dir == ByteDir::Sent) sent.push_back(b.b);
        if (b.dir == ByteDir::Echo) echoed.push_back(b.b);
        EXPECT_FALSE(b.step.empty());
    }
    EXPECT_EQ(sent, line.sent);
    EXPECT_EQ(echoed, line.sent);   // a clean lead echoes every byte
    // The radio's answers: ready to the wake-up, the auxiliary block, and
    // an acceptance for each block.
    auto received = [&](const char* step, uint8_t v) {
        // Counts received bytes by both value and step. The value alone would not do, because the
        // auxiliary block's data could hold the same byte.
        return std::count_if(rec.bytes.begin(), rec.bytes.end(), [&](const Recorder::Byte& b) {
            return b.dir == ByteDir::Received && b.step == step && b.b == v;
        });
    };
    EXPECT_EQ(received("wake", 0x50), 1);
    EXPECT_EQ(received("auxiliary read", 0xF2), 1);
    EXPECT_EQ(received("answer", 0x06), 57);
}

// ---------------------------------------------------------- the texts

TEST(EndText, EveryEndingHasTheBoxesLines) {
    // com counts from 0, so 0 is shown as COM1 and 2 as COM3. The spaces and line breaks belong to
    // the text and must match exactly. err matters for DataError, where it is written in hex
    // without padding: 0x08 as 8H, 0x84 as 84H.
    struct Case {
        TransferEnd end;
        int com;
        unsigned err;
        const char* text;
    };
    for (Case c : {
             Case{TransferEnd::Done, 0, 0, ""},
             Case{TransferEnd::Cancelled, 0, 0, ""},
             Case{TransferEnd::PortProblem, 0, 0, "Problem with COM port"},
             Case{TransferEnd::LeadCut, 0, 0, "Check that lead is        \nconnected to COM1         "},
             Case{TransferEnd::LeadCut, 2, 0, "Check that lead is        \nconnected to COM3         "},
             Case{TransferEnd::NoEcho, 1, 0, "Check that lead is        \nconnected to COM2         "},
             Case{TransferEnd::UploadError, 0, 0, " Upload Error"},
             Case{TransferEnd::BlockMissing, 0, 0, " Upload Error"},
             Case{TransferEnd::FrameError, 0, 0, "Communication Error"},
             Case{TransferEnd::DataError, 0, 0x08, "     Timeout 2\nconnected to ERR: 8H"},
             Case{TransferEnd::DataError, 0, 0x84, "     Timeout 2\nconnected to ERR: 84H"},
             Case{TransferEnd::ChecksumError, 0, 0, "     Timeout 4"},
             Case{TransferEnd::CommError, 0, 0, "   Communication Error  "},
             Case{TransferEnd::NoResponse, 0, 0, " No response from radio "},
             // The limits of a policy, which the screens do not set.
             Case{TransferEnd::Refused, 0, 0, ""},
             Case{TransferEnd::PowerOnTimeOut, 0, 0, ""},
         })
        EXPECT_EQ(core::endText(c.end, c.com, c.err), c.text) << int(c.end);
}

} // namespace

// The radio needs every pause between bytes whole: the machine's clock never
// ends one early, whatever its loop's calibration (none, as qm57ctl has; a
// loop far too short; one that alone would take about the whole pause).
TEST(MachineClockPause, NeverEndsEarly) {
    for (int loops : {0, 1, 200000}) {
        core::MachineClock clock(loops);
        for (long ms : {1L, 2L, 5L}) {
            // A pause that ends early may do so just now and then, so each pair is tried 20 times.
            // The 180 pauses take at least 480 ms of real time.
            for (int round = 0; round < 20; ++round) {
                auto t0 = std::chrono::steady_clock::now();
                clock.delay(ms);
                auto took = std::chrono::steady_clock::now() - t0;
                // Checks the lower bound alone. A busy machine may stretch a pause, and that must
                // not fail the test.
                ASSERT_GE(took, std::chrono::milliseconds(ms)) << loops << " loops a ms, " << ms << " ms";
            }
        }
    }
}
