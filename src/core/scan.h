// The scan block: dual watch, scan resume times, home channel, talk back,
// revert channel and the scan switches.
#pragma once
#include "core/channel.h"

#include <cstdint>

extern const char* const dwTab[11];    // dual watch timer, msec
extern const char* const scan1Tab[16]; // scan resume time 1, sec
extern const char* const scan2Tab[16]; // scan resume time 2, sec
extern const char* const revertCh[4];

// The dual watch timer's name; the image field holds 0..15, the table 11
// values, so the values past it show as "????".
const char* dwText(unsigned dwTimer);

// Channel numbering over the channel table's group sizes: absolute numbers
// 1..totalChans in group order, positions within a group from 1.
unsigned char findGroup(const Channels& channels, unsigned char chan);
unsigned char makeRelChan(const Channels& channels, unsigned char chan);
// Wider than a channel number: a position read from an image may point
// past the channels in use, and the caller must see that.
unsigned makeAbsChan(const Channels& channels, unsigned group, unsigned pos);

class ScanParams {
public:
    uint8_t dwTimer;
    uint8_t resume1;
    uint8_t resume2;
    uint8_t talkBack;
    uint8_t revert;
    uint8_t scanEdit;
    uint8_t scanBeep;
    uint8_t priBeep;
    uint8_t homeScan;
    uint8_t homeChannel; // absolute channel number, 1..totalChans
    uint8_t homeGroup;   // 1..10, the group holding homeChannel

    ScanParams();
    // The home channel is kept among the table's channels (fitHome) and
    // written as its group and its position in that group: the block owns
    // bytes 60 and 61 whole.
    void format(unsigned char* img, const Channels& channels);
    void extract(const unsigned char* img, const Channels& channels);
    bool operator==(const ScanParams&) const = default;

    // A home channel typed on the scan screen. A number above totalChans is
    // refused (result 0, nothing changes); 0 and negative numbers give the
    // first channel. Result 1 when taken.
    int setHomeChannel(const Channels& channels, int entry);

    // Keeps the home channel among the channels in use and its group the
    // one that holds it under the current group sizes (which the channel
    // allocation screen may have changed since the home channel was set).
    void fitHome(const Channels& channels);
};
