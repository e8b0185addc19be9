#include "app/config.h"

#include "app/globals.h"
#include "platform/files.h"

#include <cstring>

char main_atr[colourSetSize];
char menu_atr[colourSetSize];
char msg_atr[colourSetSize];
char warning_atr[colourSetSize];
char upload_atr[colourSetSize];
char download_atr[colourSetSize];
char save_atr[colourSetSize];
char retrieve_atr[colourSetSize];
char channel_atr[colourSetSize];
char menu1_atr[colourSetSize];
char menu2_atr[colourSetSize];
char menu3_atr[colourSetSize];

char* const colourSet[colourSets] = {main_atr,   menu_atr,     msg_atr,     warning_atr, upload_atr, download_atr,
                                     save_atr,   retrieve_atr, channel_atr, menu1_atr,   menu2_atr,  menu3_atr};

short vduType = 1;

namespace {

// Bytes 0..4 of each set; byte 5 is never stored.
constexpr int storedBytes = 5;

const unsigned char colourDefaults[colourSets][storedBytes] = {
    {0x00, 0x71, 0x7F, 0x3E, 0x7F}, {0x01, 0x31, 0x13, 0x38, 0x34}, {0x00, 0x4F, 0x1F, 0x00, 0x00},
    {0x01, 0x5F, 0x5E, 0x00, 0x00}, {0x00, 0x2F, 0xAE, 0x00, 0x00}, {0x00, 0x4F, 0xCE, 0x00, 0x00},
    {0x01, 0x4F, 0x74, 0x4C, 0x4E}, {0x01, 0x3F, 0x73, 0x3B, 0x3E}, {0x00, 0x71, 0x4F, 0x78, 0x75},
    {0x00, 0x3E, 0x4E, 0x38, 0x3F}, {0x01, 0x3F, 0x4F, 0x38, 0x3E}, {0x01, 0x1F, 0x4E, 0x19, 0x1E},
};

const unsigned char monoDefaults[colourSets][storedBytes] = {
    {0x00, 0x07, 0x70, 0x70, 0x0F}, {0x01, 0x07, 0x70, 0x07, 0x0F}, {0x00, 0x70, 0x70, 0x07, 0x0F},
    {0x01, 0x70, 0x7F, 0x07, 0x0F}, {0x00, 0x07, 0x70, 0x07, 0x0F}, {0x00, 0x07, 0x70, 0x07, 0x0F},
    {0x01, 0x07, 0x70, 0x07, 0x0F}, {0x01, 0x07, 0x70, 0x07, 0x0F}, {0x00, 0x07, 0x70, 0x08, 0x0F},
    {0x00, 0x07, 0x70, 0x07, 0x0F}, {0x01, 0x07, 0x70, 0x07, 0x0F}, {0x01, 0x07, 0x70, 0x07, 0x0F},
};

// The file, 16-bit values least significant byte first.
constexpr int vduOffset = 0;
constexpr int coloursOffset = 2;
constexpr int comOffset = 62;
constexpr int lptOffset = 64;

unsigned get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
void put16(unsigned char* p, unsigned v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

// The monochrome and colour defaults so that every colour set starts
// sensible before the file is read.
struct InitColours {
    InitColours() { setDefaultColours(1); }
} initColours;

} // namespace

void setDefaultColours(int type) {
    const auto& table = type ? monoDefaults : colourDefaults;
    for (int s = 0; s < colourSets; ++s) {
        std::memcpy(colourSet[s], table[s], storedBytes);
        colourSet[s][storedBytes] = 0;
    }
}

void writeConfig() {
    unsigned char buf[configFileSize];
    put16(buf + vduOffset, (unsigned)vduType);
    for (int s = 0; s < colourSets; ++s) std::memcpy(buf + coloursOffset + storedBytes * s, colourSet[s], storedBytes);
    put16(buf + comOffset, comPort);
    put16(buf + lptOffset, (unsigned)lpt);
    platform::writeFileSafely(configFileName, buf, sizeof buf);
}

void readConfig() {
    int fd = platform::openRead(configFileName);
    if (fd < 0) {
        comPort = 0;
        lpt = 0;
        setDefaultColours(vduType);
        writeConfig();
        return;
    }
    unsigned char buf[configFileSize];
    std::size_t got = platform::readAll(fd, buf, sizeof buf);
    platform::closeFile(fd);

    // Each part is taken as far as the file holds it whole.
    bool faulty = got < configFileSize;
    if (got >= coloursOffset) vduType = (short)get16(buf + vduOffset);
    for (int s = 0; s < colourSets; ++s) {
        std::size_t end = coloursOffset + storedBytes * (s + 1);
        if (got < end) break;
        std::memcpy(colourSet[s], buf + end - storedBytes, storedBytes);
        colourSet[s][storedBytes] = 0;
    }
    if (!faulty) {
        comPort = (unsigned short)get16(buf + comOffset);
        lpt = (short)get16(buf + lptOffset);
        // A damaged file can name ports and display types that do not
        // exist: those fall back to COM1, LPT1 and monochrome, and the file
        // is written again.
        bool bad = false;
        if (comPort > 3) comPort = 0, bad = true;
        if (lpt < 0 || lpt > 1) lpt = 0, bad = true;
        if (vduType != 0 && vduType != 1) vduType = 1, bad = true;
        if (bad) writeConfig();
        return;
    }
    comPort = 0;
    lpt = 0;
    if (vduType != 0 && vduType != 1) vduType = 1;
    setDefaultColours(vduType);
    writeConfig();
}
