#include "radio/files.h"

#include "app/config.h"
#include "app/globals.h"
#include "params/misc.h"
#include "platform/files.h"
#include "radio/radio.h"
#include "tui/notice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

static_assert(sizeof(double) == splitSize, "the split is stored as an 8-byte double");

namespace {

void notice(const char* text) {
    zNotice box(8, 20, warning_atr, text, 0);
    box.wait();
}

// The split as the file stores it: an IEEE double, least significant byte
// first, whatever the host's order.
void putSplit(unsigned char* out, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (std::size_t i = 0; i < splitSize; ++i) out[i] = (unsigned char)(bits >> (8 * i));
}

double getSplit(const unsigned char* in) {
    uint64_t bits = 0;
    for (std::size_t i = splitSize; i-- > 0;) bits = (bits << 8) | in[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A damaged file may hold any eight bytes as the split. The screen keeps the
// split within -99.9 .. +99.9 MHz; a value outside that, or one that is no
// number at all, would print as "nan" and send every new transmit frequency
// to the band edge, so it is brought into that range (simplex for no number).
double saneSplit(double v) {
    if (!std::isfinite(v)) return 0.0;
    return std::clamp(v, -99.9, 99.9);
}

// The factory default files are looked for in the current directory and
// then among the files shipped with the program.
int openData(const char* name) {
    int fd = platform::openRead(name);
    if (fd >= 0) return fd;
    for (const char* factory : {"defaultv.zr5", "defaultu.zr5"})
        if (strcasecmp(name, factory) == 0) {
            std::string shipped = platform::dataFile(name);
            if (!shipped.empty()) return platform::openRead(shipped);
        }
    return -1;
}

} // namespace

DataFileRead readDataFile(const char* name, unsigned char* image, double* split) {
    int fd = openData(name);
    if (fd < 0) return dataNotOpened;
    // Read into a buffer first: a short file leaves the image as it was.
    unsigned char buf[dataFileSize];
    std::size_t got = platform::readAll(fd, buf, sizeof buf);
    platform::closeFile(fd);
    if (got < imageSize) return dataTooShort;
    std::memcpy(image, buf, imageSize);
    // A file that ends inside the split keeps the split in force.
    if (got == dataFileSize) *split = saneSplit(getSplit(buf + imageSize));
    return dataRead;
}

int discRead(const char* name) {
    switch (readDataFile(name, eepromData, &misc.defaultSplit)) {
    case dataNotOpened: {
        std::string text = std::string("Problem opening file\n    ") + name + "\n\n   Press any key";
        notice(text.c_str());
        return 0;
    }
    case dataTooShort:
        notice("Problem reading from file");
        return 0;
    case dataRead: break;
    }
    dataEdited = 0;
    return 1;
}

int discWrite(const char* name) {
    platform::SafeWriter out;
    if (!out.open(name)) return fileNotOpened;
    format(eepromData);
    unsigned char buf[dataFileSize];
    std::memcpy(buf, eepromData, imageSize);
    putSplit(buf + imageSize, misc.defaultSplit);
    if (out.write(buf, sizeof buf) != sizeof buf || !out.commit()) return fileNotWritten;
    return fileWritten;
}
