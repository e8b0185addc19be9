#include "core/datafile.h"
#include "core/text.h"

#include "platform/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

static_assert(sizeof(double) == splitSize, "the split is stored as an 8-byte double");

namespace {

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
        if (equalsIgnoringCase(name, factory)) {
            std::string shipped = platform::dataFile(name);
            if (!shipped.empty()) return platform::openRead(shipped);
        }
    return -1;
}

} // namespace

DataFileResult readDataFile(const char* name, Personality& p) {
    int fd = openData(name);
    if (fd < 0) return DataFileResult::NotOpened;
    // Read into a buffer first: a short file leaves the image as it was.
    unsigned char buf[dataFileSize];
    std::size_t got = platform::readAll(fd, buf, sizeof buf);
    platform::closeFile(fd);
    if (got < imageSize) return DataFileResult::TooShort;
    std::memcpy(p.image, buf, imageSize);
    // A file that ends inside the split keeps the split in force.
    if (got == dataFileSize) p.misc.defaultSplit = saneSplit(getSplit(buf + imageSize));
    return DataFileResult::Read;
}

namespace {

// Formats the personality into the file opened in `out` and puts it in place.
bool writeInto(platform::SafeWriter& out, Personality& p) {
    p.formatImage();
    unsigned char buf[dataFileSize];
    std::memcpy(buf, p.image, imageSize);
    putSplit(buf + imageSize, p.misc.defaultSplit);
    return out.write(buf, sizeof buf) == sizeof buf && out.commit();
}

} // namespace

WriteResult writeDataFile(const char* name, Personality& p) {
    platform::SafeWriter out;
    if (!out.open(name)) return WriteResult::NotOpened;
    return writeInto(out, p) ? WriteResult::Written : WriteResult::NotWritten;
}

WriteResult writeNewDataFile(const std::string& name, Personality& p, unsigned mode, int* error) {
    platform::SafeWriter out;
    WriteResult result = WriteResult::Written;
    if (!out.open(name, mode, platform::Naming::AnyCase, platform::Placing::NewOnly))
        result = out.refusal() == platform::SaveRefusal::Exists ? WriteResult::Exists : WriteResult::NotOpened;
    else if (!writeInto(out, p))
        result = out.refusal() == platform::SaveRefusal::Exists ? WriteResult::Exists : WriteResult::NotWritten;
    if (error) *error = result == WriteResult::Written ? 0 : out.error();
    return result;
}
