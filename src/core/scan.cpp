/*
 * Converts the home channel between its absolute number and the group and position held in the
 * image, and moves the other scan settings through one field table used in both directions. The
 * group sizes in Channels drive the numbering functions, so the same sizes must be in force to get
 * the same channel back. fitHome repairs the pair before format writes it and after extract reads
 * it.
 */
#include "core/scan.h"

#include "core/layout.h"

const char* const dwTab[11] = {"500", "750", "1000", "1250", "1500", "1750", "2000", "2250", "2500", "2750", "3000"};
const char* const scan1Tab[16] = {"0.25", "0.5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"};
const char* const scan2Tab[16] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "25", "30", "40", "50", "60"};
const char* const revertCh[4] = {"Start Channel    ", "Home Channel     ", "PRI Channel      ", "Last Busy Channel"};

const char* dwText(unsigned dwTimer) { return layout::nameOf(dwTab, dwTimer, "????"); }

namespace {
using S = ScanParams;

// The home channel: its position in its group from 0, and its group from 0
// (the whole byte is written; only bits 3-0 are read).
constexpr layout::Bits homePosByte{60, 7, 0};
constexpr layout::Bits homeGroupByte{61, 7, 0};
constexpr layout::Bits homeGroupBits{61, 3, 0};

// Each entry gives member, byte, high bit and low bit: resume2 and resume1 share byte 95 as its
// high and low halves.
const layout::Field<S> scanFields[] = {
    QM57_FIELD(S, homeScan, 94, 5, 5),
    QM57_FIELD(S, talkBack, 94, 4, 4),
    QM57_FIELD(S, dwTimer, 94, 3, 0),
    QM57_FIELD(S, resume2, 95, 7, 4),
    QM57_FIELD(S, resume1, 95, 3, 0),
    QM57_FIELD(S, revert, 112, 4, 3),
    QM57_FIELD(S, scanEdit, 113, 3, 3),
    QM57_FIELD(S, scanBeep, 113, 2, 2),
    QM57_FIELD(S, priBeep, 113, 1, 1),
};
} // namespace

// With group sizes 10 and 5, channel 12 passes the sum 10 and falls within 15: group 2. A channel
// beyond all groups gives the last group.
unsigned char findGroup(const Channels& channels, unsigned char chan) {
    unsigned sum = 0;
    for (int g = 0; g < maxGroups; ++g) {
        sum += channels.groupSize[g];
        if (chan <= sum) return (unsigned char)(g + 1);
    }
    return maxGroups;
}

// Takes off each full group before the channel: 12 with sizes 10 and 5 leaves position 2.
unsigned char makeRelChan(const Channels& channels, unsigned char chan) {
    unsigned c = chan;
    for (int g = 0; g < maxGroups; ++g) {
        if (channels.groupSize[g] >= c) return (unsigned char)c;
        c -= channels.groupSize[g];
    }
    return (unsigned char)c;
}

unsigned makeAbsChan(const Channels& channels, unsigned group, unsigned pos) {
    // Groups past the tenth do not exist: their channels lie beyond all
    // groups.
    unsigned sum = pos;
    // The inverse of the two above: group 2, position 2 gives 10 + 2 = 12.
    for (unsigned g = 1; g < group && g <= maxGroups; ++g) sum += channels.groupSize[g - 1];
    return sum;
}

// The timers are table indexes: dwTimer 4 is 1500 msec, resume1 3 is 2 sec and resume2 3 is 5 sec.
ScanParams::ScanParams()
    : dwTimer(4), resume1(3), resume2(3), talkBack(0), revert(0), scanEdit(1), scanBeep(1), priBeep(1),
      homeScan(0), homeChannel(1), homeGroup(1) {}

void ScanParams::fitHome(const Channels& channels) {
    const unsigned totalChans = channels.totalChans;
    if (homeChannel > totalChans) homeChannel = (uint8_t)totalChans;
    // Comes after the upper limit, so that a table with no channels still gives 1.
    if (homeChannel < 1) homeChannel = 1;
    if (homeGroup < 1 || homeGroup > maxGroups || findGroup(channels, homeChannel) != homeGroup)
        homeGroup = findGroup(channels, homeChannel);
}

int ScanParams::setHomeChannel(const Channels& channels, int entry) {
    if (entry > (int)channels.totalChans) return 0;
    homeChannel = (uint8_t)(entry < 1 ? 1 : entry);
    homeGroup = findGroup(channels, homeChannel);
    return 1;
}

void ScanParams::format(unsigned char* img, const Channels& channels) {
    // Must come first: it makes the channel at least 1, so the position is too and taking 1 off
    // cannot wrap.
    fitHome(channels);
    layout::put(img, homePosByte, makeRelChan(channels, homeChannel) - 1u);
    layout::put(img, homeGroupByte, homeGroup - 1u);
    layout::formatAll(*this, img, scanFields);
}

void ScanParams::extract(const unsigned char* img, const Channels& channels) {
    const unsigned totalChans = channels.totalChans;
    homeGroup = (uint8_t)(layout::get(img, homeGroupBits) + 1);
    unsigned chan = makeAbsChan(channels, homeGroup, layout::get(img, homePosByte) + 1);
    // Compared while still unsigned, as narrowing first could turn a number past 255 into a valid
    // channel.
    homeChannel = (uint8_t)(chan < totalChans ? chan : totalChans);
    // A position may overrun its group: with sizes 10 and 5, group 1 position 11 is channel 11, so
    // the group becomes 2.
    fitHome(channels);
    layout::extractAll(*this, img, scanFields);
}
