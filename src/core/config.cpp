/*
 * Converts the settings between a Config and a file image with fixed offsets, and reads and writes
 * that file. Writing formats the whole image before handing it over. Reading keeps what a short
 * file holds complete, replaces values out of range and reports which case occurred.
 */
#include "core/config.h"

#include "platform/files.h"

#include <cstring>

namespace {

// The file, 16-bit values least significant byte first.
constexpr int vduOffset = 0;
constexpr int coloursOffset = 2;
constexpr int comOffset = 62;
constexpr int lptOffset = 64;
constexpr int storedBytes = configStoredBytes;

unsigned get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// Negative values survive the round trip: -1 is stored as FF FF, and the reader's cast to short
// gives -1 again.
void put16(unsigned char* p, unsigned v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

} // namespace

void formatConfig(const Config& c, unsigned char (&buf)[configFileSize]) {
    put16(buf + vduOffset, (unsigned)c.vduType);
    for (int s = 0; s < configColourSets; ++s) std::memcpy(buf + coloursOffset + storedBytes * s, c.sets[s], storedBytes);
    put16(buf + comOffset, c.comPort);
    put16(buf + lptOffset, (unsigned)c.lpt);
}

bool writeConfigFile(const Config& c) {
    unsigned char buf[configFileSize];
    formatConfig(c, buf);
    return platform::writeFileSafely(configFileName, buf, sizeof buf);
}

ConfigResult readConfigFile(Config& c) {
    int fd = platform::openRead(configFileName);
    // Only the ports are reset here; display type and colour sets keep the caller's values.
    if (fd < 0) {
        c.comPort = 0;
        c.lpt = 0;
        return ConfigResult::Missing;
    }
    unsigned char buf[configFileSize];
    std::size_t got = platform::readAll(fd, buf, sizeof buf);
    platform::closeFile(fd);

    // Each part is taken as far as the file holds it whole.
    bool faulty = got < configFileSize;
    if (got >= coloursOffset) c.vduType = (short)get16(buf + vduOffset);
    for (int s = 0; s < configColourSets; ++s) {
        std::size_t end = coloursOffset + storedBytes * (s + 1);
        // Later sets lie further on in the file, so none of them can be complete either.
        if (got < end) break;
        std::memcpy(c.sets[s], buf + end - storedBytes, storedBytes);
        // The file holds no terminator for a set, so it is put back after the stored bytes.
        c.sets[s][storedBytes] = 0;
    }
    if (!faulty) {
        c.comPort = (unsigned short)get16(buf + comOffset);
        c.lpt = (short)get16(buf + lptOffset);
        // A damaged file can name ports and display types that do not
        // exist: those fall back to COM1, LPT1 and monochrome.
        bool bad = false;
        if (c.comPort > 3) c.comPort = 0, bad = true;
        if (c.lpt < 0 || c.lpt > 1) c.lpt = 0, bad = true;
        if (c.vduType != 0 && c.vduType != 1) c.vduType = 1, bad = true;
        return bad ? ConfigResult::Repaired : ConfigResult::Read;
    }
    c.comPort = 0;
    c.lpt = 0;
    // The type may come from the short file or still be the caller's; either way it ends as 0 or
    // 1, and the result stays Short.
    if (c.vduType != 0 && c.vduType != 1) c.vduType = 1;
    return ConfigResult::Short;
}
