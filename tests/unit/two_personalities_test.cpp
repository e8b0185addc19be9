// Two personalities worked on at once, each in its own thread: core holds
// no radio's state, so formatting, extracting, the report and a whole
// transfer against the simulated radio give in each thread what they give
// alone, and the two never see each other's values. test.sh also runs this
// under ThreadSanitizer (the tsan label).
#include "core/report.h"
#include "core/transfer.h"
#include "core/workspace.h"
#include "testkit/headless.h"
#include "testkit/simradio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TextSink : ReportSink {
    std::string text;
    void puts(const char* t) override { text += t; }
};

// Watches a transfer without a user: nobody cancels.
struct Unattended : core::TransferObserver {
    bool cancelRequested() override { return false; }
};

std::string reportOf(const Personality& p, const std::string& file) {
    TextSink s;
    writeReport(s, p, file);
    return s.text;
}

// A personality for one radio: its band, Sub CPU and group sizes are the
// settings other values depend on, so the two below differ in each.
Workspace made(int band, uint8_t subCpu, std::initializer_list<int> groups, const char* file) {
    Workspace w;
    w.currFile = file;
    w.hardware.band = uint8_t(band);
    w.setBandDefaults(band);
    w.channels.zeroFreqs(band);
    w.option.subCpu = subCpu;
    int g = 0, total = 0;
    for (int size : groups) {
        w.channels.groupSize[g++] = uint8_t(size);
        total += size;
    }
    while (g < maxGroups) w.channels.groupSize[g++] = 0;
    w.channels.totalChans = uint16_t(total);
    double base = band == bandUhf ? 450.0 : 150.0;
    for (int n = 1; n <= total; ++n) {
        Channel& c = w.channels.channel[n - 1];
        c.status = statusEnabled;
        c.rxFreq = c.txFreq = base + n * 0.025;
        c.subAudio = uint8_t(n % 3);
        c.decTone = uint8_t(n * 7 % 38);
        c.encTone = uint8_t(n * 3 % 38);
    }
    w.formatImage();
    w.extractImage();   // what a file of it would give
    return w;
}

struct Outcome {
    std::vector<unsigned char> formatted;   // the image the blocks write
    std::vector<unsigned char> extracted;   // the same image read back and written again
    std::string report, reportBack;         // before and after the round trip through the radio
    core::TransferEnd down = core::TransferEnd::Done, up = core::TransferEnd::Done;
    std::vector<unsigned char> radioImage;  // what the radio holds after the download
};

// Everything one thread does with its personality, `rounds` times over.
Outcome work(Workspace w, int rounds) {
    Outcome o;
    for (int i = 0; i < rounds; ++i) {
        w.formatImage();
        o.formatted.assign(w.image, w.image + imageSize);
        Personality back;
        back.extract(w.image);
        back.formatImage();
        o.extracted.assign(back.image, back.image + imageSize);
        o.report = reportOf(w, w.currFile);
    }
    // A download into the simulated radio and an upload back from it, on a
    // console of this thread's own (not installed as the backend).
    platform::HeadlessConsole console(true, false);
    SimRadio radio;
    radio.band = w.hardware.band == bandUhf ? 1 : 0;
    radio.autoPowerMs = 2000;
    SimLine line(radio, console);
    SimClock clock(console);
    Unattended quiet;
    core::Link link(line, clock, quiet);
    o.down = core::download(link, w.image, false, radio.band ? core::Band::UHF : core::Band::VHF);
    o.radioImage.assign(radio.image, radio.image + SimRadio::ImageSize);
    radio.state = SimRadio::Waiting;
    Workspace got;
    o.up = core::upload(link, got.image);
    got.extractImage();
    o.reportBack = reportOf(got, w.currFile);
    return o;
}

void expectSame(const Outcome& a, const Outcome& b, const char* what) {
    EXPECT_EQ(a.formatted, b.formatted) << what;
    EXPECT_EQ(a.extracted, b.extracted) << what;
    EXPECT_EQ(a.report, b.report) << what;
    EXPECT_EQ(a.reportBack, b.reportBack) << what;
    EXPECT_EQ(a.down, b.down) << what;
    EXPECT_EQ(a.up, b.up) << what;
    EXPECT_EQ(a.radioImage, b.radioImage) << what;
}

TEST(TwoPersonalities, InTwoThreadsGiveWhatEachGivesAlone) {
    const Workspace vhf = made(bandVhf, cpuTwoTone, {20, 5, 12}, "TWOTONE.ZR5");
    const Workspace uhf = made(bandUhf, cpuNone, {3, 40}, "DTMF.ZR5");

    const Outcome aloneV = work(vhf, 1), aloneU = work(uhf, 1);
    // Each alone: the image reads back as written, the radio got it, and
    // the report is the same after the round trip through the radio.
    for (const Outcome* o : {&aloneV, &aloneU}) {
        EXPECT_EQ(o->extracted, o->formatted);
        EXPECT_EQ(o->down, core::TransferEnd::Done);
        EXPECT_EQ(o->up, core::TransferEnd::Done);
        EXPECT_EQ(o->reportBack, o->report);
    }
    EXPECT_NE(aloneV.formatted, aloneU.formatted);
    EXPECT_NE(aloneV.report, aloneU.report);

    Outcome inV, inU;
    std::thread a([&] { inV = work(vhf, 20); });
    std::thread b([&] { inU = work(uhf, 20); });
    a.join();
    b.join();
    expectSame(inV, aloneV, "VHF two-tone personality");
    expectSame(inU, aloneU, "UHF DTMF personality");
}

} // namespace
