/*
 * Keeps the values derived from a channel's frequency in line with it. An entry first brings the
 * frequency onto the grid, then takes the step code, clock-shift bits and fine-tuning data from
 * the adjusted value. Re-tuning a table repeats only the fine-tuning lookups.
 */
#include "core/freqentry.h"

namespace core {

namespace {

constexpr uint8_t rxStepBits = 0xC0, txStepBits = 0x30;
constexpr uint8_t optShiftBit = 0x80, rxShiftBit = 0x20, txShiftBit = 0x40;

} // namespace

void enterFrequency(Channel& c, FreqSide side, double freq, const Hardware& hw, const Channels& fine,
                    const double* split) {
    if (side == FreqSide::Tx) {
        c.txFreq = freq;
        // Adjusts txFreq in place, so it must come before the lookups below; 180.0 on VHF becomes
        // 174.0.
        int step = hw.checkFreq(&c.txFreq);
        c.stepBits = (uint8_t)((c.stepBits & ~txStepBits) | (step << 4));
        if (hw.band == bandVhf)
            c.optionBits = (uint8_t)((c.optionBits & ~txShiftBit) | (Hardware::txClkShift(&c.txFreq) << 6));
        c.setFineTxData(fine, &c.txFreq);
        return;
    }
    c.rxFreq = freq;
    int step = hw.checkFreq(&c.rxFreq);
    c.stepBits = (uint8_t)((c.stepBits & ~rxStepBits) | (step << 6));
    c.optionBits = (uint8_t)((c.optionBits & ~(optShiftBit | rxShiftBit)) | (Hardware::optClkShift(&c.rxFreq) << 7) |
                             (Hardware::rxClkShift(&c.rxFreq) << 5));
    c.setFineRxData(fine, &c.rxFreq);
    // No split is passed on, so the recursion ends after one level; the sum is limited and stepped
    // like a direct entry.
    if (split && c.rxFreq != 0.0) enterFrequency(c, FreqSide::Tx, c.rxFreq + *split, hw, fine);
}

void retune(Channels& table, const Channels& fine) {
    for (int n = 0; n < maxChans; ++n) {
        Channel& c = table.channel[n];
        c.setFineRxData(fine, &c.rxFreq);
        c.setFineTxData(fine, &c.txFreq);
    }
}

} // namespace core
