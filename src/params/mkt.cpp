#include "params/mkt.h"

#include "app/config.h"
#include "app/globals.h"
#include "app/params.h"
#include "channels/editor.h"
#include "params/pscreen.h"
#include "platform/video.h"
#include "radio/layout.h"
#include "signal/signal.h"

#include <cstring>

MarketingParams mkt;

namespace {
constexpr unsigned marketAt = 118;  // two BCD bytes, thousands first
constexpr unsigned serialAt = 7289; // digit code and letter code
constexpr unsigned serialDigitsAt = 7292; // six digit codes, two per byte
constexpr unsigned versionAt = 0;   // digits after the point at 0, before it at 1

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

void MarketingParams::format(unsigned char* img) {
    unsigned raw = (unsigned)marketNumber == bcdValue(marketBcd) ? marketBcd : toBcd(marketNumber);
    layout::putBE(img, marketAt, 2, raw);
}

void MarketingParams::extract(const unsigned char* img) {
    unsigned char s = img[serialAt];
    serialNo[0] = digitToAscii(layout::bcdHigh(s));
    serialNo[1] = (char)('B' + layout::bcdLow(s));
    for (int i = 0; i < 3; ++i) {
        unsigned char b = img[serialDigitsAt + i];
        serialNo[2 + 2 * i] = digitToAscii(layout::bcdHigh(b));
        serialNo[3 + 2 * i] = digitToAscii(layout::bcdLow(b));
    }
    serialNo[8] = 0;

    unsigned char after = img[versionAt], before = img[versionAt + 1];
    swVersion[0] = digitToAscii(layout::bcdHigh(before));
    swVersion[1] = digitToAscii(layout::bcdLow(before));
    swVersion[3] = digitToAscii(layout::bcdHigh(after));
    swVersion[4] = digitToAscii(layout::bcdLow(after));
    swVersion[5] = 0;

    marketBcd = (uint16_t)layout::getBE(img, marketAt, 2);
    marketNumber = (int16_t)bcdValue(marketBcd);
}

void MarketingParams::dispParams() {
    hdrPrintf(3, 12, "%-8s", serialNo);
    if (swVersion[0] == '0')
        hdrPrintf(6, 12, "%-s", swVersion + 1);
    else
        hdrPrintf(6, 12, "%-s ", swVersion);
}

// The "Marketing Parameters" screen. The serial number is shown but can
// never be chosen, whatever the privilege.

namespace {
const ParamItem mktItems[] = {
    {"Market Application", 'M', 0, "Dealer Use Only (for information only)", nullptr},
    {"Serial Number", 'S', 0, "Serial Number (Programmed by Manufacturer)", nullptr},
};
constexpr int mktRow = 6, mktCol = 20;
zBitVec16 mktAllowed(0x0001);   // for either privilege

ParamScreen& mktScreen() {
    static ParamScreen s(mktItems, 2, 36, 20, 73);
    return s;
}
} // namespace

void MarketingParams::genMenu(int item) {
    ParamScreen& s = mktScreen();
    if (item == 1) s.setValue(1, "%-4d", marketNumber);
    else if (item == 2) s.setValue(2, "%-8s", serialNo);
}

void MarketingParams::edit() {
    ParamScreen& s = mktScreen();
    auto act = [&](int item) {
        if (item != 1) return;
        int entry = marketNumber;
        platform::video().attr = (uint8_t)menu1_atr[4];
        Number_editor ed(4, 0);
        // A number read from nibbles above 9 stays as it was read unless
        // the user enters one: leaving the field with Esc changes nothing.
        if (ed.edit(s.valueRow(mktRow, 1), s.valueColumn(mktCol), &entry, 0) != 0) setMarketNumber(entry);
        dataEdited = 1;
    };
    s.run({mktRow, mktCol, "Marketing Parameters", &mktAllowed, 159, false},
          act, [this](int i) { genMenu(i); });
}
