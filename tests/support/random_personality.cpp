/*
 * Builds a personality whose settings are random but acceptable to the screens. Blocks are filled
 * in order of dependence: hardware and options first, then groups and channels, then the blocks
 * whose choices depend on them. The result is formatted into an image of random bytes and read
 * into a second object, which is what the caller gets. All draws come from the caller's generator,
 * so the same generator state gives the same personality.
 */
#include "support/random_personality.h"

#include "core/channel.h"
#include "core/keyfunc.h"
#include "core/option.h"
#include "core/signal.h"
#include "core/tone.h"
#include "ctl/channel_entry.h"
#include "ctl/toml_form.h"

#include <cstring>

namespace {

// Holds the caller's generator by reference, so each draw advances it. The argument n must not be
// 0, since it is a divisor.
struct Dice {
    std::mt19937& rng;
    unsigned operator()(unsigned n) { return unsigned(rng() % n); } // 0..n-1
    bool coin() { return rng() & 1; }
};

// One character of the radio's tag alphabet.
char tagChar(Dice& d) {
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ()+-=*/[\\]:_";
    return alphabet[d(sizeof alphabet - 1)];
}

void randomTag(Dice& d, char* tag) {
    for (int i = 0; i < tagLen; ++i) tag[i] = tagChar(d);
    tag[tagLen] = 0;
}

// Draws 0 to codeLen digits and leaves the rest as dashes, so a draw of 3 gives three digits
// followed by dashes, and 0 gives dashes only.
void randomCode(Dice& d, char* code) {
    static const char digits[] = "0123456789ABCD*#";
    unsigned n = d(codeLen + 1);
    std::memset(code, '-', codeLen);
    for (unsigned i = 0; i < n; ++i) code[i] = digits[d(16)];
    code[codeLen] = 0;
}

// A frequency on the steps of the band, outside the forbidden window.
double randomFreq(Dice& d, const Hardware& hw) {
    // Works in whole units of 1/100000 MHz, so 150.0 becomes 15000000 and adding steps causes no
    // rounding drift. Draws are repeated until freqFault finds nothing wrong.
    const int b = hw.band == bandUhf;
    for (;;) {
        int32_t step = d.coin() ? chanSpace1[hw.stepSet & 3] : chanSpace2[hw.stepSet & 3];
        int32_t lo = int32_t(freqLO[b] * 100000.0 + 0.5), hi = int32_t(freqHI[b] * 100000.0 + 0.5);
        int32_t v = lo + int32_t(d(unsigned((hi - lo) / step + 1))) * step;
        double f = v / 100000.0;
        if (ctl::freqFault(hw, f).empty()) return f;
    }
}

void randomKeys(Dice& d, FrontParams& f) {
    // Functions that every key may hold; the group and ACC functions have
    // rules of their own and stay off.
    static const uint8_t safe[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 18};
    static const uint8_t safeToggles[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13};
    // Indexed by function number and shared by both loops, so a toggle cannot take a function that
    // a key already holds. Code 0 is exempt and may repeat, which also ensures that the redraw
    // loops can end.
    bool used[fnCount + 1] = {};
    for (uint8_t& k : f.keyCode) {
        uint8_t c;
        do c = safe[d(sizeof safe)];
        while (c && used[c]);
        used[c] = c != 0;
        k = c;
    }
    for (uint8_t& t : f.toggleFn) {
        uint8_t v;
        // A toggle value is not itself a function number: value v stands for function toggArray[v
        // - 1] + 1, and that is what is marked as used.
        do v = safeToggles[d(sizeof safeToggles)];
        while (v && used[toggArray[v - 1] + 1]);
        if (v) used[toggArray[v - 1] + 1] = true;
        t = v;
    }
    f.markUsed();
}

} // namespace

std::unique_ptr<Personality> randomValidPersonality(std::mt19937& rng) {
    Dice d{rng};
    auto p = std::make_unique<Personality>();
    // Random bytes go in first, so bits that formatImage does not write stay random in the result.
    for (auto& b : p->image) b = (unsigned char)rng();

    Hardware& hw = p->hardware;
    hw.band = uint8_t(d(2));
    p->setBandDefaults(hw.band);
    hw.stepSet = uint8_t(hw.band == bandVhf ? d(3) : 0);
    hw.injection = uint8_t(d(2));
    hw.refFreq = (1 + d(1023)) * 0.04;
    // The first IF tells the band (below 23.04 MHz VHF); on a 25 kHz grid,
    // as the radio's own, the receive words hold every channel step.
    hw.firstIf = hw.band == bandVhf ? (1 + d(921)) * 0.025 : (922 + d(3074)) * 0.025;
    hw.sqDelay = uint8_t(d(32));
    hw.sqRelease = uint8_t(d(64));
    hw.noiseAttack = uint8_t(d(16));
    hw.noiseHysteresis = uint8_t(d(16));
    hw.dcsData = uint8_t((d.coin() ? 0x10 : 0) | (d.coin() ? 0x01 : 0));
    hw.scanPllB = uint8_t(d(256));

    // Drawn before the channels because subCpu, encryptionDevice and dtmfReceiver limit choices in
    // the channel, signalling and misc blocks below.
    OptionParams& o = p->option;
    static const uint8_t cpus[] = {cpuNone, cpuTwoTone, cpuSubsig, cpuTrunk};
    o.subCpu = cpus[d(4)];
    o.lcdDisplay = uint8_t(d(2)), o.lightingOff = uint8_t(d(2)), o.beepOff = uint8_t(d(2));
    o.scanList = uint8_t(d(2)), o.keyLockEnable = uint8_t(d(2)), o.sqThreshold = uint8_t(d(13));
    o.encryptionDevice = uint8_t(d(2)), o.dtmfReceiver = uint8_t(d(2));
    o.dtmf16Keypad = o.subCpu == cpuNone ? uint8_t(d(2)) : 1;

    Channels& t = p->channels;
    // The loop below stops once no channels are left, so the sizes of the groups it does not reach
    // must already be 0.
    std::memset(t.groupSize, 0, sizeof t.groupSize);
    unsigned left = maxChans, total = 0;
    for (int g = 0; g < maxGroups && left; ++g) {
        // The first group gets 1 to 40 channels and later ones 0 to 40, capped by what is left:
        // with 5 left, d(6) gives 0 to 5. The first group's minimum keeps total above 0 for the
        // home channel draw.
        unsigned s = g == 0 ? 1 + d(left < 40 ? left : 40) : d(left < 40 ? left + 1 : 41);
        t.groupSize[g] = uint8_t(s);
        left -= s, total += s;
    }
    t.totalChans = uint16_t(total);
    t.chansLeft = int16_t(maxChans - total);
    for (int g = 0; g < maxGroups; ++g) {
        randomTag(d, t.groupTag[g]);
        t.groupFlags[g] = t.groupSize[g] ? uint8_t((d.coin() ? groupScan : 0) | (o.subCpu == cpuTrunk && d.coin() ? groupVts : 0)) : 0;
        t.groupAux[g] = uint8_t(d(256));
        int first = t.groupStart(g);
        // Stays inside the group: with first 11 and size 3 the draw gives 11 to 13. An empty group
        // gets 0.
        t.groupPriority[g] = t.groupSize[g] && d.coin() ? uint16_t(first + int(d(t.groupSize[g]))) : 0;
    }
    for (int n = 1; n <= maxChans; ++n) {
        Channel& c = t.channel[n - 1];
        randomTag(d, c.tag);
        c.modeBits = uint8_t(d(256));
        if ((c.modeBits & 0x03) == 3) c.modeBits &= ~0x01; // L3, L2, L1 only
        c.optionBits = uint8_t(d(256) & ~0x10);
        if ((c.optionBits & 0x03) == 3) c.optionBits &= ~0x01;
        c.subAudio = uint8_t(d(3));
        c.encTone = uint8_t((d.coin() ? 0x80 : 0) | d(unsigned(toneCount(c.subAudio))));
        c.decTone = uint8_t((d.coin() ? 0x80 : 0) | d(unsigned(toneCount(c.subAudio))));
        // A DCS channel must not have both codes 0, so the encoder gets 1.
        if (c.subAudio == subDcs && !((c.encTone | c.decTone) & 0x7F)) c.encTone |= 1;
        c.signalBits = uint8_t(d.coin() ? 0x80 : 0);
        if (o.subCpu == cpuSubsig && d.coin()) c.signalBits |= uint8_t(0x10 | (1 + d(10)));
        // Bits 0x40 and 0x20 must agree with the tones just drawn: each is set only when its
        // tone's low seven bits are not 0.
        if (c.subAudio != subNone) {
            if (c.encTone & 0x7F) c.signalBits |= 0x40;
            if (c.decTone & 0x7F) c.signalBits |= 0x20;
        }
        c.status = uint8_t((n == 1 || d.coin() ? statusEnabled : 0) | (d(4) << statusScanShift));
        ctl::enterRxFreq(hw, t, c, randomFreq(d, hw));
        ctl::enterTxFreq(hw, t, c, randomFreq(d, hw));
        // The bits no screen shows: anything at all.
        c.stepBits = uint8_t((c.stepBits & 0xF0) | d(16));
        if (d.coin()) c.optionBits = uint8_t((c.optionBits & 0x1F) | (d(8) << 5));
        c.rxFine = uint8_t(d(256)), c.txFine = uint8_t(d(256));
        for (auto& b : c.tuning) b = uint8_t(d(256));
        c.dcsTuning = uint8_t(d(256));
    }

    ScanParams& s = p->scan;
    s.dwTimer = uint8_t(d(11)), s.resume1 = uint8_t(d(16)), s.resume2 = uint8_t(d(16));
    s.talkBack = uint8_t(d(2)), s.revert = uint8_t(d(4)), s.scanEdit = uint8_t(d(2));
    s.scanBeep = uint8_t(d(2)), s.priBeep = uint8_t(d(2)), s.homeScan = uint8_t(d(2));
    // Needs the finished group table, as the number is drawn from the channels in use, 1 to total.
    s.setHomeChannel(t, int(1 + d(total)));

    SignalParams& g = p->signalling;
    g.aniType = o.encryptionDevice == 0 ? 0 : uint8_t(d(2));
    g.aniTx = uint8_t(d(2)), g.aniDelay = uint8_t(d(4)), g.aniSpeed = uint8_t(d(4));
    g.dtmfMonitor = uint8_t(d(2)), g.dtmfSpeed = uint8_t(d(2)), g.answerBack = uint8_t(d(2));
    g.callTimes = uint8_t(d(4)), g.dtmfKeypad = uint8_t(d(2)), g.autoReset = uint8_t(d(2));
    g.groupCall = uint8_t(d(3)), g.pauseTime = uint8_t(d(8));
    g.pauseCode[0] = d.coin() ? '-' : "0123456789ABCD*#"[d(16)];
    randomCode(d, g.aniCode);
    randomCode(d, g.emergencyCode);
    for (auto& c : g.dtmfCode) randomCode(d, c);
    // Settled before the page codes, whose three bytes take a different form for each format.
    g.toneFormat = twoToneMode(o) ? uint8_t(d(2)) : 0;
    for (int i = 0; i < pageSlots; ++i) {
        unsigned char* c = g.pageCode[i];
        if (!twoToneMode(o)) {
            // Four bytes, so the terminator is copied too.
            if (d.coin()) std::memcpy(c, "---", 4);
            else {
                for (int k = 0; k < 3; ++k) c[k] = (unsigned char)"0123456789ABCD*#"[d(16)];
                c[3] = 0;
                g.pageDecode[i] = uint8_t(d(2));
            }
        } else if (d(4) == 0) {
            // One slot in four is left empty, marked by a 0 in the first byte.
            c[0] = 0;
        } else if (g.toneFormat == 1) {
            c[0] = toneGroupUser, c[1] = uint8_t(d(256)), c[2] = uint8_t(d(256));
        } else {
            unsigned grp = 1 + d(toneGroups - 2); // REACH GRP E reads back as numbers past the groups
            c[0] = uint8_t(grp), c[1] = uint8_t(d(toneTab[grp - 1].count)), c[2] = uint8_t(d(toneTab[grp - 1].count));
        }
    }

    FrontParams& f = p->front;
    f.setModeOff = uint8_t(d(2)), f.rotary = uint8_t(d(2)), f.pttLock = uint8_t(d(2));
    f.dialLock = uint8_t(d(2)), f.keyLock = uint8_t(d(2)), f.keyHold = uint8_t(d(4));
    randomKeys(d, f);

    EmergenParams& e = p->emergen;
    e.emergChannel = uint8_t(d(2)), e.afMute = uint8_t(d(2)), e.emergLcd = uint8_t(d(2));
    e.emergLed = uint8_t(d(2)), e.emergTime = uint8_t(d(16)), e.emergRxTime = uint8_t(d(16));
    e.emergTxTime = uint8_t(d(16)), e.emergKeyHold = uint8_t(d(4)), e.emergMic = uint8_t(d(2));

    MiscParams& m = p->misc;
    randomTag(d, m.powerOnTag);
    // Gives -99.9 to 99.9 in tenths. The cast to int comes before the subtraction, which would
    // otherwise wrap in unsigned arithmetic.
    m.defaultSplit = double(int(d(1999)) - 999) / 10.0;
    m.dcsComplementOn = uint8_t(d(2)), m.powerOnCond = uint8_t(d(4)), m.pttDelay = uint8_t(d(2));
    m.bell = uint8_t(d(2)), m.lampMode = uint8_t(d(2)), m.monitorMode = uint8_t(d(2));
    m.noiseCancelMic = uint8_t(d(2)), m.tailElim = uint8_t(d(2)), m.radioClone = uint8_t(d(2));
    m.auxFlag = uint8_t(d(2)), m.karnBeep = uint8_t(d(2)), m.karnTxTime = uint8_t(d(2));
    m.afVrMin = uint8_t(d(256)), m.txTimer = uint8_t(d(8)), m.penaltyTimer = uint8_t(d(4));
    m.releaseTimer = uint8_t(d(4)), m.apoTime = uint8_t(d(4)), m.rxSave = uint8_t(d(8));
    m.beepLevel = uint8_t(d(33)), m.micGain = uint8_t(d(6)), m.rxLamp = uint8_t(d(2));
    m.encType = o.encryptionDevice == 0 && o.dtmfReceiver == 1 ? uint8_t(d(2)) : 0;

    p->mkt.setMarketNumber(int(d(10000)));

    // Must follow the last block change, since the returned object is read from this image alone,
    // apart from the split.
    p->formatImage();
    auto file = std::make_unique<Personality>();
    std::memcpy(file->image, p->image, imageSize);
    file->extractImage();
    // Carries the split over as drawn, so the result holds the exact tenths whatever extractImage
    // made of it.
    file->misc.defaultSplit = m.defaultSplit;
    return file;
}
