#include "core/hardware.h"

#include "core/layout.h"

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
}

double bandDefaultSplit(int b) { return bandDefaults[b == bandUhf ? bandUhf : bandVhf].split; }

void Hardware::format(unsigned char* img) const {
    layout::formatAll(*this, img, hwCounts);
    layout::formatAll(*this, img, hwFields);
}

void Hardware::extract(const unsigned char* img) {
    layout::extractAll(*this, img, hwCounts);
    layout::extractAll(*this, img, hwFields);
}

int Hardware::checkFreq(double* freq) const {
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
