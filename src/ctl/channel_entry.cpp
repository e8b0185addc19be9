/*
 * Applies the row editor's rules to typed channel values. Entering a frequency is left to
 * core::enterFrequency, which gets the hardware block and the whole table besides the channel. The
 * checks change nothing: one returns the reason a frequency would not stay as typed, and the other
 * looks a tone name up in its table.
 */
#include "ctl/channel_entry.h"

#include "core/freqentry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ctl {

namespace {

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

std::string mhz(double f) {
    char b[32];
    std::snprintf(b, sizeof b, "%.5f", f);
    return b;
}

bool sameMhz(double a, double b) { return std::fabs(a - b) < 0.000005; }

} // namespace

void enterRxFreq(const Hardware& hw, const Channels& table, Channel& c, double f) {
    core::enterFrequency(c, core::FreqSide::Rx, f, hw, table);
}

void enterTxFreq(const Hardware& hw, const Channels& table, Channel& c, double f) {
    core::enterFrequency(c, core::FreqSide::Tx, f, hw, table);
}

std::string freqFault(const Hardware& hw, double f) {
    int b = hw.band == bandUhf;
    char buf[160];
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // reported here too.
    if (!(f >= freqLO[b] && f <= freqHI[b])) {
        std::snprintf(buf, sizeof buf, "%s outside the %s band, %.5f to %.5f MHz", mhz(f).c_str(), bandStr[b],
                      freqLO[b], freqHI[b]);
        return buf;
    }
    double g = f;
    hw.checkFreq(&g);
    if (sameMhz(g, f)) return "";
    // A result at the band's low edge that was not typed there counts as no usable frequency, so
    // the edge is not offered as the next step.
    if (sameMhz(g, freqLO[b]) && !sameMhz(f, freqLO[b])) return mhz(f) + " is a frequency the radio cannot use";
    std::snprintf(buf, sizeof buf, "%s is not on a channel step of %s (next: %.5f)", mhz(f).c_str(),
                  trim(spcStr[hw.stepSet & 3]).c_str(), g);
    return buf;
}

int toneIndexOf(int subAudio, const std::string& s) {
    std::string t = trim(s);
    int n = toneCount(subAudio);
    for (int i = 0; i < n; ++i)
        if (sameName(trim(toneText(subAudio, unsigned(i))), t)) return i;
    // A CTCSS name that matches no text is tried as a number, so 67 finds 67.0. The whole name
    // must parse, and entry 0 is left out of this search.
    if (subAudio == subCtcss && !t.empty()) {
        double v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
        if (ec == std::errc() && end == t.data() + t.size() && std::isfinite(v))
            for (int i = 1; i < n; ++i)
                if (std::fabs(std::atof(toneText(subAudio, unsigned(i))) - v) < 0.05) return i;
    }
    return -1;
}

} // namespace ctl
