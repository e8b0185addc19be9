#include "ctl/diff.h"

#include "ctl/channel_csv.h"
#include "ctl/report.h"
#include "platform/cp437.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace ctl {

namespace {

struct Item {
    std::string section; // "Scan", as the screens' titles say it; "" above the first
    std::string label;   // "Dual Watch Time"
    std::string value;
    std::string key() const { return section.empty() ? label : section + " / " + label; }
};

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "Scan Parameters" is "Scan", as the screens' titles say it.
std::string sectionName(std::string s) {
    for (const char* tail : {" Parameters", " Environments"}) {
        std::size_t n = std::strlen(tail);
        if (s.size() > n && s.compare(s.size() - n, n, tail) == 0) s.erase(s.size() - n);
    }
    return s;
}

// The labelled values of one of the report's pages of parameters.
void parseSection(const std::string& page, std::vector<Item>& out) {
    std::string section;
    std::size_t start = 0;
    while (start <= page.size()) {
        std::size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        std::string line = page.substr(start, end - start);
        start = end + 1;
        std::string t = trim(line);
        if (t.empty() || t[0] == '*') continue;
        std::size_t colon = t.find(':'), gap = t.find("  ");
        std::string label, value;
        if (colon != std::string::npos) {
            label = trim(t.substr(0, colon));
            value = trim(t.substr(colon + 1));
        } else if (gap != std::string::npos) {
            label = trim(t.substr(0, gap));
            value = trim(t.substr(gap));
        } else {
            section = sectionName(t);
            continue;
        }
        if (label == "File Name") continue;
        out.push_back({section, label, value});
    }
}

std::string format(const char* fmt, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return trim(buf);
}

// Every named value of a personality: the report's pages of parameters
// (the channel table has its own comparison), with the values that the
// screens show finer or the report not at all.
std::vector<Item> namedValues(const Personality& p) {
    std::vector<Item> out;
    std::string text;
    if (reportText(p, "", true, &text) == Report::ok) {
        std::size_t s = 0, page = 0;
        for (;;) {
            std::size_t f = text.find('\f', s);
            if (page++ != 1) parseSection(text.substr(s, f == std::string::npos ? f : f - s), out);
            if (f == std::string::npos) break;
            s = f + 1;
        }
    }
    // The report rounds the first IF to 100 kHz; the hardware screen shows 10 kHz.
    for (Item& i : out)
        if (i.section == "Hardware" && i.label == "First IF") i.value = format("%5.2fMHz", p.hardware.firstIf);
    out.push_back({"Scan", "Home Channel", std::to_string(p.scan.homeChannel)});
    out.push_back({"Marketing", "Market Number", std::to_string(p.mkt.marketNumber)});
    out.push_back({"Marketing", "SW Version", platform::printable(p.mkt.swVersion)});
    out.push_back({"Miscellaneous", "Default Split", format("%.1f", p.misc.defaultSplit)});
    return out;
}

// A parameter block: its name and how it writes itself into an image,
// given the blocks of its own personality that it depends on.
struct Block {
    const char* name;
    void (*format)(const Personality& p, unsigned char* img);
};

enum BlockId { bHardware, bOption, bScan, bSignalling, bFront, bEmergency, bMisc, bMarketing, blockCount };

const Block blocks[blockCount] = {
    {"Hardware", [](const Personality& p, unsigned char* i) { p.hardware.format(i); }},
    {"Option", [](const Personality& p, unsigned char* i) { p.option.format(i); }},
    {"Scan", [](const Personality& p, unsigned char* i) { ScanParams(p.scan).format(i, p.channels); }},
    {"Signalling", [](const Personality& p, unsigned char* i) { SignalParams(p.signalling).format(i, p.option); }},
    {"Front Panel",
     [](const Personality& p, unsigned char* i) { FrontParams(p.front).format(i, FrontParams::accAllowed(p.option, p.misc)); }},
    {"Emergency", [](const Personality& p, unsigned char* i) { p.emergen.format(i); }},
    {"Miscellaneous", [](const Personality& p, unsigned char* i) { MiscParams(p.misc).format(i, p.option); }},
    {"Marketing", [](const Personality& p, unsigned char* i) { p.mkt.format(i); }},
};

// The block a named value comes from: by its section, or by its label
// where a section shows two blocks. -1 for none.
int ownerOf(const Item& i) {
    static const struct { const char* section; const char* label; BlockId block; } owners[] = {
        {"Hardware", "Encryption Device", bOption}, {"Hardware", "DTMF Device", bOption},
        {"Hardware", "Sub CPU", bOption},           {"Hardware", nullptr, bHardware},
        {"Power Saving", nullptr, bMisc},           {"Scan", nullptr, bScan},
        {"Key Definition", "Power on condition", bMisc}, {"Key Definition", nullptr, bFront},
        {"ANI", nullptr, bSignalling},              {"DTMF", nullptr, bSignalling},
        {"PAGE Codes", nullptr, bSignalling},       {"2 TONE Codes", nullptr, bSignalling},
        {"", "Serial No", bMarketing},              {"Marketing", nullptr, bMarketing},
        {"Miscellaneous", nullptr, bMisc},
    };
    for (auto& o : owners)
        if (i.section == o.section && (!o.label || i.label == o.label)) return o.block;
    return -1;
}

struct Change {
    int block;
    std::string line;
};

// The named values that differ, a value that only one side shows included.
std::vector<Change> namedChanges(const std::vector<Item>& a, const std::vector<Item>& b) {
    std::map<std::string, const Item*> inB;
    for (auto& i : b) inB.emplace(i.key(), &i);
    std::vector<Change> out;
    std::set<std::string> seen;
    auto add = [&](const Item& i, const std::string& from, const std::string& to) {
        if (from != to) out.push_back({ownerOf(i), i.key() + ": " + from + " -> " + to});
    };
    for (auto& i : a)
        if (seen.insert(i.key()).second) {
            auto it = inB.find(i.key());
            add(i, i.value, it == inB.end() ? "(not shown)" : it->second->value);
        }
    for (auto& i : b)
        if (seen.insert(i.key()).second) add(i, "(not shown)", i.value);
    return out;
}

std::string hexBytes(const unsigned char* p, std::size_t n) {
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += (i ? " " : "") + std::string(b);
    }
    return s;
}

std::string range(std::size_t from, std::size_t to) {
    char b[40];
    if (from == to) std::snprintf(b, sizeof b, "byte 0x%04zX", from);
    else std::snprintf(b, sizeof b, "bytes 0x%04zX-0x%04zX", from, to);
    return b;
}

// Lines for runs of bytes where the images differ within a mask.
void byteRuns(const unsigned char* a, const unsigned char* b, const unsigned char* mask, const std::string& what,
              const std::string& note, std::vector<std::string>& out) {
    std::size_t i = 0;
    while (i < imageSize) {
        if (!((a[i] ^ b[i]) & mask[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < imageSize && ((a[j + 1] ^ b[j + 1]) & mask[j + 1])) ++j;
        out.push_back(what + range(i, j) + note + ": " + hexBytes(a + i, j - i + 1) + " -> " + hexBytes(b + i, j - i + 1));
        i = j + 1;
    }
}

using Image = std::unique_ptr<unsigned char[]>;

Image blankImage(unsigned char fill) {
    Image img = std::make_unique<unsigned char[]>(imageSize);
    std::memset(img.get(), fill, imageSize);
    return img;
}

void channelLines(const Personality& a, const Personality& b, std::vector<std::string>& out) {
    const auto& cols = channelColumns();
    int last = std::max(a.channels.totalChans, b.channels.totalChans);
    for (int n = 1; n <= last && n <= maxChans; ++n) {
        bool inA = n <= a.channels.totalChans, inB = n <= b.channels.totalChans;
        std::string ch = "channel " + std::to_string(n);
        if (!inA || !inB) {
            out.push_back(ch + ": " + (inA ? "in use" : "not in use") + " -> " + (inB ? "in use" : "not in use"));
            continue;
        }
        std::vector<std::string> ra = channelRow(a, n), rb = channelRow(b, n);
        // The record's bytes are named only where no shown value explains
        // them (a new frequency brings its own step and tuning bytes).
        std::vector<std::string> named, bytes;
        for (std::size_t c = 1; c < cols.size(); ++c)
            if (ra[c] != rb[c])
                (isByteColumn(c) ? bytes : named)
                    .push_back(ch + " " + cols[c] + ": " + platform::printable(ra[c]) + " -> " + platform::printable(rb[c]));
        for (auto& l : named.empty() ? bytes : named) out.push_back(l);
    }
}

void groupLines(const Channels& a, const Channels& b, std::vector<std::string>& out) {
    for (int g = 0; g < maxGroups; ++g) {
        std::string grp = "group " + std::to_string(g + 1);
        auto line = [&](const char* what, const std::string& x, const std::string& y) {
            if (x != y) out.push_back(grp + " " + what + ": " + x + " -> " + y);
        };
        auto tag = [](const char* t) { return platform::printable(std::string_view(t, tagLen)); };
        line("size", std::to_string(a.groupSize[g]), std::to_string(b.groupSize[g]));
        line("tag", tag(a.groupTag[g]), tag(b.groupTag[g]));
        auto yn = [](bool v) { return std::string(v ? "yes" : "no"); };
        line("vts", yn(a.groupFlags[g] & groupVts), yn(b.groupFlags[g] & groupVts));
        line("group scan", yn(a.groupFlags[g] & groupScan), yn(b.groupFlags[g] & groupScan));
        line("aux", std::to_string(a.groupAux[g]), std::to_string(b.groupAux[g]));
    }
}

// Bits that formatting p writes whatever the image held before.
void ownedBits(const Personality& p, unsigned char* mask) {
    Image zero = blankImage(0x00), ones = blankImage(0xFF);
    auto copy = std::make_unique<Personality>(p);
    copy->format(zero.get());
    *copy = p;
    copy->format(ones.get());
    for (std::size_t i = 0; i < imageSize; ++i) mask[i] |= (unsigned char)~(zero[i] ^ ones[i]);
}

// Bytes that the marketing block reads and no block writes: the serial
// number and the software version, which have lines of their own.
void marketingReads(const unsigned char* image, unsigned char* mask) {
    MarketingParams read;
    read.extract(image);
    Image probe = blankImage(0);
    std::memcpy(probe.get(), image, imageSize);
    for (std::size_t i = 0; i < imageSize; ++i) {
        probe[i] ^= 0xFF;
        MarketingParams m;
        m.extract(probe.get());
        if (std::strcmp(m.serialNo, read.serialNo) != 0 || std::strcmp(m.swVersion, read.swVersion) != 0)
            mask[i] = 0xFF;
        probe[i] ^= 0xFF;
    }
}

} // namespace

std::vector<std::string> differences(const Personality& a, const Personality& b) {
    std::vector<std::string> out;
    std::vector<Change> named = namedChanges(namedValues(a), namedValues(b));

    // Block by block: its named changes, or the bytes it writes
    // differently where nothing named shows it.
    Image imgA = blankImage(0), imgB = blankImage(0), all = blankImage(0xFF);
    for (int k = 0; k < blockCount; ++k) {
        std::size_t before = out.size();
        for (const Change& c : named)
            if (c.block == k) out.push_back(c.line);
        if (out.size() != before) continue;
        std::memset(imgA.get(), 0, imageSize);
        std::memset(imgB.get(), 0, imageSize);
        blocks[k].format(a, imgA.get());
        blocks[k].format(b, imgB.get());
        byteRuns(imgA.get(), imgB.get(), all.get(), std::string(blocks[k].name) + " ", "", out);
    }
    for (const Change& c : named)
        if (c.block < 0) out.push_back(c.line);

    channelLines(a, b, out);
    groupLines(a.channels, b.channels, out);

    Image owned = blankImage(0);
    ownedBits(a, owned.get());
    ownedBits(b, owned.get());
    marketingReads(a.image, owned.get());
    marketingReads(b.image, owned.get());
    for (std::size_t i = 0; i < imageSize; ++i) owned[i] = (unsigned char)~owned[i];
    byteRuns(a.image, b.image, owned.get(), "", " (no field)", out);
    return out;
}

} // namespace ctl
