#include "ctl/channel_csv.h"
#include "core/personality.h"

#include "core/channel.h"
#include "ctl/csv.h"
#include "core/freqentry.h"
#include "core/hardware.h"
#include "core/option.h"
#include "core/layout.h"
#include "core/signal.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace ctl {

namespace {

using Row = std::vector<std::string>;

// Columns in the order they are written. The named columns show the
// values as the channel list does; the last ones carry the record's bytes
// as they are (the named columns take precedence over the bits they show).
enum Col {
    cChannel, cGroup, cEnabled, cTag, cRx, cTx, cTxInhibit, cSubaudio, cDecode, cEncode, cRxSave, cTxSave,
    cPower, cLowPower, cWidth, cScan, cPriority, cTot, cKarn, cSquelch, cAni, cEncryption, cLockout, cCode,
    cModeBits, cOptionBits, cStepBits, cSignalBits, cRxFine, cTxFine, cTuning, cDcsTuning, colCount
};

const char* const colNames[colCount] = {
    "channel", "group", "enabled", "tag", "rx_mhz", "tx_mhz", "tx_inhibit", "subaudio", "decode", "encode",
    "rx_save", "tx_save", "power", "low_power", "width", "scan", "priority", "tot", "karn", "squelch", "ani",
    "encryption", "lockout", "code", "mode_bits", "option_bits", "step_bits", "signal_bits", "rx_fine",
    "tx_fine", "tuning", "dcs_tuning",
};

const char* const subaudioNames[3] = {"none", "ctcss", "dcs"};

// Bits of the record bytes that the named columns show.
constexpr uint8_t modeLow = 0x03, modePower = 0x04, modeNarrow = 0x08, modeEncrypt = 0x10, modeTxInhibit = 0x20;
constexpr uint8_t optLockout = 0x03, optTot = 0x04, optKarn = 0x08;
constexpr uint8_t sigAni = 0x80, sigTones = 0x60, sigCodePresent = 0x10, sigCodeBits = 0x0F;
constexpr uint8_t toneSave = 0x80, toneIndex = 0x7F;

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string yesNo(bool on) { return on ? "yes" : "no"; }

std::string hexByte(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v & 0xFF);
    return b;
}

std::string mhz(double f) {
    char b[32];
    std::snprintf(b, sizeof b, "%.5f", f);
    return b;
}

int groupOf(int n) {
    for (int g = 0; g < maxGroups; ++g) {
        int first = channels.groupStart(g);
        if (n >= first && n < first + channels.groupSize[g]) return g;
    }
    return -1;
}

std::string squelchText(uint8_t t) {
    int sq = t & 0x0F, mag = sq & 7;
    if (mag == 0) return "0";
    return std::string(sq & 8 ? "-" : "+") + char('0' + mag);
}

// The text of every column for channel n.
Row rowOf(const Channel& c, int n) {
    Row r(colCount);
    int g = groupOf(n);
    r[cChannel] = std::to_string(n);
    r[cGroup] = std::to_string(g + 1);
    r[cEnabled] = yesNo(c.status & statusEnabled);
    std::string tag(tagLen, ' ');
    for (int i = 0; i < tagLen; ++i)
        if (c.tag[i]) tag[i] = c.tag[i];
        else break; // a tag read as shorter ends there; the rest reads as spaces
    r[cTag] = tag;
    r[cRx] = mhz(c.rxFreq);
    r[cTx] = mhz(c.txFreq);
    r[cTxInhibit] = yesNo(c.modeBits & modeTxInhibit);
    r[cSubaudio] = c.subAudio < 3 ? subaudioNames[c.subAudio] : "";
    r[cDecode] = trim(toneText(c.subAudio, c.decTone & toneIndex));
    r[cEncode] = trim(toneText(c.subAudio, c.encTone & toneIndex));
    r[cRxSave] = yesNo(c.decTone & toneSave);
    r[cTxSave] = yesNo(c.encTone & toneSave);
    r[cPower] = pwrStr[(c.modeBits & modePower) ? 1 : 0];
    r[cLowPower] = layout::nameOf(pwrLoStr, c.modeBits & modeLow, "??");
    r[cWidth] = c.modeBits & modeNarrow ? "N" : "W";
    r[cScan] = scanStr[c.scanMode() & 3];
    r[cPriority] = yesNo(g >= 0 && channels.groupPriority[g] == n);
    r[cTot] = yesNo(c.optionBits & optTot);
    r[cKarn] = yesNo(c.optionBits & optKarn);
    r[cSquelch] = squelchText(c.tuning[1]);
    r[cAni] = yesNo(c.signalBits & sigAni);
    r[cEncryption] = yesNo(c.modeBits & modeEncrypt);
    r[cLockout] = layout::nameOf(lockStr, c.optionBits & optLockout, "??");
    r[cCode] = c.code() ? std::to_string(c.code()) : "-";
    r[cModeBits] = hexByte(c.modeBits);
    r[cOptionBits] = hexByte(c.optionBits);
    r[cStepBits] = hexByte(c.stepBits);
    r[cSignalBits] = hexByte(c.signalBits);
    r[cRxFine] = hexByte(c.rxFine);
    r[cTxFine] = hexByte(c.txFine);
    std::string t;
    for (int i = 0; i < 6; ++i) t += (i ? " " : "") + hexByte(c.tuning[i]).substr(2);
    r[cTuning] = t;
    r[cDcsTuning] = hexByte(c.dcsTuning);
    return r;
}

// ---- Reading values -----------------------------------------------------

struct RowCheck {
    int line;
    std::vector<CsvError>& errors;
    void fail(int col, const std::string& why) { errors.push_back({line, colNames[col], why}); }
};

bool parseUnsigned(const std::string& s, unsigned long max, unsigned long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(s.c_str(), &end, 0);
    if (errno || *end || s[0] == '-' || s[0] == '+' || s[0] == ' ' || v > max) return false;
    *out = v;
    return true;
}

int pick(const std::string& s, const char* const* names, int n) {
    for (int i = 0; i < n; ++i)
        if (strcasecmp(trim(names[i]).c_str(), trim(s).c_str()) == 0) return i;
    return -1;
}

int yes(const std::string& s) {
    static const char* const names[] = {"no", "yes"};
    return pick(s, names, 2);
}

bool parseMhz(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool sameMhz(double a, double b) { return std::fabs(a - b) < 0.000005; }

// Why the row editor would not keep a frequency as it stands, or "".
std::string freqFault(double f) {
    int b = hardware.band == bandUhf;
    char buf[128];
    if (!(f >= freqLO[b] && f <= freqHI[b])) {
        std::snprintf(buf, sizeof buf, "%s outside the %s band, %.5f to %.5f MHz", mhz(f).c_str(),
                      trim(bandStr[b]).c_str(), freqLO[b], freqHI[b]);
        return buf;
    }
    double g = f;
    hardware.checkFreq(&g);
    if (sameMhz(g, f)) return "";
    if (sameMhz(g, freqLO[b]) && !sameMhz(f, freqLO[b])) return mhz(f) + " is a frequency the radio cannot use";
    std::snprintf(buf, sizeof buf, "%s is not on a channel step of %s (next: %.5f)", mhz(f).c_str(),
                  trim(spcStr[hardware.stepSet & 3]).c_str(), g);
    return buf;
}

// A tone by the name the list shows, in the table of a sub-audio type.
int toneIndexOf(int subAudio, const std::string& s) {
    std::string t = trim(s);
    int n = toneCount(subAudio);
    for (int i = 0; i < n; ++i)
        if (strcasecmp(trim(toneText(subAudio, unsigned(i))).c_str(), t.c_str()) == 0) return i;
    if (subAudio == subCtcss) {   // "67" for "67.0"
        double v;
        if (parseMhz(t, &v))
            for (int i = 1; i < n; ++i)
                if (std::fabs(std::atof(toneText(subAudio, unsigned(i))) - v) < 0.05) return i;
    }
    return -1;
}

// Whether signalling code n (1..10) is one the list lets the user step to.
bool codeDefined(int n) {
    if (option.subCpu == cpuSubsig) return true;
    if (option.subCpu == cpuTwoTone) return signalling.pageCode[n - 1][0] != 0;
    return signalling.pageCode[n - 1][0] != '-';
}

void applyFlag(RowCheck& ck, int col, const std::string& v, uint8_t& byte, uint8_t bit) {
    int y = yes(v);
    if (y < 0) return ck.fail(col, "\"" + v + "\" is not yes or no");
    byte = (uint8_t)(y ? byte | bit : byte & ~bit);
}

// Applies the bytes columns, then each named column whose text differs from
// what the channel shows, checked as its cell would be in the row editor.
void applyRow(RowCheck& ck, const Row& in, Channel& c, int n, int& priority) {
    auto has = [&](int col) { return !in[col].empty(); };
    unsigned long v;
    struct RawByte { int col; uint8_t* at; };
    RawByte raw[] = {{cModeBits, &c.modeBits}, {cOptionBits, &c.optionBits}, {cStepBits, &c.stepBits},
                     {cSignalBits, &c.signalBits}, {cRxFine, &c.rxFine}, {cTxFine, &c.txFine},
                     {cDcsTuning, &c.dcsTuning}};
    for (auto& r : raw)
        if (has(r.col)) {
            if (parseUnsigned(in[r.col], 0xFF, &v)) *r.at = (uint8_t)v;
            else ck.fail(r.col, "\"" + in[r.col] + "\" is not a byte (0x00 to 0xFF)");
        }
    if (has(cTuning)) {
        unsigned t[6];
        int used = 0;
        if (std::sscanf(in[cTuning].c_str(), "%2x %2x %2x %2x %2x %2x%n", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                        &used) == 6 && in[cTuning][used] == 0)
            for (int i = 0; i < 6; ++i) c.tuning[i] = (uint8_t)t[i];
        else ck.fail(cTuning, "\"" + in[cTuning] + "\" is not six hexadecimal bytes");
    }

    Row now = rowOf(c, n);
    auto changed = [&](int col) { return has(col) && in[col] != now[col]; };

    if (changed(cEnabled)) {
        int y = yes(in[cEnabled]);
        if (y < 0) ck.fail(cEnabled, "\"" + in[cEnabled] + "\" is not yes or no");
        else if (!y && n == 1) ck.fail(cEnabled, "channel 1 cannot be disabled");
        else c.status = (uint8_t)(y ? c.status | statusEnabled : c.status & ~statusEnabled);
    }
    if (changed(cTag)) {
        std::string t = in[cTag];
        if (t.size() > (std::size_t)tagLen) ck.fail(cTag, "longer than 8 characters");
        else {
            t.resize(tagLen, ' ');
            bool ok = true;
            for (char& ch : t) {
                if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
                if (getTag(convertTag((unsigned char)ch)) != ch) {
                    ck.fail(cTag, std::string("the radio cannot show the character '") + ch + "'");
                    ok = false;
                    break;
                }
            }
            if (ok) std::memcpy(c.tag, t.c_str(), tagLen + 1);
        }
    }
    if (changed(cTxInhibit)) applyFlag(ck, cTxInhibit, in[cTxInhibit], c.modeBits, modeTxInhibit);
    if (changed(cRxSave)) applyFlag(ck, cRxSave, in[cRxSave], c.decTone, toneSave);
    if (changed(cTxSave)) applyFlag(ck, cTxSave, in[cTxSave], c.encTone, toneSave);
    if (changed(cTot)) applyFlag(ck, cTot, in[cTot], c.optionBits, optTot);
    if (changed(cKarn)) applyFlag(ck, cKarn, in[cKarn], c.optionBits, optKarn);
    if (changed(cAni)) applyFlag(ck, cAni, in[cAni], c.signalBits, sigAni);
    if (changed(cEncryption)) applyFlag(ck, cEncryption, in[cEncryption], c.modeBits, modeEncrypt);
    if (changed(cPower)) {
        int p = pick(in[cPower], pwrStr, 2);
        if (p < 0) ck.fail(cPower, "\"" + in[cPower] + "\" is not H or L");
        else c.modeBits = (uint8_t)((c.modeBits & ~modePower) | (p ? modePower : 0));
    }
    if (changed(cLowPower)) {
        int p = pick(in[cLowPower], pwrLoStr, 3);
        if (p < 0) ck.fail(cLowPower, "\"" + in[cLowPower] + "\" is not L3, L2 or L1");
        else c.modeBits = (uint8_t)((c.modeBits & ~modeLow) | p);
    }
    if (changed(cWidth)) {
        static const char* const widths[] = {"W", "N"};
        int p = pick(in[cWidth], widths, 2);
        if (p < 0) ck.fail(cWidth, "\"" + in[cWidth] + "\" is not W or N");
        else c.modeBits = (uint8_t)((c.modeBits & ~modeNarrow) | (p ? modeNarrow : 0));
    }
    if (changed(cScan)) {
        int p = pick(in[cScan], scanStr, 4);
        if (p < 0) ck.fail(cScan, "\"" + in[cScan] + "\" is not -, D, U or B");
        else c.status = (uint8_t)((c.status & ~statusScanMask) | (p << statusScanShift));
    }
    if (changed(cLockout)) {
        int p = pick(in[cLockout], lockStr, 3);
        if (p < 0) ck.fail(cLockout, "\"" + in[cLockout] + "\" is not --, BC or BT");
        else c.optionBits = (uint8_t)((c.optionBits & ~optLockout) | p);
    }
    if (changed(cSquelch)) {
        const std::string& s = in[cSquelch];
        bool neg = !s.empty() && s[0] == '-';
        std::string digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
        if (digits.size() != 1 || digits[0] < '0' || digits[0] > '7')
            ck.fail(cSquelch, "\"" + s + "\" is not a squelch offset from -7 to +7");
        else {
            int mag = digits[0] - '0';
            int nib = mag == 0 ? 0 : (neg ? 8 : 0) | mag;
            c.tuning[1] = (uint8_t)((c.tuning[1] & 0xF0) | nib);
        }
    }
    if (changed(cCode)) {
        const std::string& s = in[cCode];
        if (s == "-" || s == "0" || strcasecmp(s.c_str(), "none") == 0) {
            c.signalBits = (uint8_t)(c.signalBits & ~(sigCodePresent | sigCodeBits));
        } else if (!parseUnsigned(s, 10, &v) || v == 0) {
            ck.fail(cCode, "\"" + s + "\" is not a signalling code from 1 to 10 or -");
        } else if (option.subCpu == cpuNone && option.dtmfReceiver == 1) {
            ck.fail(cCode, "no signalling code can be set without a DTMF receiver");
        } else if (!codeDefined(int(v))) {
            ck.fail(cCode, "signalling code " + s + " is not defined");
        } else {
            c.signalBits = (uint8_t)((c.signalBits & 0xE0) | sigCodePresent | v);
        }
    }

    // Sub-audio and its tones: the type first, the tones from its table.
    int sub = c.subAudio;
    if (changed(cSubaudio)) {
        sub = pick(in[cSubaudio], subaudioNames, 3);
        if (sub < 0) {
            ck.fail(cSubaudio, "\"" + in[cSubaudio] + "\" is not none, ctcss or dcs");
            sub = c.subAudio;
        }
    }
    int dec = c.decTone & toneIndex, enc = c.encTone & toneIndex;
    if (sub != c.subAudio) {
        // As stepping the type in the list: a tone the new table lacks is dropped.
        if (dec >= toneCount(sub)) dec = 0;
        if (enc >= toneCount(sub)) enc = 0;
    }
    auto tone = [&](int col, int& idx) {
        if (!has(col)) return;
        if (sub == c.subAudio && in[col] == now[col]) return;
        int t = toneIndexOf(sub, in[col]);
        if (t < 0) ck.fail(col, "\"" + in[col] + "\" is no " + (sub == subDcs ? "DCS code" : sub == subCtcss ? "CTCSS tone" : "tone without sub-audio (only Off)"));
        else idx = t;
    };
    tone(cDecode, dec);
    tone(cEncode, enc);
    if (sub == subNone) {
        dec = enc = 0;
        c.signalBits = (uint8_t)(c.signalBits & ~sigTones);
    }
    c.subAudio = (uint8_t)sub;
    c.decTone = (uint8_t)((c.decTone & toneSave) | dec);
    c.encTone = (uint8_t)((c.encTone & toneSave) | enc);

    // Frequencies, as the row editor's entries set them (the transmit
    // frequency is taken as given rather than from the default split).
    double f;
    if (has(cRx)) {
        if (!parseMhz(in[cRx], &f)) ck.fail(cRx, "\"" + in[cRx] + "\" is not a frequency in MHz");
        else if (!sameMhz(f, c.rxFreq)) {
            std::string why = freqFault(f);
            if (!why.empty()) ck.fail(cRx, why);
            else {
                core::enterFrequency(c, core::FreqSide::Rx, f, hardware, channels);
            }
        }
    }
    if (has(cTx)) {
        if (!parseMhz(in[cTx], &f)) ck.fail(cTx, "\"" + in[cTx] + "\" is not a frequency in MHz");
        else if (!sameMhz(f, c.txFreq)) {
            std::string why = freqFault(f);
            if (!why.empty()) ck.fail(cTx, why);
            else {
                core::enterFrequency(c, core::FreqSide::Tx, f, hardware, channels);
            }
        }
    }

    if (has(cPriority)) {
        int y = yes(in[cPriority]);
        if (y < 0) ck.fail(cPriority, "\"" + in[cPriority] + "\" is not yes or no");
        else priority = y;
    }
}

} // namespace

const std::vector<std::string>& channelColumns() {
    static const std::vector<std::string> cols(colNames, colNames + colCount);
    return cols;
}

std::vector<std::string> channelRow(int n) { return rowOf(channels.channel[n - 1], n); }

bool isByteColumn(std::size_t column) { return column >= cModeBits && column < colCount; }

std::string exportChannels() {
    std::string out = csv::line(channelColumns());
    for (int n = 1; n <= totalChans && n <= maxChans; ++n) out += csv::line(rowOf(channels.channel[n - 1], n));
    return out;
}

std::vector<CsvError> importChannels(const std::string& text) {
    std::vector<CsvError> errors;
    csv::Result parsed = csv::parse(text);
    if (parsed.status != csv::Parse::ok) {
        errors.push_back({parsed.line, "", csv::reason(parsed.status)});
        return errors;
    }
    if (parsed.records.empty()) {
        errors.push_back({1, "", "no header line"});
        return errors;
    }
    // The header names the columns; their order is free.
    const csv::Record& head = parsed.records[0];
    std::vector<int> colOf(head.fields.size(), -1);
    std::vector<int> seen(colCount, 0);
    for (std::size_t i = 0; i < head.fields.size(); ++i) {
        std::string name = trim(head.fields[i]);
        int c = pick(name, colNames, colCount);
        if (c < 0) errors.push_back({head.line, name, "unknown column"});
        else if (seen[c]++) errors.push_back({head.line, name, "column named twice"});
        else colOf[i] = c;
    }
    if (!seen[cChannel]) errors.push_back({head.line, "channel", "no channel column"});
    if (!errors.empty()) return errors;

    Channels table = channels;
    std::map<int, int> lineOfChannel;
    std::vector<int> priorityLine(maxGroups, 0), priorityChan(maxGroups, -1);
    for (std::size_t r = 1; r < parsed.records.size(); ++r) {
        const csv::Record& rec = parsed.records[r];
        RowCheck ck{rec.line, errors};
        if (rec.fields.size() != head.fields.size()) {
            errors.push_back({rec.line, "", std::to_string(rec.fields.size()) + " fields where the header has " +
                                                std::to_string(head.fields.size())});
            continue;
        }
        Row in(colCount);
        for (std::size_t i = 0; i < rec.fields.size(); ++i) in[colOf[i]] = rec.fields[i];
        unsigned long n;
        if (!parseUnsigned(in[cChannel], 100000, &n) || n == 0) {
            ck.fail(cChannel, "\"" + in[cChannel] + "\" is not a channel number");
            continue;
        }
        if (n > totalChans || n > (unsigned long)maxChans) {
            ck.fail(cChannel, "channel " + in[cChannel] + " is not in use (the groups hold " +
                                  std::to_string(totalChans) + " channels)");
            continue;
        }
        if (auto it = lineOfChannel.find(int(n)); it != lineOfChannel.end()) {
            ck.fail(cChannel, "channel " + in[cChannel] + " is already on line " + std::to_string(it->second));
            continue;
        }
        lineOfChannel[int(n)] = rec.line;
        int g = groupOf(int(n));
        if (!in[cGroup].empty()) {
            unsigned long gv;
            if (!parseUnsigned(in[cGroup], maxGroups, &gv) || gv == 0)
                ck.fail(cGroup, "\"" + in[cGroup] + "\" is not a group from 1 to 10");
            else if (int(gv) != g + 1)
                ck.fail(cGroup, "channel " + in[cChannel] + " belongs to group " + std::to_string(g + 1) +
                                    " in this file");
        }
        int priority = -1;
        Channel c = table.channel[n - 1];
        applyRow(ck, in, c, int(n), priority);
        table.channel[n - 1] = c;
        if (g >= 0 && priority == 1) {
            if (priorityLine[g])
                ck.fail(cPriority, "group " + std::to_string(g + 1) + " already has its priority channel on line " +
                                       std::to_string(priorityLine[g]));
            else {
                priorityLine[g] = rec.line;
                table.groupPriority[g] = (uint16_t)n;
            }
        } else if (g >= 0 && priority == 0 && table.groupPriority[g] == n && !priorityLine[g]) {
            table.groupPriority[g] = 0;
        }
    }
    if (errors.empty()) channels = table;
    return errors;
}

} // namespace ctl
