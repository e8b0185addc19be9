/*
 * Keeps the market number as both a value and its raw BCD bytes, and turns the serial number and
 * version bytes into text. Only the market number goes back into the image; format leaves the
 * serial and version bytes alone.
 */
#include "core/mkt.h"

#include "core/layout.h"
#include "core/signal.h"

#include <cstring>

namespace {
constexpr unsigned marketAt = 118;  // two BCD bytes, thousands first
constexpr unsigned serialAt = 7289; // digit code and letter code
constexpr unsigned serialDigitsAt = 7292; // six digit codes, two per byte
constexpr unsigned versionAt = 0;   // digits after the point at 0, before it at 1

// Nibbles above 9 count at their full weight: 0x0A00 gives 1000, the same as 0x1000.
unsigned bcdValue(unsigned raw) {
    return 1000 * (raw >> 12) + 100 * ((raw >> 8) & 0xF) + 10 * ((raw >> 4) & 0xF) + (raw & 0xF);
}

unsigned toBcd(int n) {
    if (n < 0) n = 0;
    if (n > 9999) n = 9999;
    return unsigned(n / 1000) << 12 | unsigned(n % 1000 / 100) << 8 | unsigned(n % 100 / 10) << 4 |
           unsigned(n % 10);
}
} // namespace

MarketingParams::MarketingParams() : marketNumber(0), serialNo("9D010001"), swVersion("01.00"), marketBcd(0) {}

void MarketingParams::setMarketNumber(int n) {
    marketBcd = (uint16_t)toBcd(n);
    marketNumber = (int16_t)bcdValue(marketBcd);
}

void MarketingParams::format(unsigned char* img) const {
    // A number that still matches the raw bytes is written from them, so 0x0A00 does not turn into
    // 0x1000; a number assigned directly to the member is encoded anew.
    unsigned raw = (unsigned)marketNumber == bcdValue(marketBcd) ? marketBcd : toBcd(marketNumber);
    layout::putBE(img, marketAt, 2, raw);
}

void MarketingParams::extract(const unsigned char* img) {
    unsigned char s = img[serialAt];
    serialNo[0] = digitToAscii(layout::bcdHigh(s));
    // The low nibble counts from B, so 2 gives D.
    serialNo[1] = (char)('B' + layout::bcdLow(s));
    for (int i = 0; i < 3; ++i) {
        unsigned char b = img[serialDigitsAt + i];
        serialNo[2 + 2 * i] = digitToAscii(layout::bcdHigh(b));
        serialNo[3 + 2 * i] = digitToAscii(layout::bcdLow(b));
    }
    serialNo[8] = 0;

    unsigned char after = img[versionAt], before = img[versionAt + 1];
    // Index 2 is skipped: the point put there by the constructor stays.
    swVersion[0] = digitToAscii(layout::bcdHigh(before));
    swVersion[1] = digitToAscii(layout::bcdLow(before));
    swVersion[3] = digitToAscii(layout::bcdHigh(after));
    swVersion[4] = digitToAscii(layout::bcdLow(after));
    swVersion[5] = 0;

    marketBcd = (uint16_t)layout::getBE(img, marketAt, 2);
    marketNumber = (int16_t)bcdValue(marketBcd);
}
