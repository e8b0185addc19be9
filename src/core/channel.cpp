#include "core/channel.h"

#include "core/hardware.h"
#include "core/layout.h"
#include "core/option.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Entries 40..50 are out of order: the index, not the frequency, is what
// the radio stores.
const char* const ctcssTab[ctcssCount] = {
    "  Off", " 67.0", " 69.3", " 71.9", " 74.4", " 77.0", " 79.7", " 82.5", " 85.4", " 88.5", " 91.5",
    " 94.8", " 97.4", "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3", "131.8",
    "136.5", "141.3", "146.2", "151.4", "156.7", "162.2", "167.9", "173.8", "179.9", "186.2", "192.8",
    "203.5", "210.7", "218.1", "225.7", "233.6", "241.8", "250.3", "159.8", "165.5", "171.3", "177.3",
    "183.5", "189.9", "196.6", "199.5", "206.5", "229.1", "254.1"};

const char* const dcsTab[dcsCount] = {
    "Off", "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071", "072",
    "073", "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145", "152", "155", "156",
    "162", "165", "172", "174", "205", "212", "223", "225", "226", "243", "244", "245", "246", "250", "251",
    "252", "255", "261", "263", "265", "266", "271", "274", "306", "311", "315", "325", "331", "332", "343",
    "346", "351", "356", "364", "365", "371", "411", "412", "413", "423", "431", "432", "435", "445", "446",
    "452", "454", "455", "462", "464", "465", "466", "503", "506", "516", "523", "526", "532", "546", "565",
    "606", "612", "624", "627", "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734",
    "743", "754"};

// The complement of each DCS code, as an index into dcsTab (435 goes to
// 243, while 243 goes to 351).
const uint16_t dcsComplement[dcsCount] = {
    0,   8,   40,  79,  93, 9,  32,  73,  1,   5,  75, 68,  51, 53, 41,  83, 33, 100, 27, 106, 37, 64,
    63,  88,  36,  67,  52, 18, 102, 49,  82,  44, 6,  16,  48, 62, 24,  20, 66, 61,  2,  14,  85, 43,
    31,  78,  74,  103, 34, 29, 76,  12,  26,  13, 98, 69,  86, 80, 77,  87, 91, 39,  35, 22,  21, 104,
    38,  25,  11,  55,  101, 84, 39, 7,   46,  10, 50, 58,  45, 3,  57,  97, 30, 15,  71, 42,  56, 59,
    23,  99,  94,  60,  95, 4,  90,  92,  105, 81, 54, 89,  17, 70, 28,  47, 65, 96,  19};

const char* const lockStr[3] = {"--", "BC", "BT"};
const char* const tickStr[2] = {"-", "\xFB"};
const char* const pwrStr[2] = {"H", "L"};
const char* const pwrLoStr[3] = {"L3", "L2", "L1"};
const char* const scanStr[4] = {"-", "D", "U", "B"};


namespace {

// Lines 8..11 of the list; column 78 names the signalling column by the
// fitted sub CPU.
const char* const headerLines[4] = {
    "                                                       Pwr               E L    ",
    "    P W                                                Sav        T    A n oO S ",
    "    r /              FREQUENCY        SUB AUDIO        R T Pwr  S O    N c cu I ",
    "Chn i N   TAG    Receive   Transmit  Type   Dec   Enc  X X H L  C T SQ I r kt G ",
};
const char sigColSubsig[] = " SIG", sigCol2Tone[] = "2Ton", sigColPage[] = "Page";

} // namespace

std::string listHeaderLine(int i, int cpu) {
    const char* sig = cpu == cpuSubsig ? sigColSubsig : cpu == cpuTwoTone ? sigCol2Tone : sigColPage;
    std::string line(headerLines[i & 3]);
    line[78] = sig[i & 3];
    return line;
}

int toneCount(int subAudio) {
    if (subAudio == subCtcss) return ctcssCount;
    if (subAudio == subDcs) return dcsCount;
    return 1;
}

const char* toneText(int subAudio, unsigned index) {
    if (subAudio == subDcs) return index < dcsCount ? dcsTab[index] : "???";
    return index < ctcssCount ? ctcssTab[index] : "  ???";
}

static const char tagTab[] = " ()+-=*/[\\]:_";
constexpr unsigned tagDigits = 0, tagLetters = 10, tagSpace = 36, tagEnd = 49;

char getTag(unsigned char code) {
    if (code < tagLetters) return (char)('0' + code);
    if (code < tagSpace) return (char)('A' + code - tagLetters);
    if (code < tagEnd) return tagTab[code - tagSpace];
    return 0;
}

unsigned char convertTag(unsigned char ch) {
    if (ch >= '0' && ch <= '9') return (unsigned char)(tagDigits + ch - '0');
    if (ch >= 'A' && ch <= 'Z') return (unsigned char)(tagLetters + ch - 'A');
    if (ch != 0)
        if (const char* p = std::strchr(tagTab, ch)) return (unsigned char)(tagSpace + (p - tagTab));
    return tagSpace;
}

bool tagCharAllowed(char ch) { return ch != 0 && getTag(convertTag((unsigned char)ch)) == ch; }

namespace {

// ---- The channel record (offsets within the 32-byte record) ----

constexpr unsigned recRxSynth = 6, recTxSynth = 12;
constexpr uint8_t optDcs = 0x10;      // byte 1: sub-audio is DCS
constexpr uint8_t sigEncTone = 0x40;  // byte 3: encode tone present
constexpr uint8_t sigDecTone = 0x20;  // byte 3: decode tone present
constexpr uint8_t sigCode = 0x10;     // byte 3: signalling code present
constexpr uint8_t toneIndex = 0x7F;   // tone byte: index bits, 0x7F none
constexpr int maxCode = 10;

using C = Channel;

// A tone byte of the record: the index minus one, 0x7F for none.
unsigned toneByte(uint8_t tone) { return tone & toneIndex ? tone - 1u : (tone & 0x80u) | toneIndex; }

// A tone byte read back; the index is kept only with its presence bit and
// inside the table of the channel's sub-audio type (an index past the
// table reads as none, so nothing ever looks beyond it).
uint8_t toneOf(const C& c, unsigned v, uint8_t presentBit) {
    unsigned idx = (v & toneIndex) == toneIndex ? 0 : (v & toneIndex) + 1;
    if (!(c.signalBits & presentBit) || idx >= (unsigned)toneCount(c.subAudio)) idx = 0;
    return (uint8_t)((v & 0x80) | idx);
}

// A DCS channel with neither tone reads back as no sub-audio; it is
// written as such, so that a file read and written again stays the same.
bool dcsWritten(const C& c) { return c.subAudio == subDcs && ((c.encTone | c.decTone) & toneIndex); }

unsigned signalByte(const C& c) {
    unsigned s = c.signalBits;
    if (!(c.encTone & toneIndex)) s &= ~sigEncTone;
    if (!(c.decTone & toneIndex)) s &= ~sigDecTone;
    if (s & 0x0F) s = (s | sigCode) - 1;
    if (c.subAudio != subNone) {
        if (c.decTone & toneIndex) s |= sigDecTone;
        if (c.encTone & toneIndex) s |= sigEncTone;
    }
    return s;
}

// Reads byte 3 after byte 1: the sub-audio type follows from both.
void readSignal(C& c, unsigned v) {
    if (v & sigCode) {
        unsigned code = (v & 0x0F) + 1;
        // A code past the last one (stored 10..15) reads as none rather
        // than carrying into the tone bits.
        v = code <= maxCode ? (v & 0xF0) | code : v & 0xE0;
    } else {
        v &= 0xE0;
    }
    c.signalBits = (uint8_t)v;
    c.subAudio = v & (sigEncTone | sigDecTone) ? (c.optionBits & optDcs ? subDcs : subCtcss) : subNone;
}

#define QM57_TUNING(i, off) QM57_FIELD(C, tuning[i], off, 7, 0)
#define QM57_TAG(i)                                                                                 \
    layout::Field<C> {                                                                              \
        layout::Bits{24 + i, 5, 0}, [](const C& c) -> unsigned { return convertTag((unsigned char)c.tag[i]); }, \
            [](C& c, unsigned v) { c.tag[i] = getTag((unsigned char)v); }                           \
    }

// In reading order: byte 3 needs byte 1, the tone bytes need byte 3.
const layout::Field<C> recordFields[] = {
    QM57_FIELD(C, modeBits, 0, 7, 0),
    {{1, 7, 0}, [](const C& c) -> unsigned { return (c.optionBits & ~optDcs) | (dcsWritten(c) ? optDcs : 0); },
     [](C& c, unsigned v) { c.optionBits = (uint8_t)v; }},
    QM57_FIELD(C, stepBits, 2, 7, 0),
    {{3, 7, 0}, signalByte, readSignal},
    {{4, 7, 0}, [](const C& c) { return toneByte(c.encTone); },
     [](C& c, unsigned v) { c.encTone = toneOf(c, v, sigEncTone); }},
    {{5, 7, 0}, [](const C& c) { return toneByte(c.decTone); },
     [](C& c, unsigned v) { c.decTone = toneOf(c, v, sigDecTone); }},
    QM57_FIELD(C, rxFine, 9, 7, 0),
    QM57_FIELD(C, txFine, 15, 7, 0),
    QM57_TUNING(0, 18), QM57_TUNING(1, 19), QM57_TUNING(2, 20), QM57_TUNING(3, 21), QM57_TUNING(4, 22),
    // One byte, two values: a DCS channel keeps its own tuning here.
    {{23, 7, 0}, [](const C& c) -> unsigned { return c.subAudio == subDcs ? c.dcsTuning : c.tuning[5]; },
     [](C& c, unsigned v) {
         c.tuning[5] = (uint8_t)v;
         if (c.subAudio == subDcs) c.dcsTuning = (uint8_t)v;
     }},
    QM57_TAG(0), QM57_TAG(1), QM57_TAG(2), QM57_TAG(3), QM57_TAG(4), QM57_TAG(5), QM57_TAG(6), QM57_TAG(7),
};

#undef QM57_TUNING
#undef QM57_TAG

// ---- The table's regions of the image ----

constexpr unsigned sizeBase = 30;       // group sizes, group 1 first
constexpr unsigned priorityBase = 40;   // priority: position in group (0-based), 0xFF none
constexpr unsigned auxBase = 50;        // carried byte per group
constexpr unsigned vtsOffHigh = 63;     // group bits, high byte of each pair
constexpr unsigned emptyHigh = 65;
constexpr unsigned scanOffHigh = 67;
constexpr unsigned scanOffFill = 66;    // bits 5..0 always set
constexpr unsigned scanUBase = 68;      // channel bit clear: in scan list U
constexpr unsigned disabledBase = 384;  // channel bit set: disabled
constexpr unsigned scanDBase = 410;     // channel bit clear: in scan list D
constexpr unsigned groupTagBase = 520;  // 8 tag codes per group
constexpr unsigned recordBase = 768;
constexpr unsigned fineBase = 7173;     // limit, row, limit, ..., row, limit
constexpr uint8_t noPriority = 0xFF;

// Channel n (1..200) in bit (n-1) mod 8 of byte base + (n-1) div 8.
layout::Bits chanBit(unsigned base, int n) {
    unsigned bit = unsigned(n - 1) % 8;
    return {uint16_t(base + unsigned(n - 1) / 8), uint8_t(bit), uint8_t(bit)};
}

// Group g (1..10) most significant bit first, from the high byte down.
layout::Bits groupBit(unsigned high, int g) {
    unsigned bit = 7 - unsigned(g - 1) % 8;
    return {uint16_t(high - unsigned(g - 1) / 8), uint8_t(bit), uint8_t(bit)};
}

unsigned fineLimitAt(int i) { return fineBase + unsigned(i) * (2 + fineRowBytes); }
unsigned fineRowAt(int i) { return fineLimitAt(i) + 2; }

// Whole MHz of a frequency, for the fine-tuning ranges.
int32_t wholeMhz(double f) {
    if (!(f > -2e9 && f < 2e9)) return INT32_MIN;
    return (int32_t)f;
}

// The fine-tuning row that covers a frequency: the last one that matches.
const uint8_t* fineRowFor(const Channels& t, double f) {
    int32_t v = wholeMhz(f);
    const uint8_t* row = nullptr;
    for (int i = 0; i < fineRows; ++i)
        if (t.fineLimit[i] <= v && v <= t.fineLimit[i + 1]) row = t.fineData[i];
    return row;
}

} // namespace

Channel::Channel()
    : rxFreq(150.0), txFreq(150.0), modeBits(0x20), optionBits(0), stepBits(0), signalBits(0), encTone(0),
      decTone(0), rxFine(0), txFine(0), tuning{}, dcsTuning(0), tag("        "), subAudio(subNone), status(0) {}

void Channel::extract(const unsigned char* record, const Hardware& hardware) {
    layout::extractAll(*this, record, recordFields);
    rxFreq = hardware.decodeSynth(record + recRxSynth, true, rxStep());
    txFreq = hardware.decodeSynth(record + recTxSynth, false, txStep());
}

void Channel::format(unsigned char* record, const Hardware& hardware) const {
    hardware.encodeSynth(rxFreq, true, rxStep(), record + recRxSynth);
    hardware.encodeSynth(txFreq, false, txStep(), record + recTxSynth);
    layout::formatAll(*this, record, recordFields);
}

void Channel::setFineRxData(const Channels& table, double* freq) {
    if (const uint8_t* row = fineRowFor(table, *freq)) rxFine = row[0];
}

void Channel::setFineTxData(const Channels& table, double* freq) {
    if (const uint8_t* row = fineRowFor(table, *freq)) {
        txFine = row[1];
        tuning[2] = row[5];
        tuning[3] = row[4];
        tuning[4] = row[6];
        tuning[5] = row[7];
        dcsTuning = row[8];
    }
}

Channels::Channels()
    : groupTag{}, groupSize{}, groupPriority{}, groupFlags{}, groupAux{}, fineLimit{}, fineData{}, chansLeft(0) {
    for (int n = 1; n <= maxChans; ++n) std::snprintf(channel[n - 1].tag, sizeof channel[n - 1].tag, "CHAN-%3.3d", n);
    for (int g = 0; g < maxGroups; ++g) std::snprintf(groupTag[g], sizeof groupTag[g], "GROUP-%2.2d", g + 1);
    groupSize[0] = maxChans;
    init();
}

void Channels::init() {
    for (int n = 0; n < maxChans; ++n) channel[n].status = n == 0 ? statusEnabled : 0;
}

void Channels::zeroFreqs(int band) {
    double f = band ? 450.0 : 150.0;
    for (int n = 0; n < maxChans; ++n) channel[n].rxFreq = channel[n].txFreq = f;
}

int Channels::groupStart(int g) const {
    int s = 1;
    for (int i = 0; i < g && i < maxGroups; ++i) s += groupSize[i];
    return s;
}

int Channels::totalActiveChan() const {
    int last = 0;
    for (int n = 1; n <= totalChans && n <= maxChans; ++n)
        if (channel[n - 1].status & statusEnabled) last = n;
    return (uint8_t)last;
}

void Channels::extract(const unsigned char* img, const Hardware& hardware, uint8_t subCpu) {
    chansLeft = maxChans;

    for (int i = 0; i <= fineRows; ++i) {
        fineLimit[i] = (int16_t)layout::getBE(img, fineLimitAt(i), 2);
        if (i < fineRows) std::memcpy(fineData[i], img + fineRowAt(i), fineRowBytes);
    }

    for (int n = 1; n <= maxChans; ++n) {
        Channel& c = channel[n - 1];
        c.extract(img + recordBase + recordSize * (n - 1), hardware);
        bool notU = layout::get(img, chanBit(scanUBase, n)), notD = layout::get(img, chanBit(scanDBase, n));
        int mode = notU ? (notD ? 0 : 1) : (notD ? 2 : 3);
        bool disabled = layout::get(img, chanBit(disabledBase, n));
        c.status = (uint8_t)((mode << statusScanShift) | (disabled ? 0 : statusEnabled));
    }

    unsigned sum = 0;
    for (int g = 1; g <= maxGroups; ++g) {
        uint8_t flags = 0;
        if (!layout::get(img, groupBit(vtsOffHigh, g)) && subCpu == cpuTrunk) flags |= groupVts;
        if (!layout::get(img, groupBit(scanOffHigh, g))) flags |= groupScan;
        groupFlags[g - 1] = flags;
        for (int i = 0; i < tagLen; ++i) groupTag[g - 1][i] = getTag(img[groupTagBase + tagLen * (g - 1) + i]);
        groupTag[g - 1][tagLen] = 0;
        groupSize[g - 1] = img[sizeBase + g - 1];
        sum += groupSize[g - 1];
    }
    if (sum == 0 || sum > maxChans) {
        std::memset(groupSize, 0, sizeof groupSize);
        groupSize[0] = maxChans;
        sum = maxChans;
    }
    totalChans = (uint16_t)sum;
    chansLeft = (int16_t)(maxChans - sum);

    unsigned s = 0;
    for (int g = 0; g < maxGroups; ++g) {
        uint8_t p = img[priorityBase + g];
        groupPriority[g] = p == noPriority ? 0 : (uint16_t)(s + p + 1);
        groupAux[g] = img[auxBase + g];
        s += groupSize[g];
    }
}

void Channels::format(unsigned char* img, const Hardware& hardware) const {
    for (int n = 1; n <= maxChans; ++n) {
        const Channel& c = channel[n - 1];
        c.format(img + recordBase + recordSize * (n - 1), hardware);
        int mode = c.scanMode();
        layout::put(img, chanBit(scanUBase, n), mode == 0 || mode == 1);
        layout::put(img, chanBit(scanDBase, n), mode == 0 || mode == 2);
        layout::put(img, chanBit(disabledBase, n), !(c.status & statusEnabled));
    }

    unsigned s = 0;
    for (int g = 1; g <= maxGroups; ++g) {
        uint8_t flags = groupFlags[g - 1], size = groupSize[g - 1];
        layout::put(img, groupBit(vtsOffHigh, g), !(flags & groupVts));
        layout::put(img, groupBit(scanOffHigh, g), !(flags & groupScan));
        layout::put(img, groupBit(emptyHigh, g), size == 0);
        for (int i = 0; i < tagLen; ++i)
            img[groupTagBase + tagLen * (g - 1) + i] = convertTag((unsigned char)groupTag[g - 1][i]);
        uint16_t pri = groupPriority[g - 1];
        img[priorityBase + g - 1] = pri == 0 ? noPriority : (uint8_t)(pri - s - 1);
        img[auxBase + g - 1] = groupAux[g - 1];
        img[sizeBase + g - 1] = size;
        s += size;
    }
    layout::put(img, {scanOffFill, 5, 0}, 0x3F);
    // Byte 61, the home channel's group, is the scan block's.
}
