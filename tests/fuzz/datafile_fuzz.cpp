// Any file given to the program as a data file: read, taken into the
// parameter objects, written back into the image, and the result read
// and written once more.
#include "channels/channel.h"
#include "fuzz_support.h"
#include "radio/files.h"
#include "tui/eq.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Scratch here;
    Workspace ws;
    ChannelsScreen channelsScreen(ws);
    platform::HeadlessConsole& con = fuzz::console();
    fuzz::writeFile("fuzz.zr5", data, size);
    bool tooShort = size < imageSize;
    if (tooShort) con.key(platform::keys::Esc); // dismisses "Problem reading from file"
    bool ok = discRead(ws, "fuzz.zr5") == DataFileResult::Read;
    zEQ.flush(ALL_EVENTS);
    fuzz::require(ok == !tooShort);
    if (!ok) return 0;

    ws.extract(ws.image);
    fuzz::require(ws.channels.totalChans >= 1 && ws.channels.totalChans <= maxChans);
    unsigned sum = 0;
    for (int g = 0; g < maxGroups; ++g) sum += ws.channels.groupSize[g];
    fuzz::require(sum == ws.channels.totalChans);
    for (int n = 0; n < maxChans; ++n) {
        const Channel& c = ws.channels.channel[n];
        fuzz::require(c.subAudio <= subDcs);
        fuzz::require((c.encTone & 0x7F) < toneCount(c.subAudio));
        fuzz::require((c.decTone & 0x7F) < toneCount(c.subAudio));
        fuzz::require(c.code() <= 10);
        fuzz::require(std::strlen(c.tag) <= 8);
    }
    channelsScreen.initGroup();
    fuzz::require(channelsScreen.firstChan >= 1 && channelsScreen.lastChan <= maxChans);

    ws.format(ws.image);
    // The image is now one this program wrote: reading and writing it again
    // must not touch memory it does not own.
    ws.extract(ws.image);
    ws.format(ws.image);
    return 0;
}
