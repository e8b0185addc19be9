#include "ctl/channel_csv.h"
#include "core/text.h"

#include "core/channel.h"
#include "ctl/channel_entry.h"
#include "core/freqentry.h"
#include "core/hardware.h"
#include "core/layout.h"
#include "core/option.h"
#include "core/signal.h"
#include "ctl/csv.h"
#include "platform/cp437.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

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

int groupOf(const Channels& table, int n) {
    for (int g = 0; g < maxGroups; ++g) {
        int first = table.groupStart(g);
        if (n >= first && n < first + table.groupSize[g]) return g;
    }
    return -1;
}

std::string squelchText(uint8_t t) {
    int sq = t & 0x0F, mag = sq & 7;
    if (mag == 0) return "0";
    return std::string(sq & 8 ? "-" : "+") + char('0' + mag);
}

// The text of every column for channel n of a table.
Row rowOf(const Channels& table, const Channel& c, int n) {
    Row r(colCount);
    int g = groupOf(table, n);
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
    r[cPriority] = yesNo(g >= 0 && table.groupPriority[g] == n);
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

// A cell as a message quotes it: its control bytes escaped, cut after 40
// characters.
std::string shown(const std::string& cell) {
    constexpr std::size_t most = 40;
    std::size_t cut = platform::utf8Offset(cell, most);
    std::string text = platform::printable(std::string_view(cell).substr(0, cut));
    return "\"" + text + (cut < cell.size() ? "...\"" : "\"");
}

struct Errors {
    CsvImport& into;
    void add(int line, const std::string& column, const std::string& reason) {
        if (into.errors.size() < maxListedErrors) into.errors.push_back({line, column, reason});
        ++into.errorCount;
    }
};

struct RowCheck {
    int line;
    Errors& errors;
    bool decimalComma; // a file separated by semicolons may write 146,52
    void fail(int col, const std::string& why) { errors.add(line, colNames[col], why); }
};

// Why a cell is no plain decimal number, or "": digits only, with
// `fraction` one decimal mark between digits ('.', and ',' with
// `comma`). No sign, no exponent, no base prefix, no white space.
std::string decimalFault(const std::string& s, bool fraction, bool comma) {
    if (s.find('\0') != std::string::npos) return "it holds a NUL byte";
    for (char ch : s)
        if (std::isspace((unsigned char)ch)) return "it holds white space";
    std::size_t before = 0, marks = 0, after = 0;
    bool plain = true;
    for (char ch : s) {
        if (ch >= '0' && ch <= '9') ++(marks ? after : before);
        else if (fraction && !marks && (ch == '.' || (comma && ch == ','))) ++marks;
        else plain = false;
    }
    if (plain && before > 0 && (!marks || after > 0)) return "";
    if (!fraction) return "decimal digits only";
    return comma ? "decimal digits with a decimal point or comma only" : "decimal digits with a decimal point only";
}

// A cell of decimal digits as a number; a number too large for v gives
// the largest.
unsigned long digitsValue(const std::string& s) {
    unsigned long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc::result_out_of_range ? ~0ul : v;
}

// A whole number from 1 to max in decimal digits.
bool countOf(const std::string& s, unsigned long max, unsigned long* out) {
    if (!decimalFault(s, false, false).empty()) return false;
    unsigned long v = digitsValue(s);
    if (v == 0 || v > max) return false;
    *out = v;
    return true;
}

// The message of a cell that is not what its column takes, with the
// reason when there is one.
std::string notA(const std::string& what, const std::string& cell, const std::string& why) {
    return shown(cell) + " is not " + what + (why.empty() ? "" : " (" + why + ")");
}

// A byte in the form the export writes it: 0x and one or two
// hexadecimal digits.
bool parseByte(const std::string& s, uint8_t* out) {
    if (s.size() < 3 || s.size() > 4 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    unsigned v = 0;
    auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *out = (uint8_t)v;
    return true;
}

// Six bytes of one or two hexadecimal digits, separated by spaces.
bool parseTuning(const std::string& s, uint8_t* out) {
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        if (i) {
            if (at >= s.size() || s[at] != ' ') return false;
            while (at < s.size() && s[at] == ' ') ++at;
        }
        std::size_t end = at;
        while (end < s.size() && std::isxdigit((unsigned char)s[end])) ++end;
        if (end == at || end - at > 2) return false;
        unsigned v = 0;
        std::from_chars(s.data() + at, s.data() + end, v, 16);
        out[i] = (uint8_t)v;
        at = end;
    }
    return at == s.size();
}

int pick(const std::string& s, const char* const* names, int n) {
    for (int i = 0; i < n; ++i)
        if (equalsIgnoringCase(trim(names[i]).c_str(), trim(s).c_str())) return i;
    return -1;
}

int yes(const std::string& s) {
    static const char* const names[] = {"no", "yes"};
    return pick(s, names, 2);
}

// A decimal number of MHz (or Hz, for a tone), or the reason it is none.
// A minus is read too: a damaged file shows such a frequency, and its
// table read back leaves it as it is.
std::string mhzFault(const std::string& s, bool comma, double* out) {
    bool minus = !s.empty() && s[0] == '-';
    std::string why = decimalFault(s.substr(minus), true, comma);
    if (!why.empty()) return why;
    std::string t = s;
    for (char& ch : t)
        if (ch == ',') ch = '.';
    std::from_chars(t.data(), t.data() + t.size(), *out);
    return "";
}

bool sameMhz(double a, double b) { return std::fabs(a - b) < 0.000005; }

// A tone by the name the list shows, in the table of a sub-audio type:
// "67" or "67,0" for " 67.0", "23" for the DCS code "023" (a spreadsheet
// takes both for numbers).
int toneIndexOf(int subAudio, const std::string& s, bool comma) {
    std::string t = trim(s);
    if (subAudio == subDcs && !t.empty() && t.size() < 3 && decimalFault(t, false, false).empty())
        t.insert(0, 3 - t.size(), '0');
    int n = toneCount(subAudio);
    for (int i = 0; i < n; ++i)
        if (equalsIgnoringCase(trim(toneText(subAudio, unsigned(i))).c_str(), t.c_str())) return i;
    double v;
    if (subAudio == subCtcss && mhzFault(t, comma, &v).empty())
        for (int i = 1; i < n; ++i) {
            double hz = 0;
            std::string name = trim(toneText(subAudio, unsigned(i)));
            std::from_chars(name.data(), name.data() + name.size(), hz);
            if (std::fabs(hz - v) < 0.05) return i;
        }
    return -1;
}

// Whether signalling code n (1..10) is one the list lets the user step to.
bool codeDefined(const OptionParams& opt, const SignalParams& sig, int n) {
    if (opt.subCpu == cpuSubsig) return true;
    if (opt.subCpu == cpuTwoTone) return sig.pageCode[n - 1][0] != 0;
    return sig.pageCode[n - 1][0] != '-';
}

void applyFlag(RowCheck& ck, int col, const std::string& v, uint8_t& byte, uint8_t bit) {
    int y = yes(v);
    if (y < 0) return ck.fail(col, shown(v) + " is not yes or no");
    byte = (uint8_t)(y ? byte | bit : byte & ~bit);
}

// The tag as typed: at most 8 characters the radio can show, letters in
// upper case; "" when it is taken, else why not.
std::string tagFault(std::string& t) {
    if (platform::utf8Count(t) > (std::size_t)tagLen) return "longer than 8 characters";
    for (std::size_t i = 0, n; i < t.size(); i += n) {
        n = platform::utf8CharLen(t, i);
        char& ch = t[i];
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        if (n > 1 || !tagCharAllowed(ch))
            return "the radio cannot show the character '" + platform::printable(t.substr(i, n)) + "'";
    }
    t.resize(tagLen, ' ');
    return "";
}

// Applies the bytes columns, then each named column whose text differs from
// what the channel shows, checked as its cell would be in the row editor.
void applyRow(RowCheck& ck, const Personality& p, const Channels& table, const Row& in, Channel& c, int n,
              int& priority) {
    auto has = [&](int col) { return !in[col].empty(); };
    struct RawByte { int col; uint8_t* at; };
    RawByte raw[] = {{cModeBits, &c.modeBits}, {cOptionBits, &c.optionBits}, {cStepBits, &c.stepBits},
                     {cSignalBits, &c.signalBits}, {cRxFine, &c.rxFine}, {cTxFine, &c.txFine},
                     {cDcsTuning, &c.dcsTuning}};
    for (auto& r : raw)
        if (has(r.col) && !parseByte(in[r.col], r.at)) ck.fail(r.col, shown(in[r.col]) + " is not a byte (0x00 to 0xFF)");
    if (has(cTuning) && !parseTuning(in[cTuning], c.tuning))
        ck.fail(cTuning, shown(in[cTuning]) + " is not six hexadecimal bytes");

    Row now = rowOf(table, c, n);
    auto changed = [&](int col) { return has(col) && in[col] != now[col]; };

    if (changed(cEnabled)) {
        int y = yes(in[cEnabled]);
        if (y < 0) ck.fail(cEnabled, shown(in[cEnabled]) + " is not yes or no");
        else if (!y && n == 1) ck.fail(cEnabled, "channel 1 cannot be disabled");
        else c.status = (uint8_t)(y ? c.status | statusEnabled : c.status & ~statusEnabled);
    }
    if (changed(cTag)) {
        std::string t = in[cTag];
        std::string why = tagFault(t);
        if (!why.empty()) ck.fail(cTag, why);
        else std::memcpy(c.tag, t.c_str(), tagLen + 1);
    }
    if (changed(cTxInhibit)) applyFlag(ck, cTxInhibit, in[cTxInhibit], c.modeBits, modeTxInhibit);
    if (changed(cRxSave)) applyFlag(ck, cRxSave, in[cRxSave], c.decTone, toneSave);
    if (changed(cTxSave)) applyFlag(ck, cTxSave, in[cTxSave], c.encTone, toneSave);
    if (changed(cTot)) applyFlag(ck, cTot, in[cTot], c.optionBits, optTot);
    if (changed(cKarn)) applyFlag(ck, cKarn, in[cKarn], c.optionBits, optKarn);
    if (changed(cAni)) applyFlag(ck, cAni, in[cAni], c.signalBits, sigAni);
    if (changed(cEncryption)) applyFlag(ck, cEncryption, in[cEncryption], c.modeBits, modeEncrypt);
    if (changed(cPower)) {
        int v = pick(in[cPower], pwrStr, 2);
        if (v < 0) ck.fail(cPower, shown(in[cPower]) + " is not H or L");
        else c.modeBits = (uint8_t)((c.modeBits & ~modePower) | (v ? modePower : 0));
    }
    if (changed(cLowPower)) {
        int v = pick(in[cLowPower], pwrLoStr, 3);
        if (v < 0) ck.fail(cLowPower, shown(in[cLowPower]) + " is not L3, L2 or L1");
        else c.modeBits = (uint8_t)((c.modeBits & ~modeLow) | v);
    }
    if (changed(cWidth)) {
        static const char* const widths[] = {"W", "N"};
        int v = pick(in[cWidth], widths, 2);
        if (v < 0) ck.fail(cWidth, shown(in[cWidth]) + " is not W or N");
        else c.modeBits = (uint8_t)((c.modeBits & ~modeNarrow) | (v ? modeNarrow : 0));
    }
    if (changed(cScan)) {
        int v = pick(in[cScan], scanStr, 4);
        if (v < 0) ck.fail(cScan, shown(in[cScan]) + " is not -, D, U or B");
        else c.status = (uint8_t)((c.status & ~statusScanMask) | (v << statusScanShift));
    }
    if (changed(cLockout)) {
        int v = pick(in[cLockout], lockStr, 3);
        if (v < 0) ck.fail(cLockout, shown(in[cLockout]) + " is not --, BC or BT");
        else c.optionBits = (uint8_t)((c.optionBits & ~optLockout) | v);
    }
    if (changed(cSquelch)) {
        const std::string& s = in[cSquelch];
        bool neg = !s.empty() && s[0] == '-';
        std::string digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
        if (digits.size() != 1 || digits[0] < '0' || digits[0] > '7')
            ck.fail(cSquelch, shown(s) + " is not a squelch offset from -7 to +7");
        else {
            int mag = digits[0] - '0';
            int nib = mag == 0 ? 0 : (neg ? 8 : 0) | mag;
            c.tuning[1] = (uint8_t)((c.tuning[1] & 0xF0) | nib);
        }
    }
    if (changed(cCode)) {
        const std::string& s = in[cCode];
        unsigned long v = 0;
        if (s == "-" || equalsIgnoringCase(s.c_str(), "none") || (decimalFault(s, false, false).empty() && digitsValue(s) == 0)) {
            c.signalBits = (uint8_t)(c.signalBits & ~(sigCodePresent | sigCodeBits));
        } else if (!countOf(s, 10, &v)) {
            ck.fail(cCode, notA("a signalling code from 1 to 10 or -", s, decimalFault(s, false, false)));
        } else if (p.option.subCpu == cpuNone && p.option.dtmfReceiver == 1) {
            ck.fail(cCode, "no signalling code can be set without a DTMF receiver");
        } else if (!codeDefined(p.option, p.signalling, int(v))) {
            ck.fail(cCode, "signalling code " + std::to_string(v) + " is not defined");
        } else {
            c.signalBits = (uint8_t)((c.signalBits & 0xE0) | sigCodePresent | v);
        }
    }

    // Sub-audio and its tones: the type first, the tones from its table.
    int sub = c.subAudio;
    if (changed(cSubaudio)) {
        sub = pick(in[cSubaudio], subaudioNames, 3);
        if (sub < 0) {
            ck.fail(cSubaudio, shown(in[cSubaudio]) + " is not none, ctcss or dcs");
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
        int t = toneIndexOf(sub, in[col], ck.decimalComma);
        if (t < 0) ck.fail(col, shown(in[col]) + " is no " + (sub == subDcs ? "DCS code" : sub == subCtcss ? "CTCSS tone" : "tone without sub-audio (only Off)"));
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
    std::string notMhz;
    if (has(cRx)) {
        if (!(notMhz = mhzFault(in[cRx], ck.decimalComma, &f)).empty())
            ck.fail(cRx, notA("a frequency in MHz", in[cRx], notMhz));
        else if (!sameMhz(f, c.rxFreq)) {
            std::string why = freqFault(p.hardware, f);
            if (!why.empty()) ck.fail(cRx, why);
            else {
                core::enterFrequency(c, core::FreqSide::Rx, f, p.hardware, p.channels);
            }
        }
    }
    if (has(cTx)) {
        if (!(notMhz = mhzFault(in[cTx], ck.decimalComma, &f)).empty())
            ck.fail(cTx, notA("a frequency in MHz", in[cTx], notMhz));
        else if (!sameMhz(f, c.txFreq)) {
            std::string why = freqFault(p.hardware, f);
            if (!why.empty()) ck.fail(cTx, why);
            else {
                core::enterFrequency(c, core::FreqSide::Tx, f, p.hardware, p.channels);
            }
        }
    }

    if (has(cPriority)) {
        int y = yes(in[cPriority]);
        if (y < 0) ck.fail(cPriority, shown(in[cPriority]) + " is not yes or no");
        else priority = y;
    }
}

// A cell as it is taken: spaces at both ends are no part of a value. A
// tag keeps its leading spaces, which the radio shows (a tag of spaces
// only is a blank tag).
std::string cellText(int col, const std::string& cell) {
    if (col != cTag) return trim(cell);
    std::size_t b = cell.find_last_not_of(' ');
    return b == std::string::npos ? cell.substr(0, 1) : cell.substr(0, b + 1);
}

} // namespace

const std::vector<std::string>& channelColumns() {
    static const std::vector<std::string> cols(colNames, colNames + colCount);
    return cols;
}

std::vector<std::string> channelRow(const Personality& p, int n) {
    return rowOf(p.channels, p.channels.channel[n - 1], n);
}

bool isByteColumn(std::size_t column) { return column >= cModeBits && column < colCount; }

std::string exportChannels(const Personality& p) {
    std::string out = csv::line(channelColumns());
    for (int n = 1; n <= p.channels.totalChans && n <= maxChans; ++n) out += csv::line(channelRow(p, n));
    return out;
}

CsvImport importChannels(Personality& p, const std::string& text) {
    CsvImport result;
    Errors errors{result};
    // A channel table has 32 columns; a spreadsheet may add some of its own.
    csv::Reader reader(text, 256);
    csv::Record head, rec;
    auto parseFault = [&] {
        if (reader.status() == csv::Parse::ok) return false;
        errors.add(reader.faultLine(), "", csv::reason(reader.status()));
        return true;
    };
    if (!reader.next(head)) {
        if (!parseFault()) errors.add(1, "", "no header line");
        return result;
    }
    result.headerLine = head.line;
    // The header names the columns; their order is free.
    std::vector<int> colOf(head.fields.size(), -1);
    std::vector<int> seen(colCount, 0);
    for (std::size_t i = 0; i < head.fields.size(); ++i) {
        std::string name = trim(head.fields[i]);
        int c = pick(name, colNames, colCount);
        if (c < 0) result.ignoredColumns.push_back(shown(name));
        else if (seen[c]++) errors.add(head.line, colNames[c], "column named twice");
        else colOf[i] = c;
    }
    if (!seen[cChannel]) errors.add(head.line, "channel", "no channel column");
    if (!result.ok()) return result;

    const Channels& current = p.channels;
    Channels table = current;
    const int inUse = current.totalChans;
    std::map<int, int> lineOfChannel;
    std::vector<int> priorityLine(maxGroups, 0);
    while (reader.next(rec)) {
        RowCheck ck{rec.line, errors, reader.separator() == ';'};
        if (rec.fields.size() != head.fields.size()) {
            errors.add(rec.line, "", std::to_string(rec.fields.size()) + " fields where the header has " +
                                         std::to_string(head.fields.size()));
            continue;
        }
        Row in(colCount);
        bool blank = true;
        for (std::size_t i = 0; i < rec.fields.size(); ++i)
            if (colOf[i] >= 0) {
                in[colOf[i]] = cellText(colOf[i], rec.fields[i]);
                blank = blank && in[colOf[i]].empty();
            }
        if (blank) continue; // a row of empty cells, as spreadsheets leave them
        unsigned long n = 0;
        if (std::string why = decimalFault(in[cChannel], false, false); !why.empty() || (n = digitsValue(in[cChannel])) == 0) {
            ck.fail(cChannel, notA("a channel number", in[cChannel], why));
            continue;
        }
        if (n > (unsigned long)inUse || n > (unsigned long)maxChans) {
            ck.fail(cChannel, "channel " + (n == ~0ul ? shown(in[cChannel]) : std::to_string(n)) +
                                  " is not in use (the groups hold " + std::to_string(inUse) + " channels)");
            continue;
        }
        if (auto it = lineOfChannel.find(int(n)); it != lineOfChannel.end()) {
            ck.fail(cChannel, "channel " + std::to_string(n) + " is already on line " + std::to_string(it->second));
            continue;
        }
        lineOfChannel[int(n)] = rec.line;
        int g = groupOf(current, int(n));
        if (!in[cGroup].empty()) {
            unsigned long gv = 0;
            if (!countOf(in[cGroup], maxGroups, &gv))
                ck.fail(cGroup, notA("a group from 1 to 10", in[cGroup], decimalFault(in[cGroup], false, false)));
            else if (int(gv) != g + 1)
                ck.fail(cGroup, "channel " + std::to_string(n) + " belongs to group " + std::to_string(g + 1) +
                                    " in this file");
        }
        int priority = -1;
        Channel c = table.channel[n - 1];
        applyRow(ck, p, table, in, c, int(n), priority);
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
    parseFault();
    if (result.ok()) p.channels = table;
    return result;
}

} // namespace ctl
