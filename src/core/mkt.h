// The marketing block: the dealer's market application number, and the
// serial number and software version that the radio reports.
#pragma once
#include <cstdint>

class MarketingParams {
public:
    int16_t marketNumber; // 0..9999, BCD in the image
    char serialNo[9];     // one digit, one letter, six digits
    char swVersion[6];    // "01.00"
    // The two BCD bytes as last read. A number read from nibbles above 9
    // (up to 16665) has no four-digit form; while it is left unedited it is
    // written back exactly as it was read.
    uint16_t marketBcd;

    MarketingParams();
    void format(unsigned char* img) const;
    void extract(const unsigned char* img);
    bool operator==(const MarketingParams&) const = default;

    // A number typed on the screen: limited to 0..9999 and written in its
    // own digits from then on, even where it equals the number read.
    void setMarketNumber(int n);
};
