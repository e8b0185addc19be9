// The channel table: 200 channels over ten groups, with their group tags,
// priorities and flags, the tone, code and tag tables, and the conversion
// of the whole table to and from the memory image.
#pragma once
#include <cstdint>
#include <string>

class Hardware;
class Channels;

constexpr int maxChans = 200;
constexpr int maxGroups = 10;
constexpr int tagLen = 8;

constexpr int ctcssCount = 51; // "Off" and 50 tones
constexpr int dcsCount = 107;  // "Off" and 106 codes

extern const char* const ctcssTab[ctcssCount];
extern const char* const dcsTab[dcsCount];
extern const uint16_t dcsComplement[dcsCount];

extern const char* const lockStr[3];
extern const char* const tickStr[2];
extern const char* const pwrStr[2];
extern const char* const pwrLoStr[3];
extern const char* const scanStr[4];

// Sub-audio types.
enum : uint8_t { subNone = 0, subCtcss = 1, subDcs = 2 };

// Entries of the tone table of a sub-audio type ("Off" included): CTCSS
// for 1, DCS for 2, just "Off" otherwise.
int toneCount(int subAudio);
// The display text of a tone index (bits 6-0 of a tone byte) in the table
// of a sub-audio type.
const char* toneText(int subAudio, unsigned index);

// Tag codes: 0..9 digits, 10..35 letters, 36..48 " ()+-=*/[\]:_"; 49 and
// more read as NUL. Any other character is written as a space.
char getTag(unsigned char code);
unsigned char convertTag(unsigned char ch);
// True when the tag code table holds ch, so that it is stored as typed.
bool tagCharAllowed(char ch);

// Header line i (0..3) of the channel list and of the report's channel
// table, 80 characters, in the variant of a sub CPU setting: its column 78
// names the signalling column.
std::string listHeaderLine(int i, int subCpu);

// Bits of Channel::status.
constexpr uint8_t statusEnabled = 0x01;
constexpr uint8_t statusScanMask = 0x30;
constexpr int statusScanShift = 4;

class Channel {
public:
    double rxFreq;
    double txFreq;
    uint8_t modeBits;   // record byte 0
    uint8_t optionBits; // record byte 1
    uint8_t stepBits;   // record byte 2
    uint8_t signalBits; // bit 7 ANI, 6 encode tone, 5 decode tone, 4 code present, 3-0 code 0..10
    uint8_t encTone;    // bit 7 power save TX, 6-0 tone index (0 none)
    uint8_t decTone;    // bit 7 power save RX, 6-0 tone index (0 none)
    uint8_t rxFine;
    uint8_t txFine;
    uint8_t tuning[6];  // record bytes 18..23; tuning[1] bits 3-0 squelch offset
    uint8_t dcsTuning;  // byte 23 instead of tuning[5] on a DCS channel
    char tag[tagLen + 1];
    uint8_t subAudio;   // subNone, subCtcss, subDcs
    uint8_t status;     // bit 0 enabled, bits 5-4 scan mode

    Channel();
    // A record's synthesizer words follow the hardware block's band, step
    // set, first IF and injection side.
    void extract(const unsigned char* record, const Hardware& hardware);
    void format(unsigned char* record, const Hardware& hardware) const;

    // Copy the fine-tuning row of the table that covers a frequency into
    // the channel.
    void setFineRxData(const Channels& table, double* freq);
    void setFineTxData(const Channels& table, double* freq);

    int rxStep() const { return stepBits >> 6; }
    int txStep() const { return (stepBits >> 4) & 3; }
    int scanMode() const { return (status & statusScanMask) >> statusScanShift; }
    // The signalling code 0..10 (0 none): the low bits, which the record
    // is written from whether or not the code bit was set with them.
    int code() const { return (signalBits & 0x0F) <= 10 ? signalBits & 0x0F : 0; }
};

constexpr int recordSize = 32;
constexpr int fineRows = 10;
constexpr int fineRowBytes = 9;

class Channels {
public:
    Channel channel[maxChans + 1]; // the last one is a spare, never used
    char groupTag[maxGroups][tagLen + 1];
    uint8_t groupSize[maxGroups];
    // Absolute channel number of the group's priority channel, 0 none.
    // Wider than a channel number: a position read from an image outside
    // its group must not wrap round to "none".
    uint16_t groupPriority[maxGroups];
    uint8_t groupFlags[maxGroups]; // bit 0 VTS, bit 1 group scan
    uint8_t groupAux[maxGroups];
    int16_t fineLimit[fineRows + 1];
    uint8_t fineData[fineRows][fineRowBytes];
    // Channels the group sizes leave over (200 - totalChans).
    int16_t chansLeft;

    // Channels in use: the sum of the group sizes (1..200).
    uint16_t totalChans = maxChans;

    Channels();
    // The channel records follow the hardware block (see Channel), and a
    // group's VTS flag is read only with the trunking Sub CPU.
    void extract(const unsigned char* img, const Hardware& hardware, uint8_t subCpu);
    void format(unsigned char* img, const Hardware& hardware) const;

    // Only channel 1 enabled.
    void init();
    // Every frequency the band's default.
    void zeroFreqs(int band);
    // The highest number of an enabled channel among 1..totalChans, 0 when
    // none is enabled (not a count: disabled channels below it are listed).
    int totalActiveChan() const;
    // Absolute number of the first channel of group g (0..9).
    int groupStart(int g) const;
};

constexpr uint8_t groupVts = 0x01;
constexpr uint8_t groupScan = 0x02;

