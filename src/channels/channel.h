// The channel table: 200 channels over ten groups, with their group tags,
// priorities and flags, the tone, code and tag tables, and the conversion
// of the whole table to and from the memory image.
#pragma once
#include <cstdint>

class zScrollbar;
struct zEvent;
namespace platform { class Printer; }

constexpr int maxChans = 200;
constexpr int maxGroups = 10;
constexpr int tagLen = 8;
constexpr int listCols = 21;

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
    void extract(const unsigned char* record);
    void format(unsigned char* record) const;

    // Copy the fine-tuning row that covers a frequency into the channel.
    void setFineRxData(double* freq);
    void setFineTxData(double* freq);

    int rxStep() const { return stepBits >> 6; }
    int txStep() const { return (stepBits >> 4) & 3; }
    int scanMode() const { return (status & statusScanMask) >> statusScanShift; }
    // The signalling code 0..10 (0 none): the low bits, which the record
    // is written from whether or not the code bit was set with them.
    int code() const { return (signalBits & 0x0F) <= 10 ? signalBits & 0x0F : 0; }

    // The channel list's row and row editor (chan_ev.cpp).
    void drawChan();
    int edit(zEvent& ev);
    // The printed report's line of this channel (number n) after its number.
    void printChdata(platform::Printer& out, int n) const;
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
    int16_t topChan;
    int16_t cursorChan;
    int16_t currGroup;
    int16_t chansLeft;
    int16_t firstChan;
    int16_t lastChan;
    int16_t cursorCol;
    int16_t colPos[listCols];
    zScrollbar* vsb;

    Channels();
    void extract(const unsigned char* img);
    void format(unsigned char* img) const;

    void init();
    void zeroFreqs(int band);
    void initGroup();
    // The highest number of an enabled channel among 1..totalChans, 0 when
    // none is enabled (not a count: disabled channels below it are listed).
    int totalActiveChan() const;
    // Absolute number of the first channel of group g (0..9).
    int groupStart(int g) const;

    // The channel list of the main screen (chan_ev.cpp).
    void title();
    void drawMainPage();
    void dispOneChan(int index);
    void scroll_up();
    void scroll_down();
    int process_event(zEvent& ev);
    int scroll(zEvent& ev, int buttons);
    void cursorUp();
    void cursorDown();
    void pageUp();
    void pageDown();
    void updateCursor();
    void vsbUpdate();
    void incPriority();
    void incGroup();
    void help();

    // Group allocation, group tags and the per-channel flag lists
    // (chanaloc.cpp).
    void editGroup();
    void editGroupTag();
    void genNrMenu(int group);
    void genGrpTagMenu(int group);
    void editTxClk();
    void editRxClk();
    void editOptClk();
    void editKarn();
    void editSTxClk();
    void editSRxClk();
    void editSOptClk();
    void editSKarn();
    void genTxClkMenu(int n);
    void genRxClkMenu(int n);
    void genOptClkMenu(int n);
    void genKarnMenu(int n);

private:
    void togglePriority();
    void editCursorChannel(zEvent& ev);
    int listKey(zEvent& ev);
    int listMouse(zEvent& ev);
};

constexpr uint8_t groupVts = 0x01;
constexpr uint8_t groupScan = 0x02;

extern Channels channels;
extern uint16_t totalChans;
