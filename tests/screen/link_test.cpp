// The transfer box against the simulated radio on the virtual clock: what
// the box adds to the protocol (which core's own tests cover). The prompt,
// the bar, the counter and the end mark in their cells, every ending's
// message at its place after the chirp, Esc, the screens' unlimited waits,
// the ws.privilege and the band handed to the protocol, and the image taken
// (or, declined, left as it was).
#include "support/screens_fixture.h"
#include "radio/link.h"
#include "testkit/simradio.h"

#include "app/globals.h"
#include "params/hardware.h"
#include "testkit/headless.h"
#include "core/personality.h"
#include "tui/eq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using platform::keys::Esc;

// Both boxes open at row 6, column 20; positions inside their frame.
constexpr int BoxRow = 7, BoxCol = 21;

// upload() and download() return only when their box has closed, so a test cannot act in the
// middle of them. It queues stages with when() beforehand, and poll() plays them from the console
// while the program waits for input. line and clock are built on console and radio, which
// therefore have to be declared first.
struct Transfer : ::testing::Test, FreshScreens {
    platform::HeadlessConsole console;
    SimRadio radio;
    SimLine line{radio, console};
    SimClock clock{console};

    // The user: each stage acts once its condition holds while the program
    // waits for input, in order.
    struct Stage {
        // Tested again on every poll until it holds, so it may also note things that show only for
        // a while.
        std::function<bool()> cond;
        std::function<void()> act;
    };
    std::vector<Stage> stages;
    // Index of the stage waited for; equal to stages.size() once the list is done.
    size_t stage = 0;

    void SetUp() override {
        // TearDown takes the line and the clock out of use again, because both are members and end
        // with the test.
        useLine(&line);
        useClock(&clock);
        // The term i / 128 makes each run of 128 bytes different. With i * 7 alone the pattern
        // would repeat every 256 bytes, and a block stored in the wrong place could go unnoticed;
        // with it, byte 0 is 0 and byte 256 is 2.
        for (int i = 0; i < SimRadio::ImageSize; ++i) radio.image[i] = uint8_t(i * 7 + i / 128);
        // Another pattern than the radio's (byte 0 is 0xA5 here and 0 there), so a transfer in
        // either direction visibly changes its target.
        for (size_t i = 0; i < imageSize; ++i) ws.image[i] = uint8_t(0xA5 ^ i);
        ws.currFile = "MINE.ZR5";
        // Only queued here. It first runs when the program waits for input, and by then the test
        // has added its stages.
        console.then([this] { poll(); });
    }
    void TearDown() override {
        useLine(nullptr);
        useClock(nullptr);
        // Events left unread must not reach the next test.
        zEQ.flush(ALL_EVENTS);
    }

    void when(std::function<bool()> cond, std::function<void()> act) { stages.push_back({cond, act}); }
    void poll() {
        // At most one stage acts per call. The next condition is looked at only after whatever
        // this act queued, such as a key, has been played.
        if (stage < stages.size() && stages[stage].cond()) stages[stage++].act();
        // From here poll() no longer queues itself, so a test that sets new stages for another
        // transfer must queue it again.
        if (stage == stages.size()) return;
        if (console.monoMs() > 3600000) {   // an hour of virtual time
            ADD_FAILURE() << "stage " << stage << " never came";
            // Drops the remaining stages and presses Esc, so that the waiting transfer can return
            // and the test fails instead of hanging.
            stage = stages.size();
            press(Esc);
            return;
        }
        // The pause lets virtual time go on between two looks; the limit above and the waits of
        // the transfer depend on it.
        console.pause(1);
        console.then([this] { poll(); });
    }
    bool allDone() const { return stage == stages.size(); }

    // An ending: once line1 shows at (row, col), notes whether line2 shows
    // below it and how many beeps came, and answers it.
    struct Ending {
        bool message = false;
        // Stays -1 if the ending never came, which keeps that apart from an ending without beeps.
        int beeps = -1;
    } ending;
    void expectEnding(int row, int col, const char* line1, const char* line2) {
        // Everything is copied, since these functions run after expectEnding() has returned. Only
        // the pointers to the texts are copied, so the texts must outlive the transfer, as
        // literals do. A null line2 is not checked.
        when([=, this] { return shows(row, col, line1); }, [=, this] {
            ending.message = !line2 || shows(row + 1, col, line2);
            ending.beeps = console.beeps();
            press(platform::keys::Enter);
        });
    }

    // Positions count from the inside of the frame: shows(3, 6, ...) looks at screen row 10,
    // column 27.
    std::string at(int row, int col, size_t len) { return console.text(BoxRow + row, BoxCol + col, int(len)); }
    bool shows(int row, int col, const std::string& s) { return at(row, col, s.size()) == s; }
    uint8_t cellAt(int row, int col) { return console.ch(BoxRow + row, BoxCol + col); }
    void press(uint16_t key) { console.key(key); }

};

// ---------------------------------------------------------------- upload

TEST_F(Transfer, UploadFromAWaitingRadioReplacesTheImage) {
    radio.state = SimRadio::Waiting;
    bool endMark = false, full = false;
    // The end mark is the moment to look. The bar lies in columns 10 to 17, so a full cell at 17
    // means a full bar.
    when([&] { return cellAt(5, 21) == 0x02; }, [&] {
        endMark = true;
        full = shows(5, 24, "100%") && cellAt(5, 17) == 0xB2;
    });
    when([&] { return console.contains("Upload is completed"); }, [&] { press(platform::keys::Enter); });
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::Taken);
    EXPECT_TRUE(allDone());
    EXPECT_TRUE(endMark);
    EXPECT_TRUE(full);
    EXPECT_EQ(std::memcmp(ws.image, radio.image, imageSize), 0);
    // The image now comes from the radio and belongs to no file: it counts as unedited, and the
    // name is twelve blanks.
    EXPECT_EQ(ws.dataEdited, 0);
    EXPECT_EQ(ws.currFile, "            ");
    EXPECT_EQ(radio.uploads, 1);
    EXPECT_FALSE(console.contains("Switch radio OFF"));
    EXPECT_EQ(console.beeps(), 0);
}

TEST_F(Transfer, UploadOfARadioSwitchedOnAtThePrompt) {
    radio.state = SimRadio::Off;
    // The radio comes on by itself after this much virtual time, as if the user had followed the
    // prompt.
    radio.autoPowerMs = 2000;
    bool prompt = false;
    when([&] { return shows(3, 6, "Switch radio OFF, then") && shows(4, 6, "back ON to start uploading"); },
         [&] { prompt = true; });
    when([&] { return console.contains("Upload is completed"); }, [&] { press(platform::keys::Enter); });
    upload(ws, channelsScreen);
    EXPECT_TRUE(prompt);
    EXPECT_EQ(std::memcmp(ws.image, radio.image, imageSize), 0);
}

TEST_F(Transfer, UploadWithNoRadioWaitsAtThePromptUntilEsc) {
    radio.state = SimRadio::Off;
    // A copy, because ws.image is the buffer a completed upload would overwrite.
    std::vector<uint8_t> before(ws.image, ws.image + imageSize);
    when([&] { return console.contains("Switch radio OFF"); }, [&] {
        console.pause(30000);   // the prompt stays
        press(Esc);
    });
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
    EXPECT_TRUE(allDone());
    EXPECT_FALSE(console.contains("Switch radio OFF"));   // the box is gone
    EXPECT_FALSE(console.contains("U P L O A D"));
    EXPECT_EQ(console.beeps(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ws.image));
}

SimFaults noLead() {
    // One fault is set and the others keep their defaults, so that the result can stand in a table
    // row.
    SimFaults f;
    f.noLead = true;
    return f;
}
SimFaults leftOut(int k) {
    SimFaults f;
    f.leaveOutBlock = k;
    return f;
}

// Each failure: its message at its place, after the chirp; the image stays.
struct UploadEnding {
    const char* name;
    int badSumTimes;      // bad checksums of block 5
    int errorAt;          // receive error at this frame byte of block 3, or -1
    // The lead is cut at this block; -1 means it is not.
    int cutBlock;
    // Where line1 starts inside the frame; line2 is expected one row lower. Both are compared with
    // their padding blanks.
    int row, col;
    const char* line1;
    const char* line2;
    SimFaults more{};     // the lead to nothing, the block left out
};

class UploadEndings : public Transfer, public ::testing::WithParamInterface<UploadEnding> {};

TEST_P(UploadEndings, EndWithTheirMessageAndKeepTheImage) {
    const UploadEnding& e = GetParam();
    radio.state = SimRadio::Waiting;
    // Set in every case; the count decides, and 0 leaves the block's checksums good.
    radio.faults.badSumBlock = 5;
    radio.faults.badSumTimes = e.badSumTimes;
    // The error block is named only when the case has an error position; otherwise the default
    // faults stay.
    if (e.errorAt >= 0) {
        radio.faults.errorBlock = 3;
        radio.faults.errorAt = e.errorAt;
    }
    radio.faults.cutBlock = e.cutBlock;
    radio.faults.noLead = e.more.noLead;
    radio.faults.leaveOutBlock = e.more.leaveOutBlock;
    std::vector<uint8_t> before(ws.image, ws.image + imageSize);
    expectEnding(e.row, e.col, e.line1, e.line2);
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
    // On a failure the two rows are printed, to show what stood there in place of the message.
    EXPECT_TRUE(ending.message) << at(e.row, 0, 36) << "|" << at(e.row + 1, 0, 36);
    EXPECT_EQ(ending.beeps, 2);
    EXPECT_FALSE(console.contains("U P L O A D"));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ws.image));
    EXPECT_EQ(ws.currFile, "MINE.ZR5");
}

// Frame bytes count from the header at 0: 1 is the length, 2 the block number, 40 falls in the
// data and 131 is the checksum. An error gives a different message depending on which of these it
// hits. Ten bad checksums of one block and a block left out both end as an upload error.
INSTANTIATE_TEST_SUITE_P(
    Link, UploadEndings,
    ::testing::Values(
        UploadEnding{"TenBadBlocks", 10, -1, -1, 3, 10, " Upload Error", nullptr},
        UploadEnding{"ErrorOnLength", 0, 1, -1, 3, 10, "Communication Error", nullptr},
        UploadEnding{"ErrorOnBlockNumber", 0, 2, -1, 3, 10, "Communication Error", nullptr},
        UploadEnding{"ErrorOnData", 0, 40, -1, 3, 10, "     Timeout 2", "connected to ERR: 8H"},
        UploadEnding{"ErrorOnChecksum", 0, 131, -1, 3, 10, "     Timeout 4", nullptr},
        UploadEnding{"LeadCut", 0, -1, 20, 3, 6, "Check that lead is        ", "connected to COM1         "},
        UploadEnding{"NoLead", 0, -1, -1, 3, 6, "Check that lead is        ", "connected to COM1         ",
                     noLead()},
        UploadEnding{"BlockLeftOut", 0, -1, -1, 3, 10, " Upload Error", nullptr, leftOut(12)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, DeclinedOverwriteLeavesEverythingAsItWas) {
    radio.state = SimRadio::Waiting;
    // Edited data is what brings up the question before the image is replaced.
    ws.dataEdited = 1;
    std::vector<uint8_t> before(ws.image, ws.image + imageSize);
    // The parameter objects, as they would be written into an image.
    std::vector<uint8_t> objects(imageSize, 0), objectsAfter(imageSize, 0);
    // Comparing ws.image alone would miss parameters already taken over from the radio's image.
    // The objects are therefore written out before and after; both buffers start as zeros, so
    // bytes that format() does not write compare equal.
    ws.format(objects.data());
    bool asked = false;
    when([&] { return console.contains("Overwrite original data"); }, [&] {
        asked = true;
        console.keys("n");
    });
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::Declined);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ws.image));
    EXPECT_EQ(ws.dataEdited, 1);
    EXPECT_EQ(ws.currFile, "MINE.ZR5");
    EXPECT_FALSE(console.contains("Upload is completed"));
    EXPECT_FALSE(console.contains("U P L O A D"));
    ws.format(objectsAfter.data());
    EXPECT_TRUE(objects == objectsAfter);
}

TEST_F(Transfer, AcceptedOverwriteTakesTheRadiosImage) {
    radio.state = SimRadio::Waiting;
    ws.dataEdited = 1;
    // The stages stand in the order the user meets them: first the question, then the completion
    // message.
    when([&] { return console.contains("Overwrite original data"); }, [&] { console.keys("y"); });
    when([&] { return console.contains("Upload is completed"); }, [&] { press(platform::keys::Enter); });
    upload(ws, channelsScreen);
    EXPECT_EQ(std::memcmp(ws.image, radio.image, imageSize), 0);
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(Transfer, NoiseThatNeverStopsCanBeLeftWithEsc) {
    // A line that delivers nothing but errors must not hold the program.
    NoiseLine noise(console);
    useLine(&noise);
    // Esc can be queued directly because this test has no stages: the poll queued by SetUp finds
    // an empty list and ends, and the key comes next.
    console.key(Esc);
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
    EXPECT_FALSE(console.contains("U P L O A D"));
}

// -------------------------------------------------------------- download

TEST_F(Transfer, DownloadToAVhfRadioRewritesItsAuxiliaryBlock) {
    radio.state = SimRadio::Idle;
    bool endMark = false;
    when([&] { return cellAt(5, 21) == 0x02; }, [&] { endMark = shows(5, 24, "100%"); });
    download(ws);
    EXPECT_TRUE(endMark);
    EXPECT_EQ(radio.downloads, 1);
    EXPECT_EQ(std::memcmp(radio.image, ws.image, imageSize), 0);
    EXPECT_EQ(radio.auxReads, 1);
    EXPECT_EQ(radio.auxWrites, 1);
    // The table is expected from byte 5 of the auxiliary block on, so aux[6] below is its second
    // byte.
    EXPECT_TRUE(std::equal(core::auxTable, core::auxTable + 112, radio.aux + 5));
    EXPECT_EQ(radio.aux[6], 0x14);
    EXPECT_FALSE(console.contains("Switch radio OFF"));
    EXPECT_FALSE(console.contains("D O W N L O A D"));
    EXPECT_EQ(console.beeps(), 0);
}

TEST_F(Transfer, ManufacturerPrivilegeHeadsEveryBlockWith0x25) {
    radio.state = SimRadio::Idle;
    for (int p : {0, 1}) {
        ws.privilege = short(p);
        // The radio collects headers over several downloads, so the list is emptied to judge each
        // privilege by itself.
        radio.headers.clear();
        download(ws);
        // Checked first because all_of is also true for an empty list.
        ASSERT_EQ(radio.headers.size(), 57u);
        uint8_t want = p ? 0x25 : 0x21;
        EXPECT_TRUE(std::all_of(radio.headers.begin(), radio.headers.end(), [&](uint8_t h) { return h == want; }));
    }
}

TEST_F(Transfer, DownloadToAWaitingUhfRadioStartsDirectly) {
    // The band is set on both sides: here for the program and below for the simulated radio.
    ws.hardware.band = 1;
    radio.band = 1;
    radio.state = SimRadio::Waiting;
    download(ws);
    ASSERT_GE(line.sent.size(), 2u);
    // The radio is already waiting, so the header of the first block follows the opening byte
    // directly, with nothing in between.
    EXPECT_EQ(line.sent[0], 0x60);
    EXPECT_EQ(line.sent[1], 0x21);
    EXPECT_EQ(radio.downloads, 1);
    EXPECT_EQ(radio.auxReads, 0);
    // Blocks 0 to 56, each sent once and in rising order.
    std::vector<int> order(57);
    for (int k = 0; k < 57; ++k) order[size_t(k)] = k;
    EXPECT_EQ(radio.blockOrder, order);
    EXPECT_FALSE(console.contains("Switch radio OFF"));
    EXPECT_EQ(std::memcmp(radio.image, ws.image, imageSize), 0);
}

TEST_F(Transfer, DownloadToAUhfRadioSwitchedOnAtThePrompt) {
    ws.hardware.band = 1;
    radio.band = 1;
    radio.state = SimRadio::Idle;
    radio.autoPowerMs = 1500;
    bool prompt = false;
    when([&] { return shows(3, 6, "Switch radio OFF, then"); }, [&] { prompt = true; });
    download(ws);
    EXPECT_TRUE(prompt);
    EXPECT_EQ(radio.downloads, 1);
    EXPECT_EQ(std::memcmp(radio.image, ws.image, imageSize), 0);
    EXPECT_EQ(ws.dataEdited, 0);
}

TEST_F(Transfer, RejectedBlockIsSentAgainWithTheBarFromEmpty) {
    radio.state = SimRadio::Idle;
    radio.faults.nakBlock = 16;
    radio.faults.nakTimes = 2;
    // The bar as each frame of block 16 starts: two cells full the first
    // time, empty after each rejection.
    std::vector<std::string> bars;
    line.onPut = [&] {
        // Called for every byte sent. The last three bytes are compared with the start of block
        // 16's frame, so the bar is read once per attempt, before the block's data goes out.
        auto& s = line.sent;
        if (s.size() >= 3 && s[s.size() - 3] == 0x21 && s[s.size() - 2] == 0x82 && s.back() == 16) {
            std::string bar;
            // A cell that is neither full nor empty becomes '?', which cannot match the expected
            // bars.
            for (int c = 10; c < 18; ++c) bar += cellAt(5, c) == 0xB2 ? '#' : cellAt(5, c) == 0xB0 ? '.' : '?';
            bars.push_back(bar);
        }
    };
    download(ws);
    // Before block 16, 16 of 57 blocks are through, and 16 * 8 / 57 is 2 in whole numbers: two
    // full cells. Two rejections mean three attempts, hence three bars.
    EXPECT_EQ(bars, (std::vector<std::string>{"##......", "........", "........"}));
    EXPECT_EQ(radio.downloads, 1);
}

TEST_F(Transfer, DownloadEscAtThePromptReturnsSilently) {
    radio.state = SimRadio::Off;
    ws.hardware.band = 1;
    radio.band = 1;
    when([&] { return console.contains("Switch radio OFF"); }, [&] { press(Esc); });
    download(ws);
    EXPECT_TRUE(allDone());
    EXPECT_EQ(console.beeps(), 0);
    EXPECT_FALSE(console.contains("D O W N L O A D"));
}

TEST_F(Transfer, DownloadEscWhileWaitingForABlockAnswerReturnsSilently) {
    radio.state = SimRadio::Idle;
    radio.faults.silentBlock = 20;
    // The radio goes dead at block 20. Esc is pressed while the program still waits for the
    // answer, before the wait ends by itself with the message and beeps that the
    // RadioStopsAnswering case expects.
    when([&] { return radio.state == SimRadio::Dead; }, [&] { press(Esc); });
    download(ws);
    EXPECT_TRUE(allDone());
    EXPECT_EQ(console.beeps(), 0);
    EXPECT_FALSE(console.contains("D O W N L O A D"));
}

struct DownloadEnding {
    const char* name;
    // Block numbers at which the radio falls silent or the lead is cut; -1 for neither.
    int silentBlock, cutBlock;
    bool cutAtPrompt;
    // Further faults, mostly of the auxiliary block; the two block numbers above are written over
    // it.
    SimFaults aux;
    int row, col;
    const char* line1;
    const char* line2;
};

// Takes a pointer to a member, so one helper can switch on whichever flag a table row names.
SimFaults auxFault(bool SimFaults::*which) {
    SimFaults f;
    f.*which = true;
    return f;
}
SimFaults auxErrorAt(int i) {
    SimFaults f;
    f.auxErrorAt = i;
    return f;
}

class DownloadEndings : public Transfer, public ::testing::WithParamInterface<DownloadEnding> {};

TEST_P(DownloadEndings, EndWithTheirMessage) {
    const DownloadEnding& e = GetParam();
    radio.state = e.cutAtPrompt ? SimRadio::Off : SimRadio::Idle;
    // Replaces all faults at once, so it has to come before the two single assignments.
    radio.faults = e.aux;
    radio.faults.silentBlock = e.silentBlock;
    radio.faults.cutBlock = e.cutBlock;
    // Marked as edited, so that a failed download which cleared the mark would be noticed.
    int before = ws.dataEdited = 1;
    // Must be added before the ending: stages run in order, and the message appears only after the
    // lead is cut.
    if (e.cutAtPrompt) when([&] { return console.contains("Switch radio OFF"); }, [&] { radio.cut = true; });
    expectEnding(e.row, e.col, e.line1, e.line2);
    download(ws);
    EXPECT_TRUE(ending.message) << at(e.row, 0, 38) << "|" << at(e.row + 1, 0, 38);
    EXPECT_EQ(ending.beeps, 2);
    EXPECT_FALSE(console.contains("D O W N L O A D"));
    EXPECT_EQ(ws.dataEdited, before);
}

// The auxiliary cases run with the band left as it is, where the download goes on to read and
// rewrite that block after the image. Its errors hit the length at byte 1, the data at 40 and the
// checksum at 130.
INSTANTIATE_TEST_SUITE_P(
    Link, DownloadEndings,
    ::testing::Values(
        DownloadEnding{"RadioStopsAnswering", 20, -1, false, {}, 3, 5, " No response from radio ", nullptr},
        DownloadEnding{"LeadCutMidTransfer", -1, 20, false, {}, 3, 6, "Check that lead is        ",
                       "connected to COM1         "},
        DownloadEnding{"NoLead", -1, -1, false, noLead(), 3, 6, "Check that lead is        ",
                       "connected to COM1         "},
        DownloadEnding{"LeadCutAtThePrompt", -1, -1, true, {}, 3, 6, "Check that lead is        ",
                       "connected to COM1         "},
        DownloadEnding{"AuxiliaryNeverSent", -1, -1, false, auxFault(&SimFaults::ignoreAuxRead), 3, 5,
                       "   Communication Error  ", nullptr},
        DownloadEnding{"AuxiliaryLengthError", -1, -1, false, auxErrorAt(1), 3, 5, "   Communication Error  ",
                       nullptr},
        DownloadEnding{"AuxiliaryDataError", -1, -1, false, auxErrorAt(40), 3, 10, "     Timeout 2",
                       "connected to ERR: 8H"},
        DownloadEnding{"AuxiliaryChecksumError", -1, -1, false, auxErrorAt(130), 3, 10, "     Timeout 4", nullptr},
        DownloadEnding{"AuxiliaryRewriteUnanswered", -1, -1, false, auxFault(&SimFaults::ignoreAuxWrite), 3, 5,
                       " No response from radio ", nullptr},
        DownloadEnding{"RestartUnanswered", -1, -1, false, auxFault(&SimFaults::ignoreRestart), 3, 5,
                       "   Communication Error  ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A lead to nothing: the box says to check it, and never asks for the
// radio to be switched on.
TEST_F(Transfer, ALeadToNothingIsToldWithoutThePowerOnPrompt) {
    // Set once for both passes, upload first and then download.
    radio.faults.noLead = true;
    for (bool down : {false, true}) {
        stages.clear();
        stage = 0;
        bool prompted = false, told = false;
        when([&] {
            // Noted on every poll and kept, so a prompt that shows only briefly before the message
            // is caught too.
            prompted = prompted || console.contains("Switch radio OFF");
            return shows(3, 6, "Check that lead is") && shows(4, 6, "connected to COM1");
        }, [&] {
            told = true;
            press(platform::keys::Enter);
        });
        // The poll queued by SetUp ends with the stages of the first pass, so the second pass
        // needs a new one.
        console.then([this] { poll(); });
        if (down) download(ws);
        else EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
        SCOPED_TRACE(down);
        EXPECT_TRUE(told);
        EXPECT_FALSE(prompted);
        EXPECT_FALSE(console.contains(down ? "D O W N L O A D" : "U P L O A D"));
    }
}

// The screens set no limits: a block refused again and again is sent
// until the radio takes it, and the power-on prompt waits for the user.
TEST_F(Transfer, TheScreensWaitAsLongAsTheUserDoes) {
    radio.state = SimRadio::Idle;
    radio.faults.nakBlock = 16;
    // Thirty refusals in a row; a limit on attempts below that would end the download with a
    // message.
    radio.faults.nakTimes = 30;
    download(ws);
    EXPECT_EQ(radio.downloads, 1);
    EXPECT_EQ(std::memcmp(radio.image, ws.image, imageSize), 0);
    EXPECT_EQ(console.beeps(), 0);

    // A second radio that stays off, on a line of its own but on the same console, so virtual time
    // simply goes on.
    SimRadio off;
    off.state = SimRadio::Off;
    SimLine offLine(off, console);
    useLine(&offLine);
    stages.clear();
    stage = 0;
    uint64_t shown = 0;
    bool stillThere = false;
    when([&] { return console.contains("Switch radio OFF"); }, [&] { shown = console.monoMs(); });
    // Five minutes are 300000 ms, well below the hour at which poll() gives up. shown is already
    // set here, since this stage is not looked at before the first has acted.
    when([&] { return console.monoMs() >= shown + 5 * 60 * 1000; }, [&] {
        stillThere = shows(3, 6, "Switch radio OFF, then") && shows(4, 6, "back ON to start uploading");
        press(Esc);
    });
    console.then([this] { poll(); });
    EXPECT_EQ(upload(ws, channelsScreen), UploadResult::NotRead);
    EXPECT_TRUE(allDone());
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(console.beeps(), 0);
}

// The radio's image with another Sub CPU setting makes the shell build
// its menus anew; with the same one it does not.
TEST_F(Transfer, AnImageWithAnotherSubCpuAsksForNewMenus) {
    radio.state = SimRadio::Waiting;
    for (bool same : {true, false}) {
        // Loads the parameters from the radio's own image, so the upload brings the same Sub CPU
        // setting. Flipping its lowest bit in the second pass makes the two differ.
        ws.extract(radio.image);
        if (!same) ws.option.subCpu = uint8_t(ws.option.subCpu ^ 1);
        // Cleared in each pass, so the value checked below comes from this upload alone.
        ws.cpuChange = 0;
        radio.state = SimRadio::Waiting;
        stages.clear();
        stage = 0;
        when([&] { return console.contains("Upload is completed"); }, [&] { press(platform::keys::Enter); });
        console.then([this] { poll(); });
        EXPECT_EQ(upload(ws, channelsScreen), UploadResult::Taken);
        EXPECT_EQ(ws.cpuChange, same ? 0 : 1) << same;
        EXPECT_EQ(std::memcmp(ws.image, radio.image, imageSize), 0);
    }
}

} // namespace
