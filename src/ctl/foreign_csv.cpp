/*
 * Reads and writes channel lists as CSV with a fixed set of named columns. isForeignCsv knows such
 * a list by its header line. importForeignCsv checks each row against a working copy of the
 * personality, gathers faults and notes by line and column, and replaces the caller's personality
 * only when there was no fault at all. exportForeignCsv writes the enabled channels back under the
 * same columns. Both directions share the Col numbering and the bit masks, so a change to one
 * side's mapping needs the other's as well.
 */
#include "ctl/foreign_csv.h"

#include "core/channel.h"
#include "core/hardware.h"
#include "ctl/csv.h"
#include "ctl/channel_entry.h"
#include "ctl/toml_form.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ctl {

namespace {

// Indexes colNames and the cells of a row, so the two lists must keep the same order. The export
// also writes its columns in this order.
enum Col { cLocation, cName, cFrequency, cDuplex, cOffset, cTone, cRTone, cCTone, cDtcs, cPolarity, cRxDtcs,
           cCross, cMode, cTStep, cSkip, cPower, cComment, colCount };

const char* const colNames[colCount] = {"Location", "Name", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq",
                                        "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",
                                        "TStep", "Skip", "Power", "Comment"};
// Written after the others, empty: the digital voice columns.
const char* const dvNames[] = {"URCALL", "RPT1CALL", "RPT2CALL", "DVCODE"};

// modePower set means low power: the import sets it for low and the export reads it as "Low".
constexpr uint8_t modePower = 0x04, modeNarrow = 0x08, modeTxInhibit = 0x20;
// A tone byte holds the table index in its low seven bits. The import keeps the top bit, toneSave,
// as the channel had it.
constexpr uint8_t sigTones = 0x60, toneSave = 0x80, toneIdx = 0x7F;

// Equal but for the case of ASCII letters.
bool equalNoCase(const std::string& a, const std::string& b) {
    // The casts matter: std::tolower is undefined for negative values, which a plain char above
    // 0x7F can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool same(const std::string& a, const char* b) { return equalNoCase(trim(a), b); }

// Gives -1 for a name that is not in the table; the import passes over such columns.
int columnOf(const std::string& name) {
    for (int i = 0; i < colCount; ++i)
        if (same(name, colNames[i])) return i;
    return -1;
}

// The whole cell must be one finite number: "146.52 MHz", "inf" and an empty cell are refused, and
// *out is then left as it was.
bool parseNumber(const std::string& s, double* out) {
    std::string t = trim(s);
    if (t.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// A DCS code of the table by its digits ("23" is 023), -1 when none.
int dcsIndexOf(const std::string& s) {
    // Anything longer than three digits, or with an 8 or 9 in it, is refused before the table is
    // searched.
    std::string t = trim(s);
    if (t.empty() || t.size() > 3 || t.find_first_not_of("01234567") != std::string::npos) return -1;
    while (t.size() < 3) t = "0" + t;
    return toneIndexOf(subDcs, t);
}

// f must hold exactly one conversion for a double. Text beyond 39 characters is cut.
std::string fmt(const char* f, double v) {
    char b[40];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// The signalling of a row: the transmit and receive tone kinds ("Tone",
// "DTCS" or "") and their tones.
struct Signal {
    std::string tx, rx;
};

// Either side may be empty: "->DTCS" gives an empty tx and rx "DTCS". Kinds are matched with their
// case. s is filled even when a kind is unknown and the result is false.
bool splitCross(const std::string& cross, Signal* s) {
    std::size_t arrow = cross.find("->");
    if (arrow == std::string::npos) return false;
    s->tx = trim(cross.substr(0, arrow));
    s->rx = trim(cross.substr(arrow + 2));
    auto ok = [](const std::string& k) { return k.empty() || k == "Tone" || k == "DTCS"; };
    return ok(s->tx) && ok(s->rx);
}

} // namespace

// Only the first line is parsed, so a fault further down does not keep the list from being
// recognized. Five columns must be there, in any order; the import takes the others as empty when
// they are missing.
bool isForeignCsv(const std::string& text) {
    std::size_t end = text.find_first_of("\r\n");
    csv::Result r = csv::parse(text.substr(0, end));
    if (r.status != csv::Parse::ok || r.records.empty()) return false;
    bool seen[colCount] = {};
    for (const std::string& f : r.records[0].fields)
        if (int c = columnOf(f); c >= 0) seen[c] = true;
    return seen[cLocation] && seen[cFrequency] && seen[cDuplex] && seen[cOffset] && seen[cTone];
}

ForeignImport importForeignCsv(const std::string& text, Personality& p) {
    ForeignImport out;
    // One fault a cell: a code read for both directions is told once.
    int toldLine = 0;
    bool told[colCount] = {};
    // Column -1 is a fault of the whole line: it is reported without a column name and is never
    // held back as a repeat.
    auto fail = [&](int line, int col, const std::string& why) {
        if (line != toldLine) std::fill(told, told + colCount, false), toldLine = line;
        if (col >= 0 && told[col]) return;
        if (col >= 0) told[col] = true;
        out.errors.push_back({line, col >= 0 ? colNames[col] : "", why});
    };
    csv::Result parsed = csv::parse(text);
    if (parsed.status != csv::Parse::ok) {
        fail(parsed.line, -1, csv::reason(parsed.status));
        return out;
    }
    if (parsed.records.empty()) {
        fail(1, -1, "no header line");
        return out;
    }
    const csv::Record& head = parsed.records[0];
    // Maps a field's place in the file to its Col. When a column comes twice, the later cell is
    // the one used.
    std::vector<int> colOf(head.fields.size(), -1);
    for (std::size_t i = 0; i < head.fields.size(); ++i) colOf[i] = columnOf(head.fields[i]);

    // Locations counted from 0 are channels counted from 1.
    int first = 1;
    // All rows are looked through first, because a single Location 0, wherever it stands, shifts
    // the numbering of the whole list.
    for (std::size_t r = 1; r < parsed.records.size(); ++r)
        for (std::size_t i = 0; i < parsed.records[r].fields.size() && i < colOf.size(); ++i)
            if (colOf[i] == cLocation && trim(parsed.records[r].fields[i]) == "0") first = 0;

    // table and hw refer into this copy, so the rows can be entered one after another without
    // touching p.
    auto w = std::make_unique<Personality>(p);
    Channels& table = w->channels;
    const Hardware& hw = w->hardware;
    // The line each channel was first given on, indexed by channel number from 1; 0 means not
    // given yet.
    std::vector<int> lineOf(maxChans + 1, 0);
    std::vector<int> priorityLine(maxGroups, 0);
    for (std::size_t r = 1; r < parsed.records.size(); ++r) {
        const csv::Record& rec = parsed.records[r];
        const int line = rec.line;
        if (rec.fields.size() != head.fields.size()) {
            fail(line, -1, std::to_string(rec.fields.size()) + " fields where the header has " + std::to_string(head.fields.size()));
            continue;
        }
        // A missing column reads like an empty cell: no Mode means FM, no Power high, no Skip
        // scanned.
        std::string in[colCount];
        for (std::size_t i = 0; i < rec.fields.size(); ++i)
            if (colOf[i] >= 0) in[colOf[i]] = rec.fields[i];
        std::size_t errorsBefore = out.errors.size();

        double loc;
        // The upper bound is checked while the value is still a double, so the conversion to int
        // below cannot overflow.
        if (!parseNumber(in[cLocation], &loc) || loc != std::floor(loc) || loc < first || loc > 100000) {
            fail(line, cLocation, "\"" + in[cLocation] + "\" is not a channel number");
            continue;
        }
        // With Location 4, a list counted from 0 means channel 5 and one counted from 1 means
        // channel 4.
        int n = int(loc) + (1 - first);
        if (n > table.totalChans) {
            fail(line, cLocation, "channel " + std::to_string(n) + " is not in use (the groups hold " +
                                      std::to_string(table.totalChans) + " channels)");
            continue;
        }
        if (lineOf[size_t(n)]) {
            fail(line, cLocation, "channel " + std::to_string(n) + " is already on line " + std::to_string(lineOf[size_t(n)]));
            continue;
        }
        // Set before the other cells are checked, so a second row for this channel is a fault even
        // when the first one is refused.
        lineOf[size_t(n)] = line;
        // The row changes a copy of the channel, and whatever the list has no column for stays as
        // it was.
        Channel c = table.channel[n - 1];

        // Name: the tag in the radio's characters.
        std::string name = trim(in[cName]), tag;
        // Goes byte by byte: small letters become capitals and each byte not allowed in a tag
        // becomes a space.
        for (char ch : name) {
            char u = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
            tag += tagCharAllowed(u) ? u : ' ';
        }
        if (tag.size() > std::size_t(tagLen)) tag.resize(tagLen);
        std::string shown = trim(tag), upper;
        for (char ch : name) upper += ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
        // Compared with the name in capitals, so a change of case alone gives no note, while a
        // replaced or cut character does.
        if (shown != upper) {
            std::string safe;
            for (unsigned char ch : name) safe += ch < 0x20 || ch == 0x7F ? '?' : char(ch);
            out.notes.push_back({line, "Name", "\"" + safe + "\" is the tag \"" + shown + "\""});
        }
        // Padded to the full length, so the copy below takes exactly tagLen characters and the
        // ending NUL.
        tag.resize(tagLen, ' ');
        std::memcpy(c.tag, tag.c_str(), tagLen + 1);

        // Frequency and duplex to receive and transmit.
        double rx = 0, offset = 0, tx = 0;
        bool rxOk = parseNumber(in[cFrequency], &rx);
        if (!rxOk) fail(line, cFrequency, "\"" + in[cFrequency] + "\" is not a frequency in MHz");
        std::string duplex = trim(in[cDuplex]);
        bool offsetOk = trim(in[cOffset]).empty() ? (offset = 0, true) : parseNumber(in[cOffset], &offset);
        if (!offsetOk) fail(line, cOffset, "\"" + in[cOffset] + "\" is not an offset in MHz");
        // With "split" the Offset cell is the transmit frequency itself. With "off" the channel
        // transmits nothing, but still gets its receive frequency as the transmit one.
        bool inhibit = false;
        if (duplex.empty()) tx = rx;
        else if (duplex == "+") tx = rx + offset;
        else if (duplex == "-") tx = rx - offset;
        else if (same(duplex, "split")) tx = offset;
        else if (same(duplex, "off")) tx = rx, inhibit = true;
        else fail(line, cDuplex, "\"" + duplex + "\" is not \"\", +, -, split or off");
        // Rounds to 10 Hz, so that the binary remainder of a sum such as 146.94 - 0.6 does not
        // reach the frequency check.
        tx = std::round(tx * 100000.0) / 100000.0;
        if (rxOk) {
            std::string why = freqFault(hw, rx);
            if (!why.empty()) fail(line, cFrequency, why);
            else if (offsetOk) {
                std::string txWhy = freqFault(hw, tx);
                if (!txWhy.empty()) fail(line, same(duplex, "split") ? cOffset : cDuplex, "transmit " + txWhy);
            }
        }

        // Tone modes to the channel's sub-audio type and its two tones.
        Signal sig;
        std::string mode = trim(in[cTone]);
        if (mode.empty()) sig = {"", ""};
        else if (mode == "Tone") sig = {"Tone", ""};
        else if (mode == "TSQL") sig = {"Tone", "Tone"};
        else if (mode == "DTCS") sig = {"DTCS", "DTCS"};
        else if (mode == "Cross") {
            // The cross mode of a list without the column: tone each way.
            if (!splitCross(trim(in[cCross]).empty() ? "Tone->Tone" : in[cCross], &sig)) fail(line, cCross, "\"" + in[cCross] + "\" is no cross mode the radio has");
        } else fail(line, cTone, "\"" + mode + "\" is not \"\", Tone, TSQL, DTCS or Cross");
        // A channel stores a single sub-audio type for both directions, so a mix cannot be held.
        // One side empty is fine.
        if ((sig.tx == "Tone" && sig.rx == "DTCS") || (sig.tx == "DTCS" && sig.rx == "Tone"))
            fail(line, cCross, "a channel has CTCSS or DCS, not one of each");
        int enc = 0, dec = 0, sub = subNone;
        // Index 0 stands for no tone, so a cell that leads to it is a fault here. After a fault 0
        // is returned and the row's other cells are still checked.
        auto ctcss = [&](int col) {
            int t = toneIndexOf(subCtcss, in[col]);
            if (t <= 0) fail(line, col, "\"" + in[col] + "\" is no CTCSS tone of the radio");
            return t < 0 ? 0 : t;
        };
        // The first letter is for transmit and the second for receive: "RN" puts the complement in
        // place of the transmit code only.
        std::string pol = trim(in[cPolarity]);
        if (pol.empty()) pol = "NN";
        auto dcs = [&](int col, bool reversed) {
            int t = dcsIndexOf(in[col]);
            if (t <= 0) {
                fail(line, col, "\"" + in[col] + "\" is no DCS code of the radio");
                return 0;
            }
            // A code sent or heard inverted is its complement sent upright.
            return reversed ? int(dcsComplement[t]) : t;
        };
        // Polarity matters only to DCS, so a strange value on other rows is passed over. The
        // length is tested again below because checking goes on after this fault.
        if (sig.tx == "DTCS" || sig.rx == "DTCS") {
            if (pol.size() != 2 || (pol[0] != 'N' && pol[0] != 'R') || (pol[1] != 'N' && pol[1] != 'R'))
                fail(line, cPolarity, "\"" + pol + "\" is not NN, NR, RN or RR");
        }
        if (sig.tx == "Tone") enc = ctcss(cRTone), sub = subCtcss;
        if (sig.rx == "Tone") dec = ctcss(cCTone), sub = subCtcss;
        // TSQL uses the cToneFreq tone both ways: rToneFreq 88.5 with cToneFreq 100.0 gives 100.0
        // for transmit and receive.
        if (mode == "TSQL") enc = dec;
        if (sig.tx == "DTCS") enc = dcs(cDtcs, pol.size() == 2 && pol[0] == 'R'), sub = subDcs;
        if (sig.rx == "DTCS") {
            // RxDtcsCode counts only in Cross mode and when filled in; otherwise DtcsCode serves
            // for receiving too.
            int rxCol = mode == "Cross" && !trim(in[cRxDtcs]).empty() ? cRxDtcs : cDtcs;
            dec = dcs(rxCol, pol.size() == 2 && pol[1] == 'R');
            sub = subDcs;
        }

        std::string m = trim(in[cMode]);
        bool narrow = false;
        if (m == "NFM") narrow = true;
        else if (!(m == "FM" || m.empty())) fail(line, cMode, "\"" + m + "\": the radio has FM and NFM only");

        std::string power = trim(in[cPower]);
        bool low = false;
        double watts;
        // Only the first letter counts for words, and M is taken as low. In watts, less than 2 is
        // low: "0.5W" is low and "5.0W" high. The empty case comes first, so the looks at the
        // first and last character have one to find.
        if (power.empty() || toupper((unsigned char)power[0]) == 'H') low = false;
        else if (toupper((unsigned char)power[0]) == 'L' || toupper((unsigned char)power[0]) == 'M') low = true;
        else if (power.back() == 'W' && parseNumber(power.substr(0, power.size() - 1), &watts)) low = watts < 2.0;
        else fail(line, cPower, "\"" + power + "\" is not High, Low or a power in W");

        std::string skip = trim(in[cSkip]);
        if (!(skip.empty() || skip == "S" || skip == "P")) fail(line, cSkip, "\"" + skip + "\" is not \"\", S or P");

        // A row with a fault is not entered, but the rows after it are still checked, so one run
        // tells the faults of the whole list.
        if (out.errors.size() != errorsBefore) continue;
        // Puts the channel in use and clears its scan mode. Mode 0 is what the export writes as
        // "S"; rows without "S" get mode 3.
        c.status = uint8_t((c.status | statusEnabled) & ~statusScanMask);
        if (skip != "S") c.status = uint8_t(c.status | (3 << statusScanShift));
        c.modeBits = uint8_t((c.modeBits & ~(modePower | modeNarrow | modeTxInhibit)) | (low ? modePower : 0) |
                             (narrow ? modeNarrow : 0) | (inhibit ? modeTxInhibit : 0));
        c.subAudio = uint8_t(sub);
        if (sub == subNone) c.signalBits = uint8_t(c.signalBits & ~sigTones);
        c.encTone = uint8_t((c.encTone & toneSave) | (enc & toneIdx));
        c.decTone = uint8_t((c.decTone & toneSave) | (dec & toneIdx));
        enterRxFreq(hw, table, c, rx);
        enterTxFreq(hw, table, c, tx);
        table.channel[n - 1] = c;
        int g = -1;
        // The groups lie end to end, s being the first channel of group k. With sizes 10 and 20,
        // channel 15 is not below 11 but lies in 11 to 30, so g is 1.
        for (int k = 0, s = 1; k < maxGroups; s += table.groupSize[k], ++k)
            if (n >= s && n < s + table.groupSize[k]) g = k;
        if (skip == "P" && g >= 0) {
            // A group takes one priority channel from the list, and a second is a fault. A group
            // with no "P" row keeps the priority channel it had.
            if (priorityLine[size_t(g)])
                fail(line, cSkip, "group " + std::to_string(g + 1) + " already has its priority channel on line " +
                                      std::to_string(priorityLine[size_t(g)]));
            else {
                priorityLine[size_t(g)] = line;
                table.groupPriority[g] = uint16_t(n);
            }
        }
    }
    // All or nothing: a single fault leaves p as it was. The notes are returned either way.
    if (out.errors.empty()) p = *w;
    return out;
}

std::string exportForeignCsv(const Personality& p) {
    std::vector<std::string> head(colNames, colNames + colCount);
    for (const char* d : dvNames) head.push_back(d);
    std::string out = csv::line(head);
    const Channels& t = p.channels;
    for (int n = 1; n <= t.totalChans && n <= maxChans; ++n) {
        const Channel& c = t.channel[n - 1];
        if (!(c.status & statusEnabled)) continue; // the lists hold the channels in use only
        std::vector<std::string> row(head.size());
        row[cLocation] = std::to_string(n);
        // strnlen bounds the read at tagLen, in case the tag has no NUL.
        std::string tag(c.tag, strnlen(c.tag, tagLen));
        row[cName] = trim(tag);
        row[cFrequency] = fmt("%.6f", c.rxFreq);
        // Rounded to 10 Hz as in the import, so that equal frequencies give no tiny shift. Any
        // other difference is written as + or -, never as split.
        double split = std::round((c.txFreq - c.rxFreq) * 100000.0) / 100000.0;
        // Tested before the split, so a channel barred from transmitting is "off" whatever its
        // transmit frequency.
        if (c.modeBits & modeTxInhibit) row[cDuplex] = "off", row[cOffset] = "0.000000";
        else if (split == 0) row[cOffset] = "0.000000";
        else row[cDuplex] = split > 0 ? "+" : "-", row[cOffset] = fmt("%.6f", std::fabs(split));
        int enc = c.encTone & toneIdx, dec = c.decTone & toneIdx;
        // The tone columns are filled on every row; the Tone column decides which of them count.
        row[cRTone] = row[cCTone] = "88.5";
        row[cDtcs] = row[cRxDtcs] = "023";
        row[cPolarity] = "NN";
        auto tone = [&](int i) { return trim(toneText(subCtcss, unsigned(i))); };
        // An index of 0 is no tone. Transmit only gives "Tone", equal tones "TSQL", receive only
        // the cross mode "->Tone", and two different tones "Tone->Tone".
        if (c.subAudio == subCtcss && (enc || dec)) {
            if (enc && !dec) row[cTone] = "Tone", row[cRTone] = tone(enc);
            else if (enc == dec) row[cTone] = "TSQL", row[cCTone] = tone(dec), row[cRTone] = tone(enc);
            else {
                row[cTone] = "Cross";
                row[cCross] = std::string(enc ? "Tone" : "") + "->Tone";
                if (enc) row[cRTone] = tone(enc);
                row[cCTone] = tone(dec);
            }
        } else if (c.subAudio == subDcs && (enc || dec)) {
            // Codes are stored as sent upright, so polarity stays NN. Transmit only is the cross
            // mode "DTCS->", receive only "->DTCS", and two different codes fill both code
            // columns.
            if (enc == dec) row[cTone] = "DTCS", row[cDtcs] = dcsTab[enc];
            else {
                row[cTone] = "Cross";
                row[cCross] = std::string(enc ? "DTCS" : "") + "->" + (dec ? "DTCS" : "");
                if (enc) row[cDtcs] = dcsTab[enc];
                if (dec) row[cRxDtcs] = dcsTab[dec];
            }
        }
        if (row[cCross].empty()) row[cCross] = "Tone->Tone";
        row[cMode] = c.modeBits & modeNarrow ? "NFM" : "FM";
        // A step value of 1250 is written as "12.50".
        row[cTStep] = fmt("%.2f", p.hardware.stepOf(c.rxStep()) / 100.0);
        int g = -1;
        for (int k = 0, s = 1; k < maxGroups; s += t.groupSize[k], ++k)
            if (n >= s && n < s + t.groupSize[k]) g = k;
        // Priority comes before the scan mode, so a group's priority channel is written "P" even
        // when its scan mode is 0.
        row[cSkip] = g >= 0 && t.groupPriority[g] == n ? "P" : c.scanMode() == 0 ? "S" : "";
        row[cPower] = c.modeBits & modePower ? "Low" : "High";
        out += csv::line(row);
    }
    return out;
}

} // namespace ctl
