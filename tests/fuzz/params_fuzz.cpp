// Parameter blocks over arbitrary images: extract, every display lookup,
// format. A second round trip must give the same bytes and objects.
#include "app/globals.h"
#include "params/emergen.h"
#include "params/front.h"
#include "core/keyfunc.h"
#include "params/misc.h"
#include "params/misc1.h"
#include "params/mkt.h"
#include "params/option.h"
#include "params/scan.h"
#include "core/personality.h"
#include "signal/signal.h"
#include "signal/tone.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::size_t sink;
void use(const char* s) { sink = sink + std::strlen(s); }

// Everything a screen or the report looks up for the current values.
void showAll() {
    use(dwText(scan.dwTimer));
    use(scan1Tab[scan.resume1]);
    use(scan2Tab[scan.resume2]);
    use(revertCh[scan.revert]);
    for (uint8_t k : front.keyCode) use(keyFnText(k));
    for (uint8_t t : front.toggleFn) use(toggleText(t));
    use(keyHoldStr[front.keyHold]);
    use(rotswStr[front.rotary]);
    use(pwrOnText(misc.powerOnCond));
    use(lampModeStr[misc.lampMode]);
    use(encTypeStr[misc.encType]);
    use(totPen[misc.penaltyTimer]);
    use(totRel[misc.releaseTimer]);
    use(apoTab[misc.apoTime]);
    use(rxSaveTab[misc.rxSave]);
    use(micGainStr[misc.micGain]);
    use(misc.powerOnTag);
    use(mkt.serialNo);
    use(mkt.swVersion);
    use(cpuText(option.subCpu));
    use(emergKeyHoldStr[emergen.emergKeyHold]);
    use(aniDelayStr[signalling.aniDelay]);
    use(aniSpeedStr[signalling.aniSpeed]);
    use(dtmfCallStr[signalling.callTimes]);
    use(groupCallText(signalling.groupCall));
    bool user = signalling.toneFormat != 0;
    char buf[16];
    for (const auto& p : signalling.pageCode) {
        use(toneGroupText(p[0], user));
        toneText(buf, sizeof buf, p[0], p[1], user);
        toneText(buf, sizeof buf, p[0], p[2], user);
    }
}

// One read of the image into the objects and one write back.
void roundTrip(unsigned char* img) {
    personality().extract(img);
    showAll();
    personality().format(img);
}

struct Objects {
    ScanParams scan = ::scan;
    FrontParams front = ::front;
    MiscParams misc = ::misc;
    MarketingParams mkt = ::mkt;
    OptionParams option = ::option;
    EmergenParams emergen = ::emergen;
    SignalParams signalling = ::signalling;
    bool operator==(const Objects&) const = default;
};

} // namespace

// The first write brings a damaged image into the form this program writes
// (a tag that a bad code ended early gets its space, for one); from then on
// reading and writing change nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static unsigned char img[imageSize], again[imageSize];
    std::memset(img, 0, imageSize);
    std::memcpy(img, data, size < imageSize ? size : imageSize);

    signalling = SignalParams(); // the two-tone form carries over between reads
    roundTrip(img);
    std::memcpy(again, img, imageSize);
    roundTrip(again);
    if (std::memcmp(img, again, imageSize) != 0) std::abort();
    Objects second;
    roundTrip(again);
    if (!(Objects() == second)) std::abort();
    cpuChange = 0;
    return 0;
}
