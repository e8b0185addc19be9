#include "params/hardware.h"

#include "app/config.h"
#include "app/globals.h"
#include "app/params.h"
#include "channels/channel.h"
#include "channels/editor.h"
#include "params/misc.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "radio/layout.h"
#include "tui/notice.h"

#include <algorithm>
#include <cmath>

const char* const bandStr[2] = {"VHF", "UHF"};
const char* const injSide[2] = {"Lower", "Upper"};
const char* const spcStr[4] = {"5,6.25kHz     ", "5,6.25,2.5kHz ", "5,6.25,1.25kHz", "10,12.5kHz    "};

const int32_t chanSpace1[4] = {500, 500, 500, 1000};
const int32_t chanSpace2[4] = {625, 625, 625, 1250};
const int32_t chanSpace3[4] = {250, 250, 250, 250};
const int32_t chanSpace4[4] = {125, 125, 125, 125};

const double freqLO[2] = {134.0, 400.0};
const double freqHI[2] = {174.0, 512.0};

Hardware hardware;

namespace {

struct BandDefaults {
    double firstIf, refFreq, split;
};
const BandDefaults bandDefaults[2] = {{22.05, 21.6, 0.0}, {44.25, 14.6, 5.0}};

// Forbidden window, MHz, both ends included.
constexpr double forbiddenLo = 406.0;
constexpr double forbiddenHi = 406.1;

// The radio's clock crystal and the two clocks derived from it.
constexpr double clockXtal = 3686400.0;
constexpr double rxClock = clockXtal / 4.0;
constexpr double txClock = clockXtal / 46.0;

// Largest squelch release that fits its six bits (315 msec).
constexpr unsigned sqReleaseMax = 63;

// A frequency in kHz divided by a step: the divider counts. A product that
// lands a hair below a whole count (16.08 MHz / 40 kHz gives 401.99999...)
// is that count; values truly between counts still truncate.
unsigned long countOf(double mhz, double divisor) {
    double x = mhz * 1000.0 / divisor;
    if (!(x > 0.0 && x < 4294967295.0)) return 0;
    double whole = std::trunc(x);
    if (x - whole > 1.0 - 1e-6) whole += 1.0;
    return (unsigned long)whole;
}

using H = Hardware;

// Dividers of the reference for the four step codes, each kept twice.
unsigned long rCount(const H& h, double divisor) { return countOf(h.refFreq, divisor); }

const layout::Count<H> hwCounts[] = {
    {{165, 3, 0}, 1, [](const H& h) { return rCount(h, 40); }, [](H& h, unsigned long r) { h.refFreq = r * 40.0 / 1000.0; }},
    {{169, 3, 0}, 1, [](const H& h) { return rCount(h, 40); }, nullptr},
    {{173, 3, 0}, 1, [](const H& h) { return rCount(h, 50); }, nullptr},
    {{177, 3, 0}, 1, [](const H& h) { return rCount(h, 50); }, nullptr},
    {{181, 3, 0}, 1, [](const H& h) { return rCount(h, 20); }, nullptr},
    {{185, 3, 0}, 1, [](const H& h) { return rCount(h, 20); }, nullptr},
    {{189, 3, 0}, 1, [](const H& h) { return rCount(h, 10); }, nullptr},
    {{193, 3, 0}, 1, [](const H& h) { return rCount(h, 10); }, nullptr},
    // The first IF in 5 kHz steps; its high part tells the band (a first
    // IF of 23.04 MHz or more is UHF).
    {{197, 6, 0}, 1, [](const H& h) { return countOf(h.firstIf, 5.0); },
     [](H& h, unsigned long i0) {
         h.firstIf = i0 * 5.0 / 1000.0;
         h.band = (i0 >> 8) > 17 ? bandUhf : bandVhf;
     }},
    {{199, 6, 0}, 1, [](const H& h) { return countOf(h.firstIf, 6.25); }, nullptr},
    {{201, 6, 0}, 1, [](const H&) { return 8820ul; }, nullptr},
    {{203, 6, 0}, 1, [](const H&) { return 17640ul; }, nullptr},
};

void writeOnly(H&, unsigned) {}

const layout::Field<H> hwFields[] = {
    QM57_FIELD(H, stepSet, 128, 7, 6),
    {{128, 5, 5}, [](const H&) -> unsigned { return 0; }, writeOnly},
    QM57_FIELD(H, sqDelay, 128, 4, 0),
    QM57_FIELD(H, injection, 197, 7, 7),
    {{199, 7, 7}, [](const H& h) -> unsigned { return h.injection; }, writeOnly},
    {{201, 7, 7}, [](const H& h) -> unsigned { return h.injection; }, writeOnly},
    {{203, 7, 7}, [](const H& h) -> unsigned { return h.injection; }, writeOnly},
    {{205, 7, 7}, [](const H& h) -> unsigned { return (h.dcsData >> 4) & 1; },
     [](H& h, unsigned v) { h.dcsData = v ? 0x10 : 0; }},
    {{205, 6, 6}, [](const H& h) -> unsigned { return h.dcsData & 1; },
     [](H& h, unsigned v) { h.dcsData |= v ? 0x01 : 0; }},
    {{205, 5, 0}, [](const H& h) -> unsigned { return h.sqRelease > sqReleaseMax ? sqReleaseMax : h.sqRelease; },
     [](H& h, unsigned v) { h.sqRelease = (uint8_t)v; }},
    // 80 msec does not fit the nibble: like the screen, 16 or more is 5 msec.
    {{206, 7, 4}, [](const H& h) -> unsigned { return h.noiseAttack >= 16 ? 1 : h.noiseAttack; },
     [](H& h, unsigned v) { h.noiseAttack = (uint8_t)v; }},
    QM57_FIELD(H, noiseHysteresis, 206, 3, 0),
    QM57_FIELD(H, scanPllB, 247, 7, 0),
};

// Layout of a synthesizer group: fraction, B counter (12 bits over bytes 0
// and 1), the two swallow counters and the 16-bit N word.
constexpr layout::Bits synthF{0, 7, 4};
constexpr layout::Bits synthB{0, 3, 0};
constexpr layout::Bits synthC2{2, 7, 4};
constexpr layout::Bits synthC1{2, 3, 0};
constexpr unsigned synthN = 4;

// Whether a harmonic of `clock` lies within `window` Hz of f, the window
// widened by 1/`ppmDiv` of the frequency.
int nearHarmonic(double f, double window, double ppmDiv, double clock) {
    double hz = f * 1000000.0;
    if (hz == 0.0) return 0;
    double lo = (hz - window) - (hz - window) / ppmDiv;
    double hi = (hz + window) + (hz + window) / ppmDiv;
    double h = std::trunc(hz / clock + 0.5) * clock;
    return lo <= h && h <= hi;
}

} // namespace

Hardware::Hardware()
    : band(bandVhf), stepSet(0), sqDelay(0), refFreq(0), injection(0), firstIf(0), dcsData(0), sqRelease(0),
      noiseAttack(0), noiseHysteresis(0), scanPllB(0) {
    // The default split belongs to the miscellaneous block, which sets its
    // own VHF default; it is not touched before that block exists.
    const BandDefaults& d = bandDefaults[bandVhf];
    firstIf = d.firstIf;
    refFreq = d.refFreq;
    dcsData = 0x10;
    scanPllB = 180;
}

void Hardware::setDefaults(int b) {
    if (b != bandVhf && b != bandUhf) return;
    const BandDefaults& d = bandDefaults[b];
    stepSet = 0;
    firstIf = d.firstIf;
    injection = 0;
    refFreq = d.refFreq;
    misc.defaultSplit = d.split;
}

void Hardware::format(unsigned char* img) {
    layout::formatAll(*this, img, hwCounts);
    layout::formatAll(*this, img, hwFields);
}

void Hardware::extract(const unsigned char* img) {
    layout::extractAll(*this, img, hwCounts);
    layout::extractAll(*this, img, hwFields);
}

int Hardware::checkFreq(double* freq) {
    const int b = band == bandUhf;
    double f = *freq;
    if (!(f >= freqLO[b])) f = freqLO[b];
    else if (f > freqHI[b]) f = freqHI[b];
    if (f >= forbiddenLo && f <= forbiddenHi) f = freqLO[b];
    *freq = f;

    int32_t v = (int32_t)(f * 100000.0);
    const int32_t s1 = chanSpace1[stepSet & 3], s2 = chanSpace2[stepSet & 3];
    int code;
    if (v % s2 == 0) {
        code = 1;
    } else if (v % s1 == 0) {
        code = 0;
    } else if (stepSet == 1 && v % 250 == 0) {
        return 2;
    } else if (stepSet == 2 && v % 125 == 0) {
        return 3;
    } else {
        // Up to the nearer of the next points of the two grids; a tie
        // goes to the first.
        int32_t u1 = (v / s1 + 1) * s1, u2 = (v / s2 + 1) * s2;
        if (u1 - v <= u2 - v) {
            v = u1;
            code = 0;
        } else {
            v = u2;
            code = 1;
        }
    }
    *freq = v / 100000.0;
    return code;
}

int Hardware::optClkShift(double* freq) {
    double hz = *freq * 1000000.0;
    if (!(std::fabs(hz) < 9e18)) return 0;
    long long r = (long long)hz % 1000000;
    return r < 10000 || r > 990000;
}

int Hardware::rxClkShift(double* freq) { return nearHarmonic(*freq, 15000.0, 10000.0, rxClock); }

int Hardware::txClkShift(double* freq) { return nearHarmonic(*freq, 10000.0, 20000.0, txClock); }

int32_t Hardware::stepOf(int code) const {
    static const int32_t* const tables[4] = {chanSpace1, chanSpace2, chanSpace3, chanSpace4};
    return tables[code & 3][stepSet & 3];
}

void Hardware::encodeSynth(double freq, bool rx, int code, unsigned char* group) const {
    if (freq == 0.0) {
        group[0] = group[1] = group[2] = group[4] = group[5] = 0;
        return;
    }
    double osc = rx ? (injection ? freq + firstIf : freq - firstIf) : freq;
    double scaled = osc * 100000.0;
    int64_t v = std::fabs(scaled) < 9e18 ? (int64_t)scaled : 0;
    if (v % 5 == 4) ++v; // a product that fell just below a whole count
    int64_t n = v / stepOf(code);
    int64_t a = n / 8, f = n % 8;
    int64_t t = a - 8, q = t / 64, m = t % 64;
    int64_t c1 = m % 8, c2 = m / 8;
    int64_t b = q - 3 - c1 - c2;
    layout::put(group, synthF, (unsigned)f);
    layout::putCount(group, synthB, 1, (unsigned long)b);
    layout::put(group, synthC2, (unsigned)c2);
    layout::put(group, synthC1, (unsigned)c1);

    int64_t k = 0;
    if (band == bandUhf) k = stepSet == 3 ? 0 : 32768;
    else if (stepSet == 1 && code == 2) k = 8192;
    else if (stepSet == 2 && code == 3) k = 77824;
    layout::putBE(group, synthN, 2, (unsigned long)(n - k));
}

double Hardware::decodeSynth(const unsigned char* group, bool rx, int code) const {
    if (layout::getBE(group, synthN, 2) == 0) return bandDefaultFreq();
    int64_t c2 = layout::get(group, synthC2), c1 = layout::get(group, synthC1);
    int64_t b = (int64_t)layout::getCount(group, synthB, 1);
    int64_t a = (b + c1 + c2 + 3) * 64 + 8 + (c2 * 8 + c1);
    int64_t n = a * 8 + layout::get(group, synthF);
    double g = (double)(n * stepOf(code)) / 100000.0;
    double f = !rx ? g : injection ? g - firstIf : g + firstIf;
    // A damaged word can decode to a frequency (0.0 MHz, for one) that
    // would be written back as the empty word; it reads as the empty word
    // does, so a file read and written once stays as written.
    unsigned char again[synthGroupSize] = {};
    encodeSynth(f, rx, code, again);
    if (layout::getBE(again, synthN, 2) == 0) return bandDefaultFreq();
    return f;
}

void Hardware::dispParams() {
    hdrPrintf(5, 12, "%-13s", bandStr[band == bandUhf]);
    hdrPrintf(3, 39, "%-7s", spcStr[stepSet & 3]);
    hdrPrintf(4, 39, "%5.2fMHz", firstIf);
    hdrPrintf(5, 39, "%-5.2fMHz", refFreq);
}

// The "Hardware Parameters" screen, with the band change.

namespace {
const ParamItem hwItems[] = {
    {"Freq Band", 'F', 0, "Change operating frequency band", "<RETURN>"},
    {"Ref XTAL", 'X', 4, "Master Oscillator Frequency", "<RETURN>"},
    {"1st IF", '1', 0, "First Intermediate Frequency Offset", "0..99.9MHz"},
    {"Local Offset", 'I', 0, "Hide Side/Low Side Injection", "<RETURN>"},
    {"Chan Step", 'S', 5, "Channel Spacing", "<RETURN>"},
    {"SQ Delay", 'D', 3, "Squelch Stabilization Time", "5..31 msec"},
    {"SQ Release Time", 'Q', 1, "SQuelch Release Time", "5..320 msec"},
    {"Noise SQ Attack Time", 'N', 0, "Noise Squelch Attack Time", "5..80 msec"},
    {"Noise SQ Hysteresis", 'H', 8, "Noise Squelch Hysteresis", "0..15 msec"},
    {"DCS RX Data", 'R', 4, "DCS Receive Data Polarity", "<RETURN>"},
    {"DCS TX Data", 'T', 4, "DCS Transmit Data Polarity", "<RETURN>"},
    {"Scan PLL B Register", 'P', 5, "Scan PLL B register for high speed scan", "0..255 "},
};
constexpr int hwRow = 5, hwCol = 5;
constexpr int hwItemCount = 12;

ParamScreen& hwScreen() {
    static ParamScreen s(hwItems, hwItemCount, 36, 21, 73);
    return s;
}
// A manufacturer may change every item, a dealer only the band.
zBitVec16 hwAllItems(0x0FFF);
zBitVec16 hwBandOnly(0x0001);

// A number entry three characters wide on an item's value.
int editNumber(int item, int value) {
    Number_editor ed(3, 0);
    ed.edit(hwScreen().valueRow(hwRow, item), hwScreen().valueColumn(hwCol), &value, 0);
    return value;
}
} // namespace

void Hardware::genOpt(int item) {
    ParamScreen& s = hwScreen();
    switch (item) {
    case 1: s.setValue(1, "%s", bandStr[band & 1]); break;
    case 2: s.setValue(2, "%5.2fMHz", refFreq); break;
    case 3: s.setValue(3, "%5.2fMHz", firstIf); break;
    case 4: s.setValue(4, "%s", injSide[injection & 1]); break;
    case 5: s.setValue(5, "%s", spcStr[stepSet & 3]); break;
    case 6: s.setValue(6, "%-2d msec", sqDelay); break;
    case 7: s.setValue(7, "%-3d msec", sqRelease * 5); break;
    case 8: s.setValue(8, "%-2d msec", noiseAttack * 5); break;
    case 9: s.setValue(9, "%-2d", noiseHysteresis); break;
    case 10: s.setValue(10, "%s", dcsDataStr[(dcsData >> 4) & 1]); break;
    case 11: s.setValue(11, "%s", dcsDataStr[dcsData & 1]); break;
    case 12: s.setValue(12, "%-3d", scanPllB); break;
    default: break;
    }
}

void Hardware::changeBand() {
    bandXchg = 0;
    {
        zDecision d(6, 30, "Change frequency band?\nFrequencies will be invalid", warning_atr, 0);
        if (d.choice()) bandXchg = 1;
    }
    hwScreen().dropClick();
    if (!bandXchg) return;
    dataEdited = 1;
    band = band == bandVhf ? bandUhf : bandVhf;
    currFile = band == bandUhf ? "defaultu.zr5" : "defaultv.zr5";
    setDefaults(band);
    for (int i = 1; i <= hwItemCount; ++i) genOpt(i);
    channels.init();
    channels.zeroFreqs(band);
}

void Hardware::edit() {
    auto act = [this](int item) {
        platform::video().attr = (uint8_t)menu1_atr[4];
        ParamScreen& s = hwScreen();
        switch (item) {
        case 1: changeBand(); return;
        case 2:
        case 3: {
            Pos_Double_editor ed(5, 0);
            ed.edit(s.valueRow(hwRow, item), s.valueColumn(hwCol), item == 2 ? &refFreq : &firstIf, 2, 0);
            break;
        }
        case 4: injection = toggleValue(injection); break;
        case 5: stepSet = band == bandVhf ? stepValue(stepSet, 2) : 0; break;
        case 6: sqDelay = stepValue(sqDelay, 31, 5); break;
        case 7: {
            // 0..320 msec, kept to the 63 steps of 5 msec the field holds.
            int ms = clampEntry(editNumber(7, sqRelease * 5), 0, 320);
            sqRelease = uint8_t(std::min(ms / 5, int(sqReleaseMax)));
            break;
        }
        // 80 msec does not fit the field: after 75 msec comes 5 msec.
        case 8: noiseAttack = stepValue(noiseAttack, 15, 1); break;
        case 9: noiseHysteresis = stepValue(noiseHysteresis, 15); break;
        case 10: dcsData ^= 0x10; break;
        case 11: dcsData ^= 0x01; break;
        case 12: scanPllB = uint8_t(clampEntry(editNumber(12, scanPllB), 0, 255)); break;
        default: return;
        }
        dataEdited = 1;
    };
    hwScreen().run({hwRow, hwCol, "Hardware Parameters", privilege == 1 ? &hwAllItems : &hwBandOnly, 49, true},
                   act, [this](int i) { genOpt(i); });
}
