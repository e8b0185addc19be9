/*
 * Turns two-tone signalling codes into fixed-width text for table cells. The frequency names are
 * constant arrays, one per standard group, and toneTab gathers them with their lengths so that a
 * group number selects an array and a tone number an entry in it. toneGroupText and toneText both
 * rule out off and out-of-range groups before they index anything. Nothing here is modified at run
 * time, so calls may come in any order.
 */
#include "core/tone.h"

#include "core/signal.h"

#include <cstdio>

// Indexed by the group number itself, with off in slot 0, whereas toneTab has no off slot and is
// indexed by group - 1. Names are padded to 11 characters to keep the column width.
const char* const toneGrp[toneGroups] = {
    "    OFF    ", "MOTOROLA  1", "MOTOROLA  2", "MOTOROLA  3", "MOTOROLA  4", "MOTOROLA  5",
    "MOTOROLA  6", "MOTOROLA 10", "MOTOROLA 11", "GE/99 GRP A", "GE/99 GRP B", "GE/99 GRP C",
    "AVCALL2    ", "PLECTRON   ", "REACH GRP A", "REACH GRP B", "REACH GRP C", "REACH GRP D",
    "REACH GRP E",
};

const char* const toneFreq[10] = {
    " 330.5", " 349.0", " 368.5", " 389.0", " 410.8", " 433.7", " 457.9", " 483.5", " 510.5",
    " 539.0",
};

const char* const motGroup2[10] = {
    " 569.1", " 600.9", " 634.5", " 669.9", " 707.3", " 746.8", " 788.5", " 832.5", " 879.0",
    " 928.1",
};

const char* const motGroup3[10] = {
    " 288.5", " 296.5", " 304.7", " 313.0", " 953.7", " 979.9", "1006.9", "1034.7", "1063.2",
    "1092.4",
};

const char* const motGroup4[10] = {
    " 321.7", " 339.6", " 358.6", " 378.6", " 399.8", " 422.1", " 445.7", " 470.5", " 496.8",
    " 524.6",
};

const char* const motGroup5[10] = {
    " 553.9", " 584.8", " 617.4", " 651.9", " 688.3", " 726.8", " 767.4", " 810.2", " 855.5",
    " 903.2",
};

// The last two entries repeat motGroup2[0] and motGroup3[5], so a frequency text alone does not
// identify a group and tone.
const char* const motGroup6[12] = {
    "1122.5", "1153.4", "1185.2", "1217.8", "1251.4", "1285.8", "1321.2", "1357.6", "1395.0",
    "1433.4", " 569.1", " 979.9",
};

const char* const motGroup11[10] = {
    "1472.9", "1513.5", "1555.2", "1590.0", "1642.0", "1687.2", "1733.7", "1781.5", "1830.5",
    "1881.0",
};

const char* const motGroup12[10] = {
    "1930.2", "1989.0", "2043.8", "2094.5", "2155.6", "2212.2", "2271.7", "2334.6", "2401.0",
    "2468.2",
};

// Position is the tone number, so the unsorted order must stay: tone 0 is 682.5 and tone 7 is
// 547.5.
const char* const geGroupA[10] = {
    " 682.5", " 592.5", " 757.5", " 802.5", " 847.5", " 892.5", " 937.5", " 547.5", " 727.5",
    " 637.5",
};

const char* const geGroupB[10] = {
    " 652.5", " 607.5", " 787.5", " 832.5", " 877.5", " 922.5", " 967.5", " 517.5", " 562.5",
    " 697.5",
};

const char* const geGroupC[11] = {
    " 667.5", " 712.5", " 772.5", " 817.5", " 862.5", " 907.5", " 952.5", " 532.5", " 577.5",
    " 622.5", " 742.5",
};

const char* const avcall2[16] = {
    " 312.6", " 346.7", " 384.6", " 426.6", " 473.2", " 524.8", " 582.1", " 645.7", " 716.1",
    " 794.3", " 881.0", " 977.2", "1083.9", "1202.3", "1333.5", "1479.1",
};

const char* const plectron[56] = {
    " 282.2", " 294.7", " 307.8", " 321.4", " 335.6", " 350.5", " 366.0", " 382.3", " 399.2",
    " 416.9", " 435.3", " 454.6", " 474.8", " 495.8", " 517.8", " 540.7", " 564.7", " 589.7",
    " 615.8", " 643.0", " 672.0", " 701.0", " 732.0", " 765.0", " 799.0", " 834.0", " 871.0",
    " 910.0", " 950.0", " 992.0", "1036.0", "1082.0", "1130.0", "1180.0", "1232.0", "1287.0",
    "1344.0", "1403.0", "1465.0", "1530.0", "1598.0", "1669.0", "1743.0", "1820.0", "1901.0",
    "1985.0", "2073.0", "2164.0", "2260.0", "2361.0", "2465.0", "2575.0", "2688.0", "2807.0",
    "2932.0", "3062.0",
};

const char* const reachA[10] = {
    "2704.0", "2612.0", "2523.0", "2437.0", "2354.0", "2274.0", "2196.0", "2121.0", "2049.0",
    "1980.0",
};

const char* const reachB[10] = {
    "1912.0", "1847.0", "1784.0", "1723.0", "1664.0", "1606.0", "1553.0", "1500.0", "1449.0",
    "1400.0",
};

const char* const reachC[10] = {
    "1608.0", "1553.0", "1500.0", "1449.0", "1400.0", "1352.0", "1306.0", "1261.0", "1219.0",
    "1177.0",
};

const char* const reachD[10] = {
    "1137.0", "1093.0", "1061.0", "1025.0", " 990.0", " 956.0", " 923.0", " 892.0", " 862.0",
    " 832.0",
};

const char* const reachE[10] = {
    " 804.0", " 776.0", " 750.0", " 725.0", " 700.0", " 676.0", " 653.0", " 631.0", " 609.0",
    " 588.0",
};

// sizeof needs the array itself; a pointer would give a wrong count. The cast limits a table to
// 255 entries, and the longest here has 56.
#define TONE_TABLE(t) ToneTable{t, (uint8_t)(sizeof t / sizeof t[0])}
// Order must follow toneGrp from slot 1. Array names are no guide: motGroup11 is entry 6, hence
// group 7, shown as MOTOROLA 10.
const ToneTable toneTab[toneGroups - 1] = {
    TONE_TABLE(toneFreq),   TONE_TABLE(motGroup2), TONE_TABLE(motGroup3),  TONE_TABLE(motGroup4),
    TONE_TABLE(motGroup5),  TONE_TABLE(motGroup6), TONE_TABLE(motGroup11), TONE_TABLE(motGroup12),
    TONE_TABLE(geGroupA),   TONE_TABLE(geGroupB),  TONE_TABLE(geGroupC),   TONE_TABLE(avcall2),
    TONE_TABLE(plectron),   TONE_TABLE(reachA),    TONE_TABLE(reachB),     TONE_TABLE(reachC),
    TONE_TABLE(reachD),     TONE_TABLE(reachE),
};
#undef TONE_TABLE

static const char userGroup[] = "   USER    ";

const char* toneGroupText(unsigned group, bool userForm) {
    // Tested before userForm, so an off code reads OFF in both forms.
    if (group == 0 || group > toneGroupUser) return toneGrp[0];
    if (userForm || group == toneGroupUser) return userGroup;
    return toneGrp[group];
}

void toneText(char* out, std::size_t size, unsigned group, unsigned tone, bool userForm) {
    // Group 0 must leave here, since group - 1 would wrap around below. Otherwise group 1, tone 3
    // gives " 389.0", while tone 10 is past that table's 10 entries and prints as a number. The
    // 0xFF masks hold numbers to three digits, so the longest text is 6 characters plus the
    // terminator.
    if (group == 0 || group > toneGroupUser)
        std::snprintf(out, size, "------");
    else if (userForm)
        std::snprintf(out, size, "%3.3d", tone & 0xFF);
    else if (group < toneGroupUser && tone < toneTab[group - 1].count)
        std::snprintf(out, size, "%s", toneTab[group - 1].names[tone]);
    else // not a listed tone: the absolute number the radio gets
        std::snprintf(out, size, " #%3.3u ", (toneBaseOf(group) + tone) & 0xFF);
}
