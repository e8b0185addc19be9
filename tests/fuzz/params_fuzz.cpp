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
#include "core/workspace.h"
#include "signal/signal.h"
#include "signal/tone.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::size_t sink;
void use(const char* s) { sink = sink + std::strlen(s); }

// Everything a screen or the report looks up for the current values.
void showAll(const Personality& ws) {
    use(dwText(ws.scan.dwTimer));
    use(scan1Tab[ws.scan.resume1]);
    use(scan2Tab[ws.scan.resume2]);
    use(revertCh[ws.scan.revert]);
    for (uint8_t k : ws.front.keyCode) use(keyFnText(k));
    for (uint8_t t : ws.front.toggleFn) use(toggleText(t));
    use(keyHoldStr[ws.front.keyHold]);
    use(rotswStr[ws.front.rotary]);
    use(pwrOnText(ws.misc.powerOnCond));
    use(lampModeStr[ws.misc.lampMode]);
    use(encTypeStr[ws.misc.encType]);
    use(totPen[ws.misc.penaltyTimer]);
    use(totRel[ws.misc.releaseTimer]);
    use(apoTab[ws.misc.apoTime]);
    use(rxSaveTab[ws.misc.rxSave]);
    use(micGainStr[ws.misc.micGain]);
    use(ws.misc.powerOnTag);
    use(ws.mkt.serialNo);
    use(ws.mkt.swVersion);
    use(cpuText(ws.option.subCpu));
    use(emergKeyHoldStr[ws.emergen.emergKeyHold]);
    use(aniDelayStr[ws.signalling.aniDelay]);
    use(aniSpeedStr[ws.signalling.aniSpeed]);
    use(dtmfCallStr[ws.signalling.callTimes]);
    use(groupCallText(ws.signalling.groupCall));
    bool user = ws.signalling.toneFormat != 0;
    char buf[16];
    for (const auto& p : ws.signalling.pageCode) {
        use(toneGroupText(p[0], user));
        toneText(buf, sizeof buf, p[0], p[1], user);
        toneText(buf, sizeof buf, p[0], p[2], user);
    }
}

// One read of the image into the objects and one write back.
void roundTrip(Personality& ws, unsigned char* img) {
    ws.extract(img);
    showAll(ws);
    ws.format(img);
}

struct Objects {
    explicit Objects(const Personality& p)
        : scan(p.scan), front(p.front), misc(p.misc), mkt(p.mkt), option(p.option), emergen(p.emergen),
          signalling(p.signalling) {}
    ScanParams scan;
    FrontParams front;
    MiscParams misc;
    MarketingParams mkt;
    OptionParams option;
    EmergenParams emergen;
    SignalParams signalling;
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

    Workspace ws;
    roundTrip(ws, img);
    std::memcpy(again, img, imageSize);
    roundTrip(ws, again);
    if (std::memcmp(img, again, imageSize) != 0) std::abort();
    Objects second(ws);
    roundTrip(ws, again);
    if (!(Objects(ws) == second)) std::abort();
    return 0;
}
