// The hardware block: band, synthesizer reference and first IF, step set,
// squelch timings, DCS data polarity and the scan PLL register, with the
// frequency checks and the synthesizer words that depend on them.
#pragma once
#include <cstdint>

extern const char* const bandStr[2];
extern const char* const injSide[2];
extern const char* const spcStr[4];
// "Normal", "Inverted"; the option block's LCD display setting shows with
// the same names.
extern const char* const dcsDataStr[2];

// Channel step in 10 Hz units, by step code (table) and step set (index).
extern const int32_t chanSpace1[4];
extern const int32_t chanSpace2[4];
extern const int32_t chanSpace3[4];
extern const int32_t chanSpace4[4];

// Band limits in MHz, by band.
extern const double freqLO[2];
extern const double freqHI[2];

constexpr int bandVhf = 0;
constexpr int bandUhf = 1;

// Six bytes of a channel record that load the PLL for one frequency: byte
// 3 of the six is other channel data and never touched here.
constexpr int synthGroupSize = 6;

// Largest squelch release that fits its six bits (315 msec).
constexpr unsigned sqReleaseMax = 63;

class Hardware {
public:
    uint8_t band;            // 0 VHF, 1 UHF
    uint8_t stepSet;         // 0..3
    uint8_t sqDelay;         // msec
    double refFreq;          // MHz
    uint8_t injection;       // 0 lower, 1 upper
    double firstIf;          // MHz
    uint8_t dcsData;         // bit 4 receive inverted, bit 0 transmit inverted
    uint8_t sqRelease;       // units of 5 msec, 0..63
    uint8_t noiseAttack;     // units of 5 msec, 1..15
    uint8_t noiseHysteresis; // 0..15
    uint8_t scanPllB;

    Hardware();
    // Band defaults for the band in `band` (callers set it first and pass
    // the same value). The band's default split is the miscellaneous
    // block's: Personality::setBandDefaults sets both.
    void setDefaults(int band);
    void format(unsigned char* img) const;
    void extract(const unsigned char* img);

    // Brings a frequency into the band, out of the forbidden window and
    // onto a step grid; returns its step code.
    int checkFreq(double* freq) const;
    static int optClkShift(double* freq);
    static int rxClkShift(double* freq);
    static int txClkShift(double* freq);

    // The step of a step code in 10 Hz units under the current step set.
    int32_t stepOf(int code) const;
    // A frequency to and from its synthesizer group (receive frequencies
    // carry the first IF).
    void encodeSynth(double freq, bool rx, int code, unsigned char* group) const;
    double decodeSynth(const unsigned char* group, bool rx, int code) const;
    // The frequency a record holds when it stores none.
    double bandDefaultFreq() const { return band ? 450.0 : 150.0; }
};

// The default split of a band (MHz): simplex on VHF, 5 MHz on UHF.
double bandDefaultSplit(int band);
