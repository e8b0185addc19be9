/*
 * Moves the emergency settings to and from the memory image through one table of bit positions,
 * shared by both directions so they cannot disagree.
 */
#include "core/emergen.h"

#include "core/layout.h"

const char* const emergChanStr[2] = {"PRI ", "HOME"};
const char* const emergDisEnStr[2] = {"Disabled", "Enabled"};
const char* const emergKeyHoldStr[4] = {"0.5 Sec", "1 Sec  ", "2 Secs ", "3 Secs "};

namespace {
using E = EmergenParams;
// Each row gives byte, high bit and low bit; byte 109 also carries the front panel's keyHold in
// bits 3..2.
const layout::Field<E> emergenFields[] = {
    QM57_FIELD(E, emergMic, 109, 5, 5),
    QM57_FIELD(E, emergRxTime, 110, 7, 4),
    QM57_FIELD(E, emergTxTime, 110, 3, 0),
    QM57_FIELD(E, emergChannel, 111, 7, 7),
    QM57_FIELD(E, afMute, 111, 6, 6),
    QM57_FIELD(E, emergLcd, 111, 5, 5),
    QM57_FIELD(E, emergLed, 111, 4, 4),
    QM57_FIELD(E, emergTime, 111, 3, 0),
    QM57_FIELD(E, emergKeyHold, 113, 7, 6),
};
} // namespace

// By the scales in the header, 1 means 20 minutes for emergTime, 20 seconds for emergRxTime and 10
// for emergTxTime.
EmergenParams::EmergenParams()
    : emergChannel(1), afMute(0), emergLcd(1), emergLed(1), emergTime(1), emergRxTime(1),
      emergTxTime(1), emergKeyHold(1), emergMic(1) {}

void EmergenParams::format(unsigned char* img) const { layout::formatAll(*this, img, emergenFields); }

void EmergenParams::extract(const unsigned char* img) { layout::extractAll(*this, img, emergenFields); }
