// Any bytes from the radio, during an upload or a download. The first
// input byte picks the command (bit 0: download), the band (bit 1) and the
// privilege (bit 2); the rest is what the radio sends, where 0xFD stands for
// a quiet line until the PC gives up, 0xFE X for X with a framing error.
// When the input runs out the lead is pulled. Every command must end,
// without touching the image it was not allowed to change.
#include "app/globals.h"
#include "fuzz_support.h"
#include "params/hardware.h"
#include "radio/link.h"
#include "channels/channel.h"
#include "testkit/simradio.h"
#include "tui/eq.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace {

class FuzzLine : public core::LinkLine {
public:
    FuzzLine(const uint8_t* d, std::size_t n, platform::HeadlessConsole& c) : data(d), size(n), console(c) {}
    bool put(uint8_t b) override {
        if (lost()) return false;
        echo.push_back(b);
        return true;
    }
    core::LineRead get(uint8_t* b, unsigned* err, int ms) override {
        *b = 0;
        *err = 0;
        console.advance(1);
        if (!echo.empty()) {
            *b = echo.front();
            echo.pop_front();
            return core::LineRead::Byte;
        }
        if (lost()) {
            *err = core::ErrTimeOut;
            return core::LineRead::Error;
        }
        uint8_t v = data[pos++];
        if (v == 0xFD) {
            console.advance(ms);
            return core::LineRead::TimeOut;
        }
        if (v == 0xFE && pos < size) {
            *b = data[pos++];
            *err = core::ErrFraming;
            return core::LineRead::Error;
        }
        *b = v;
        return core::LineRead::Byte;
    }
    bool lost() const override { return pos >= size; }

private:
    const uint8_t* data;
    std::size_t size, pos = 0;
    platform::HeadlessConsole& console;
    std::deque<uint8_t> echo;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    platform::HeadlessConsole console;
    // A user who answers every wait with "n" (which declines an overwrite).
    std::function<void()> answer = [&] {
        console.keys("n");
        console.then(answer);
    };
    console.then(answer);
    FuzzLine line(data + 1, size - 1, console);
    SimClock clock(console);
    useLine(&line);
    useClock(&clock);
    Workspace ws;
    ChannelsScreen channelsScreen(ws);
    ws.privilege = short((data[0] >> 2) & 1);
    ws.hardware.band = uint8_t((data[0] >> 1) & 1);

    if (data[0] & 1) {
        ws.dataEdited = 0;
        ws.format(ws.image);
        std::vector<uint8_t> before(ws.image, ws.image + imageSize);
        download(ws);
        fuzz::require(std::memcmp(before.data(), ws.image, imageSize) == 0);
        fuzz::require(ws.dataEdited == 0);
    } else {
        // Unsaved edits, and the overwrite declined: nothing may change.
        ws.dataEdited = 1;
        std::vector<uint8_t> before(ws.image, ws.image + imageSize);
        UploadResult r = upload(ws, channelsScreen);
        fuzz::require(r != UploadResult::Taken);
        fuzz::require(std::memcmp(before.data(), ws.image, imageSize) == 0);
        fuzz::require(ws.dataEdited == 1);
    }
    useLine(nullptr);
    useClock(nullptr);
    zEQ.flush(ALL_EVENTS);

    // The protocol alone, with nobody watching: it ends by itself, and an
    // upload changes the image only when it is done.
    FuzzLine again(data + 1, size - 1, console);
    core::NullObserver nobody;
    core::Link link(again, clock, nobody);
    if (data[0] & 1) {
        core::download(link, ws.image, ws.privilege == 1, ws.hardware.band ? core::Band::UHF : core::Band::VHF);
    } else {
        static unsigned char image[imageSize];
        std::memset(image, 0x5A, imageSize);
        if (core::upload(link, image) != core::TransferEnd::Done)
            fuzz::require(std::all_of(image, image + imageSize, [](unsigned char c) { return c == 0x5A; }));
    }
    return 0;
}
