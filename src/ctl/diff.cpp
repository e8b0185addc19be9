/*
 * Compares two personalities and returns one text line per difference. The blocks are read and
 * formatted through global state, so one side is loaded into it with restore before its values are
 * taken. Parameter blocks are swapped in one at a time and compared by the labelled values of the
 * report, with raw bytes as the fallback. Channels and groups have comparisons of their own, and
 * last come image bits that no formatting writes. The global state is kept first and put back at
 * the end, so a new step must stay between those two calls.
 */
#include "ctl/diff.h"
#include "ctl/legacy_globals.h"

#include "ctl/channel_csv.h"
#include "ctl/report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace ctl {

namespace {

struct Item {
    std::string key;   // "Scan / Dual Watch Time"
    std::string value;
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

// The labelled values of the report's pages of parameters (the channel
// table has its own comparison).
void parseSection(const std::string& page, std::vector<Item>& out) {
    // The heading last seen prefixes each label until the next one: "Dual Watch Time: 5" below
    // "Scan Parameters" becomes the key "Scan / Dual Watch Time" with the value 5. Each page
    // starts without a section.
    std::string section;
    std::size_t start = 0;
    while (start <= page.size()) {
        std::size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        std::string line = page.substr(start, end - start);
        start = end + 1;
        std::string t = trim(line);
        if (t.empty() || t[0] == '*') continue;
        // The first colon splits label from value and takes precedence over a gap of two spaces,
        // so "Tag:  A" is split at the colon. A line with neither is a heading.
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
        out.push_back({section.empty() ? label : section + " / " + label, value});
    }
}

// Values that the screens show but the report does not.
void extras(std::vector<Item>& out) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", unsigned(scan.homeChannel));
    out.push_back({"Scan / Home Channel", buf});
    std::snprintf(buf, sizeof buf, "%d", int(mkt.marketNumber));
    out.push_back({"Marketing / Market Number", buf});
    out.push_back({"Marketing / SW Version", mkt.swVersion});
    std::snprintf(buf, sizeof buf, "%.1f", misc.defaultSplit);
    out.push_back({"Miscellaneous / Default Split", buf});
}

// Reads the global blocks as they are now, so the caller decides what is compared by what it has
// loaded. If the report fails, only the values of extras are left.
std::vector<Item> namedValues() {
    std::vector<Item> out;
    std::string text;
    if (reportText("", true, &text) == Report::ok) {
        std::vector<std::string> pages;
        std::size_t s = 0, f;
        while ((f = text.find('\f', s)) != std::string::npos) {
            pages.push_back(text.substr(s, f - s));
            s = f + 1;
        }
        pages.push_back(text.substr(s));
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (i != 1) parseSection(pages[i], out);   // page 1 is the channel table
    }
    extras(out);
    return out;
}

void compareItems(const std::vector<Item>& a, const std::vector<Item>& b, std::vector<std::string>& out) {
    std::map<std::string, std::string> inB;
    // emplace keeps the first value of a repeated key, and seen does the same for a, so both sides
    // compare their first occurrence.
    for (auto& i : b) inB.emplace(i.key, i.value);
    std::set<std::string> seen;
    for (auto& i : a) {
        if (!seen.insert(i.key).second) continue;
        auto it = inB.find(i.key);
        if (it == inB.end()) out.push_back(i.key + ": " + i.value + " -> (not shown)");
        else if (it->second != i.value) out.push_back(i.key + ": " + i.value + " -> " + it->second);
    }
    std::set<std::string> inA;
    for (auto& i : a) inA.insert(i.key);
    // Keys that only b has are found in a second pass, so they come after all lines for a's keys.
    for (auto& i : b)
        if (!inA.count(i.key) && seen.insert(i.key).second) out.push_back(i.key + ": (not shown) -> " + i.value);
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
    // Finds runs of neighbouring bytes with a difference in a masked bit. If bytes 0x10 to 0x12
    // differ, i is 0x10, j stops at 0x12 and 3 bytes of each side are printed. Whole bytes are
    // shown, including bits outside the mask.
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

// A parameter block: its name, how to take it from another personality
// and how to write it into an image.
struct Block {
    const char* name;
    // Both functions work on the global block: take overwrites it with that of the given
    // personality, and format writes it into an image.
    std::function<void(const Personality&)> take;
    std::function<void(unsigned char*)> format;
};

// Some formatters also read other global blocks, such as channels for Scan or option for
// Signalling. Those stay as loaded while one block is swapped, so the difference is that of the
// block alone.
const std::vector<Block>& blocks() {
    static const std::vector<Block> list = {
        {"Hardware", [](const Personality& p) { hardware = p.hardware; }, [](unsigned char* i) { hardware.format(i); }},
        {"Option", [](const Personality& p) { option = p.option; }, [](unsigned char* i) { option.format(i); }},
        {"Scan", [](const Personality& p) { scan = p.scan; }, [](unsigned char* i) { scan.format(i, channels); }},
        {"Signalling", [](const Personality& p) { signalling = p.signalling; },
         [](unsigned char* i) { signalling.format(i, option); }},
        {"Front Panel", [](const Personality& p) { front = p.front; }, [](unsigned char* i) { front.format(i, FrontParams::accAllowed(option, misc)); }},
        {"Emergency", [](const Personality& p) { emergen = p.emergen; }, [](unsigned char* i) { emergen.format(i); }},
        {"Miscellaneous", [](const Personality& p) { misc = p.misc; }, [](unsigned char* i) { misc.format(i, option); }},
        {"Marketing", [](const Personality& p) { mkt = p.mkt; }, [](unsigned char* i) { mkt.format(i); }},
    };
    return list;
}

void channelLines(const Personality& a, const Personality& b, std::vector<std::string>& out) {
    const auto& cols = channelColumns();
    int last = std::max(a.channels.totalChans, b.channels.totalChans);
    for (int n = 1; n <= last && n <= maxChans; ++n) {
        bool inA = n <= a.channels.totalChans, inB = n <= b.channels.totalChans;
        std::vector<std::string> ra, rb;
        // channelRow works on the loaded state here, so each row is taken right after its own side
        // is restored.
        restore(a);
        if (inA) ra = channelRow(n);
        restore(b);
        if (inB) rb = channelRow(n);
        std::string ch = "channel " + std::to_string(n);
        // A row left empty must not reach the column loop below, which indexes both rows.
        if (!inA || !inB) {
            out.push_back(ch + ": " + (inA ? "in use" : "not in use") + " -> " + (inB ? "in use" : "not in use"));
            continue;
        }
        // The record's bytes are named only where no shown value explains
        // them (a new frequency brings its own step and tuning bytes).
        std::vector<std::string> named, bytes;
        for (std::size_t c = 1; c < cols.size(); ++c)
            if (ra[c] != rb[c])
                (isByteColumn(c) ? bytes : named).push_back(ch + " " + cols[c] + ": " + ra[c] + " -> " + rb[c]);
        for (auto& l : named.empty() ? bytes : named) out.push_back(l);
    }
}

void groupLines(const Channels& a, const Channels& b, std::vector<std::string>& out) {
    for (int g = 0; g < maxGroups; ++g) {
        std::string grp = "group " + std::to_string(g + 1);
        auto line = [&](const char* what, const std::string& x, const std::string& y) {
            if (x != y) out.push_back(grp + " " + what + ": " + x + " -> " + y);
        };
        line("size", std::to_string(a.groupSize[g]), std::to_string(b.groupSize[g]));
        // Tags are taken as exactly tagLen characters, so padding counts and no terminating zero
        // is relied on.
        line("tag", std::string(a.groupTag[g], tagLen), std::string(b.groupTag[g], tagLen));
        auto yn = [](bool v) { return std::string(v ? "yes" : "no"); };
        line("vts", yn(a.groupFlags[g] & groupVts), yn(b.groupFlags[g] & groupVts));
        line("group scan", yn(a.groupFlags[g] & groupScan), yn(b.groupFlags[g] & groupScan));
        line("aux", std::to_string(a.groupAux[g]), std::to_string(b.groupAux[g]));
    }
}

// Bits that formatting writes whatever the image held before.
void ownedBits(const Personality& p, unsigned char* mask) {
    // Formats the same blocks over an all-zero and an all-one image. A bit that comes out equal
    // was written; one that differs kept its background. If only the low half of a byte is set to
    // 5, the results are 05 and F5, and the mask gains 0F. Bits are only added, so one mask can
    // gather several personalities.
    restore(p);
    auto zero = std::make_unique<unsigned char[]>(imageSize), ones = std::make_unique<unsigned char[]>(imageSize);
    std::memset(zero.get(), 0x00, imageSize);
    std::memset(ones.get(), 0xFF, imageSize);
    personality().format(zero.get());
    personality().format(ones.get());
    for (std::size_t i = 0; i < imageSize; ++i) mask[i] |= (unsigned char)~(zero[i] ^ ones[i]);
}

} // namespace

std::vector<std::string> differences(const Personality& a, const Personality& b) {
    auto saved = std::make_unique<Personality>();
    keep(*saved);
    std::vector<std::string> out;
    std::set<std::string> said;

    restore(a);
    std::vector<Item> base = namedValues();
    auto img = std::make_unique<unsigned char[]>(imageSize), other = std::make_unique<unsigned char[]>(imageSize);
    for (const Block& blk : blocks()) {
        restore(a);
        // Both images start as zeros, so bytes that the block does not write compare equal.
        std::memset(img.get(), 0, imageSize);
        blk.format(img.get());
        blk.take(b);
        std::memset(other.get(), 0, imageSize);
        blk.format(other.get());
        std::vector<std::string> lines;
        compareItems(base, namedValues(), lines);
        std::size_t before = out.size();
        // The same line can turn up for more than one swapped block; said lets it out once.
        for (auto& l : lines)
            if (said.insert(l).second) out.push_back(l);
        // A block whose bytes differ where nothing named shows it.
        if (out.size() == before && lines.empty() && std::memcmp(img.get(), other.get(), imageSize) != 0) {
            auto all = std::make_unique<unsigned char[]>(imageSize);
            std::memset(all.get(), 0xFF, imageSize);
            byteRuns(img.get(), other.get(), all.get(), std::string(blk.name) + " ", "", out);
        }
    }

    channelLines(a, b, out);
    groupLines(a.channels, b.channels, out);

    auto owned = std::make_unique<unsigned char[]>(imageSize);
    std::memset(owned.get(), 0, imageSize);
    ownedBits(a, owned.get());
    ownedBits(b, owned.get());
    // Inverted, the mask holds the bits that neither a nor b writes when formatted, so bytes that
    // belong to a field are not listed again as raw differences.
    for (std::size_t i = 0; i < imageSize; ++i) owned[i] = (unsigned char)~owned[i];
    byteRuns(a.image, b.image, owned.get(), "", " (no field)", out);

    restore(*saved);
    return out;
}

} // namespace ctl
