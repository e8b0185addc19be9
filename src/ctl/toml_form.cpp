/*
 * Writes a personality as commented TOML and reads such a text back, whole or in part. The table
 * built by sections() describes the settings of the parameter screens once, and both directions
 * walk it; groups, channels and the carried bytes have code of their own. importText changes a
 * working copy, compares it with an untouched base, collects the faults with their lines and hands
 * the copy over only when there are none. The order of the steps matters, since a new band resets
 * frequencies and the channels depend on groups and options read before them.
 */
#include "ctl/toml_form.h"

#include "ctl/channel_entry.h"

#include "core/channel.h"
#include "core/emergen.h"
#include "core/front.h"
#include "core/hardware.h"
#include "core/keyfunc.h"
#include "core/layout.h"
#include "core/misc.h"
#include "core/mkt.h"
#include "core/option.h"
#include "core/scan.h"
#include "core/signal.h"
#include "core/tone.h"

// The parser is compiled here, header-only, reporting faults by its result.
#define TOML_HEADER_ONLY 1
// Must stand before the include. With exceptions off, toml::parse returns a result that has to be
// tested before its table is used, as importText does.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ctl {

using P = Personality;

// ---- Small texts ------------------------------------------------------------

namespace {

// Equal but for the case of ASCII letters.
bool equalNoCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep bytes above 0x7F from reaching tolower as negative numbers.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// Takes spaces off both ends, but no tabs. A text of nothing but spaces becomes empty, which the
// callers use to skip blank entries of the name tables.
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Lets names padded for the screen match what a user types: " Enabled" and "enabled" are the same
// word.
bool sameWord(const std::string& a, const std::string& b) { return equalNoCase(trim(a), trim(b)); }

// A TOML basic string.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20 || c >= 0x7F) {
            char b[12];
            std::snprintf(b, sizeof b, "\\u%04X", c);
            out += b;
        } else out += char(c);
    }
    return out + "\"";
}

// The shortest decimal form of at least `minDecimals` that reads back as v.
std::string decimal(double v, int minDecimals) {
    // Adds decimals until the text gives the same double again: 10.695 with at least two decimals
    // first gives a two-decimal text that reads back as another number, then 10.695, which fits.
    // The exact comparisons in Reader::apply rely on this, or an unchanged value would look
    // edited.
    char b[64];
    for (int d = minDecimals; d <= 17; ++d) {
        std::snprintf(b, sizeof b, "%.*f", d, v);
        if (std::strtod(b, nullptr) == v) return b;
    }
    return b;
}

// Channel frequencies are written with five decimals, so a value read back can differ from the
// stored double in its last bits. They are therefore compared with sameMhz and not with ==.
std::string mhz(double f) {
    char b[32];
    std::snprintf(b, sizeof b, "%.5f", f);
    return b;
}

// The tolerance is half of the last decimal that mhz() writes, so a frequency and its own printed
// form count as equal.
bool sameMhz(double a, double b) { return std::fabs(a - b) < 0.000005; }

// The bytes 0A and FF give "0A FF": two capital digits each, a space before all but the first.
// parseHex reads this form back.
std::string hexBytes(const unsigned char* b, std::size_t n) {
    std::string s;
    char h[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(h, sizeof h, "%s%02X", i ? " " : "", b[i]);
        s += h;
    }
    return s;
}

// n bytes of hexadecimal, spaces between them allowed.
bool parseHex(const std::string& s, unsigned char* out, std::size_t n) {
    // half holds the first digit of a byte until its second arrives, or -1 between bytes. A space
    // is skipped only between bytes, so "0A FF" is read and "0 A" is refused.
    std::size_t got = 0;
    int half = -1;
    for (char c : s) {
        if (c == ' ' && half < 0) continue;
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        // Refuses a character that is no hexadecimal digit, and digits beyond the n bytes, before
        // anything is stored past the end of out.
        if (v < 0 || got >= n) return false;
        if (half < 0) half = v;
        else {
            out[got++] = (unsigned char)(half << 4 | v);
            half = -1;
        }
    }
    // Too few bytes or a digit left over is a fault. Bytes decoded before a fault are already in
    // out, so callers must not use out after false.
    return got == n && half < 0;
}

// A name that is a number ("0.25", "60") is written as a TOML number.
bool numericName(const std::string& n) {
    // The whole name must read as a number and begin with a digit: "0.5" passes, while "300 msecs"
    // has text left over and "-" has no digit, so both stay quoted strings.
    if (n.empty()) return false;
    char* end = nullptr;
    std::strtod(n.c_str(), &end);
    return *end == 0 && (std::isdigit((unsigned char)n[0]));
}

// The names of a table as the screen shows them, between double quotes.
std::string nameList(const char* const* names, int count, bool (*allowed)(const P&, unsigned), const P& p) {
    // Builds the list that stands in the exported comments and in the import's error messages.
    // Values the allowed function refuses for this personality are left out, so the list can
    // change with the band, as for the channel step.
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (allowed && !allowed(p, unsigned(i))) continue;
        std::string n = trim(names[i]);
        if (n.empty()) continue;
        s += (s.empty() ? "" : ", ") + (numericName(n) ? n : quoted(n));
    }
    return s;
}

} // namespace

namespace {

// ---- The settings of the parameter screens ---------------------------------

enum class Kind { choice, number, real, text };

// How a text value is checked: the reason it is refused, or "" and its
// canonical form in *out.
using TextCheck = std::string (*)(const P&, const std::string&, std::string* out);

// One setting of a parameter screen: its TOML key, its limits and the functions that move it in
// and out of a personality. The kind decides which group of fields is used. The functions are
// plain pointers without state, so what tells one of a row of like settings from the next travels
// in index.
struct Key {
    const char* name;
    const char* label;   // the screen's label
    Kind kind;
    // Such a setting can be changed only with --manufacturer. A text that leaves its value as it
    // was passes without the option.
    bool maker = false;  // the manufacturer's field
    int index = 0;       // which of a row of like settings (DTMF 1..10, keys)
    // choice: an index into names; number: the value as shown
    const char* const* names = nullptr;
    int count = 0;
    // Null when all the names may be chosen. Otherwise it is asked with the working personality,
    // so the answer follows settings already applied.
    bool (*allowed)(const P&, unsigned) = nullptr;
    // A number must lie in lo..hi and be a whole count of steps from lo: with 10, 160 and 10, the
    // value 20 passes and 25 does not.
    long lo = 0, hi = 0, step = 1;
    // get and set deal in the value as the text shows it. Any scaling to the stored field is done
    // inside them.
    long (*get)(const P&, int) = nullptr;
    void (*set)(P&, int, long) = nullptr;
    // real
    int decimals = 0;
    double (*getReal)(const P&, int) = nullptr;
    void (*setReal)(P&, int, double) = nullptr;
    // Gives the reason a number is refused, or an empty string when it is fine.
    std::string (*checkReal)(const P&, double) = nullptr;
    // text
    std::string (*getText)(const P&, int) = nullptr;
    // Receives the canonical text from checkText and not what the user typed, so it can copy
    // without checking again.
    void (*setText)(P&, int, const std::string&) = nullptr;
    TextCheck checkText = nullptr;
    // Must be set for the real and text kinds: commentOf and the error messages use it without a
    // null test.
    const char* allowedText = nullptr; // the comment's list of values
    const char* unit = nullptr;        // shown after the value in the comment
};

// These four builders fill in the fields their kind uses and leave the rest at their defaults. The
// position of each name in names is the value that get returns and set receives, so the tables
// must keep their order.
Key choice(const char* name, const char* label, const char* const* names, int count, long (*get)(const P&, int),
           void (*set)(P&, int, long), bool maker = false, bool (*allowed)(const P&, unsigned) = nullptr) {
    Key k{name, label, Kind::choice};
    k.names = names, k.count = count, k.get = get, k.set = set, k.maker = maker, k.allowed = allowed;
    return k;
}

// lo, hi and step are in the units shown, not those stored. The getter and setter must agree with
// them when a field is scaled.
Key number(const char* name, const char* label, long lo, long hi, long step, long (*get)(const P&, int),
           void (*set)(P&, int, long), bool maker = false, const char* unit = nullptr) {
    Key k{name, label, Kind::number};
    k.lo = lo, k.hi = hi, k.step = step, k.get = get, k.set = set, k.maker = maker, k.unit = unit;
    return k;
}

// decimals is the least number written; decimal() adds more when the value needs them to read back
// exactly.
Key real(const char* name, const char* label, int decimals, double (*get)(const P&, int), void (*set)(P&, int, double),
         std::string (*check)(const P&, double), const char* allowedText, bool maker = false) {
    Key k{name, label, Kind::real};
    k.decimals = decimals, k.getReal = get, k.setReal = set, k.checkReal = check, k.allowedText = allowedText;
    k.maker = maker;
    return k;
}

// There is no maker parameter, so text settings are not bound to --manufacturer. index picks the
// slot for settings that come in rows, such as the DTMF codes.
Key text(const char* name, const char* label, std::string (*get)(const P&, int), void (*set)(P&, int, const std::string&),
         TextCheck check, const char* allowedText, int index = 0) {
    Key k{name, label, Kind::text};
    k.getText = get, k.setText = set, k.checkText = check, k.allowedText = allowedText, k.index = index;
    return k;
}

// Both make lambdas without captures, which is what lets them become the plain function pointers
// of Key. The names p, i and v inside the arguments are the lambda's own parameters. The void cast
// quiets the warning where a setting has no use for the index.
#define GET(expr) [](const P& p, int i) -> long { (void)i; return long(expr); }
#define SET(stmt) [](P& p, int i, long v) { (void)i; stmt; }

const char* const enDis[2] = {"Enabled", "Disabled"}; // set when the stored bit is clear
const char* const pttDelayStr[2] = {"off", "300 msecs"};
const char* const karnTimeStr[2] = {"25 Secs", "55 Secs"};
const char* const pauseTimeStr[8] = {"0.5", "1", "2", "3", "4", "5", "6", "7"};
const char* const txTimerStr[8] = {"0.5", "1", "2", "3", "4", "5", "6", "7"};

// The table of names holds more entries than may be chosen, since stored values index it. Only
// these four are offered in comments and accepted on import.
bool subCpuAllowed(const P&, unsigned v) { return v == cpuNone || v == cpuTwoTone || v == cpuSubsig || v == cpuTrunk; }
// Asked with the working personality, so a new band read from the same text already counts when
// chan_step is checked.
bool stepSetAllowed(const P& p, unsigned v) { return p.hardware.band == bandVhf ? v <= 2 : v == 0; }

std::string refCheck(const P&, double v) {
    // 25 steps of 0.04 MHz make one MHz, so a valid value times 25 is a whole number: 40.92 gives
    // 1023, while 21.25 gives 531.25 and is refused. The small tolerance takes up the rounding of
    // binary fractions.
    double c = v * 25.0;
    if (!(v >= 0.04 && v <= 40.92) || std::fabs(c - std::round(c)) > 1e-6)
        return "the reference is a multiple of 0.04 MHz from 0.04 to 40.92 MHz";
    return "";
}
std::string ifCheck(const P&, double v) {
    // 200 steps of 0.005 MHz make one MHz: 10.695 gives 2139 and passes. The tolerance is there
    // because such decimals have no exact binary form.
    double c = v * 200.0;
    if (!(v >= 0.0 && v <= 99.9) || std::fabs(c - std::round(c)) > 1e-6)
        return "the first IF is a multiple of 0.005 MHz from 0 to 99.9 MHz";
    return "";
}
std::string splitCheck(const P&, double v) {
    // Written as a negated range test so that NaN, which fails each comparison, is refused as
    // well; refCheck and ifCheck do the same.
    if (!(v >= -99.9 && v <= 99.9)) return "the default split is from -99.9 to +99.9 MHz";
    return "";
}

// Eight characters of the radio's tag alphabet (small letters are taken as
// capitals).
std::string tagCheck(const P&, const std::string& in, std::string* out) {
    // The length is checked before the padding, since resize would otherwise cut a long tag
    // without a word. "abc" comes out as "ABC" and five spaces, the same form tagText gives, so
    // the two can be compared.
    if (in.size() > std::size_t(tagLen)) return "longer than 8 characters";
    std::string t = in;
    t.resize(tagLen, ' ');
    for (char& ch : t) {
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        if (!tagCharAllowed(ch)) {
            char b[8];
            // A character that cannot be printed is named by its value, as \x07, to keep control
            // bytes out of the message.
            if ((unsigned char)ch < 0x20 || (unsigned char)ch >= 0x7F) std::snprintf(b, sizeof b, "\\x%02X", (unsigned char)ch);
            else std::snprintf(b, sizeof b, "%c", ch);
            return std::string("the radio cannot show the character '") + b + "'";
        }
    }
    *out = t;
    return "";
}

std::string tagText(const char* tag) {
    // A tag that ends early with a zero byte is filled up with spaces, so the text has the full
    // length whatever the record holds.
    std::string t(tagLen, ' ');
    for (int i = 0; i < tagLen && tag[i]; ++i) t[size_t(i)] = tag[i];
    return t;
}

// A code of up to 15 signalling digits; written without the dashes that
// fill it on the screen.
std::string codeCheck(const P&, const std::string& in, std::string* out) {
    // An empty code is accepted and means none; setCode then stores dashes alone. Small letters
    // a-d become capitals, so "12a" gives "12A".
    if (in.size() > std::size_t(codeLen)) return "longer than 15 digits";
    std::string t;
    for (char c : in) {
        if (!isDigitChar(c)) return std::string("\"") + in + "\" holds a character that is no digit 0-9, A-D, * or #";
        t += char(c >= 'a' && c <= 'd' ? c - 'a' + 'A' : c);
    }
    *out = t;
    return "";
}

std::string codeText(const char* code) {
    // Stops at the first dash or zero byte, so "12A" followed by filling dashes is written as
    // "12A" and a code of dashes as an empty string.
    std::string t;
    for (int i = 0; i < codeLen && code[i] && code[i] != '-'; ++i) t += code[i];
    return t;
}

void setCode(char* code, const std::string& v) {
    // Fills the field with dashes before the digits go in, so a shorter code leaves nothing of the
    // old one behind: "12A" is stored as those three and twelve dashes. The field needs codeLen +
    // 1 bytes for the closing zero.
    std::memset(code, '-', codeLen);
    std::memcpy(code, v.data(), std::min(v.size(), std::size_t(codeLen)));
    code[codeLen] = 0;
}

std::string pauseCheck(const P&, const std::string& in, std::string* out) {
    // An empty string fails both tests and is refused, so the setter can take the first character
    // of the canonical text without looking.
    if (in == "-" || (in.size() == 1 && isDigitChar(in[0]))) {
        *out = std::string(1, in[0] >= 'a' && in[0] <= 'd' ? char(in[0] - 'a' + 'A') : in[0]);
        return "";
    }
    return "\"" + in + "\" is no digit 0-9, A-D, *, # or - for none";
}

// ---- Paging slots: "123", "123 DEC", "---"; with the two-tone unit
// "MOTOROLA 1: 330.5 349.0", "USER: 005 017" or "OFF".

std::string pageText(const P& p, int i) {
    // The same bytes mean two things. Without the two-tone unit they are three digit characters,
    // with a separate decode flag; with it the first is the group number and the next two are
    // tones in that group. The option block must therefore be settled before a slot is shown or
    // read.
    const unsigned char* code = p.signalling.pageCode[i];
    if (!twoToneMode(p.option)) {
        // One character that is no digit makes the whole slot count as empty.
        if (!isDigitChar(char(code[0])) || !isDigitChar(char(code[1])) || !isDigitChar(char(code[2]))) return "---";
        std::string s(reinterpret_cast<const char*>(code), 3);
        return p.signalling.pageDecode[i] ? s + " DEC" : s;
    }
    bool user = p.signalling.toneFormat == 1;
    // Group 0 is a slot switched off. A number past the last group is shown as OFF too, before it
    // can be used to look up tone names.
    if (code[0] == 0 || code[0] > toneGroupUser) return "OFF";
    char a[16], b[16];
    toneText(a, sizeof a, code[0], code[1], user);
    toneText(b, sizeof b, code[0], code[2], user);
    return trim(toneGroupText(code[0], user)) + ": " + trim(a) + " " + trim(b);
}

std::string collapse(const std::string& s) {
    // Trims the text and makes each run of spaces one space, so padded names from the tables and
    // typed text can be compared and then split at single spaces.
    std::string out;
    for (char c : trim(s))
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

// The page slot checked against the code tables; *out is the canonical text.
std::string pageCheckAt(const P& p, const std::string& in, std::string* out, unsigned char* code, uint8_t* decode) {
    // Each branch checks everything before it stores, so a refused text leaves code and decode as
    // the caller passed them. setPage counts on finding its old bytes there.
    std::string s = collapse(in);
    if (!twoToneMode(p.option)) {
        if (s == "---" || s.empty()) {
            // Copies the three dashes and their closing zero. The decode flag is not touched.
            std::memcpy(code, "---", 4);
            *out = "---";
            return "";
        }
        // "123 DEC" has seven characters after collapse. The part from the fourth on still has its
        // space, which sameWord trims, so "123 dec" is taken as well.
        bool dec = s.size() == 7 && sameWord(s.substr(3), "DEC");
        if (!(s.size() == 3 || dec) || !isDigitChar(s[0]) || !isDigitChar(s[1]) || !isDigitChar(s[2]))
            return "\"" + in + "\" is not three digits, three digits and DEC, or ---";
        // Small letters are stored as capitals, so that the canonical text made from these bytes
        // compares equal to what pageText shows.
        for (int k = 0; k < 3; ++k) code[k] = (unsigned char)(s[size_t(k)] >= 'a' && s[size_t(k)] <= 'd' ? s[size_t(k)] - 'a' + 'A' : s[size_t(k)]);
        code[3] = 0;
        *decode = dec;
        *out = std::string(reinterpret_cast<const char*>(code), 3) + (dec ? " DEC" : "");
        return "";
    }
    if (sameWord(s, "OFF")) {
        // Only the group byte is cleared. When setPage calls, the two tone bytes keep the slot's
        // former values under the OFF.
        code[0] = 0;
        *out = "OFF";
        return "";
    }
    std::size_t colon = s.find(':');
    if (colon == std::string::npos) return "\"" + in + "\" is not GROUP: TONE TONE or OFF";
    // The group may hold spaces, so it ends at the colon. The tones are split at their first
    // space, and whatever follows it belongs to the second.
    std::string group = collapse(s.substr(0, colon)), tones = collapse(s.substr(colon + 1));
    std::size_t sp = tones.find(' ');
    if (sp == std::string::npos) return "\"" + in + "\" needs two tones after the group";
    std::string t1 = tones.substr(0, sp), t2 = tones.substr(sp + 1);
    bool user = p.signalling.toneFormat == 1;
    // A tone past its group's table shows as its absolute number, "#240".
    auto absolute = [](const std::string& t, unsigned long* v) {
        // "#240" gives 240. At least one character must follow the sign, the digits must run to
        // the end, and the result must fit the single byte it is stored in.
        char* e = nullptr;
        if (t.size() < 2 || t[0] != '#') return false;
        *v = std::strtoul(t.c_str() + 1, &e, 10);
        return *e == 0 && *v <= 255;
    };
    // In the standard tone format the group USER has no table of names, so both tones must be
    // given by absolute number: "USER: #240 #241" stores 240 and 241 under toneGroupUser.
    if (!user && sameWord(group, "USER")) {
        unsigned long a, b;
        if (!absolute(t1, &a) || !absolute(t2, &b)) return "tones past the groups are absolute numbers, \"#240\"";
        code[0] = toneGroupUser, code[1] = (unsigned char)a, code[2] = (unsigned char)b;
    } else if (user) {
        if (!sameWord(group, "USER")) return "the user-defined tone format has the group USER only";
        unsigned long a, b;
        char *e1, *e2;
        // Base 10 is fixed so that leading zeros do not make a number octal: "017" is seventeen.
        // The end pointers catch anything after the digits, and the limit of 255 keeps the value
        // in its byte.
        a = std::strtoul(t1.c_str(), &e1, 10);
        b = std::strtoul(t2.c_str(), &e2, 10);
        if (*e1 || *e2 || t1.empty() || t2.empty() || a > 255 || b > 255) return "user-defined tones are numbers from 0 to 255";
        code[0] = toneGroupUser, code[1] = (unsigned char)a, code[2] = (unsigned char)b;
    } else {
        // Group numbers start at 1, which leaves 0 to mean that no name matched. The table of
        // tones starts at 0, hence the g - 1 below.
        int g = 0;
        for (int k = 1; k < toneGroups; ++k)
            if (collapse(toneGrp[k]) == collapse(group) || sameWord(collapse(toneGrp[k]), collapse(group))) g = k;
        if (!g) return "\"" + group + "\" is no two-tone group";
        const ToneTable& t = toneTab[g - 1];
        int a = -1, b = -1;
        // The first entry that matches is kept for each tone; -1 marks one not found yet.
        for (int k = 0; k < t.count; ++k) {
            if (a < 0 && sameWord(t.names[k], t1)) a = k;
            if (b < 0 && sameWord(t.names[k], t2)) b = k;
        }
        unsigned long v;
        // A tone without a name in the group can be given by its absolute number, and the group's
        // base is taken off: with a base of 200, "#240" would be stored as 40. Numbers below the
        // base are refused, as the index would be negative.
        unsigned base = toneBaseOf(unsigned(g));
        if (a < 0 && absolute(t1, &v) && v >= base) a = int(v - base);
        if (b < 0 && absolute(t2, &v) && v >= base) b = int(v - base);
        if (a < 0 || b < 0) return "\"" + (a < 0 ? t1 : t2) + "\" is no tone of " + trim(toneGrp[g]);
        code[0] = (unsigned char)g, code[1] = (unsigned char)a, code[2] = (unsigned char)b;
    }
    // The canonical text is made by putting the bytes in a copy and letting pageText write them.
    // It thus has exactly the form the export gives, and apply can tell a change by comparing
    // strings.
    P q = p;
    std::memcpy(q.signalling.pageCode[0], code, 4);
    *out = pageText(q, 0);
    return "";
}

std::string pageCheck(const P& p, const std::string& in, std::string* out) {
    // Checks the text and keeps just its canonical form; the decoded bytes are dropped, and
    // setPage decodes the text again when the setting is applied.
    unsigned char code[4] = {};
    uint8_t dec = 0;
    return pageCheckAt(p, in, out, code, &dec);
}

void setPage(P& p, int i, const std::string& v) {
    unsigned char code[4];
    // Starts from the slot's present bytes because some forms write only part of them. The result
    // of the check is ignored: apply passes text that pageCheck has accepted and made canonical.
    std::memcpy(code, p.signalling.pageCode[i], 4);
    uint8_t dec = p.signalling.pageDecode[i];
    std::string canon;
    pageCheckAt(p, v, &canon, code, &dec);
    std::memcpy(p.signalling.pageCode[i], code, 4);
    p.signalling.pageDecode[i] = dec;
}

// ---- The sections -------------------------------------------------------

struct Section {
    // Both the name of the TOML table and the word by which importText recognises a section, as it
    // does for "scan".
    const char* name;
    const char* title; // the screen
    std::vector<Key> keys;
};

Key keyFunction(const char* name, const char* label, int k) {
    // The field holds a code that storedKeyCode and keyCodeOf translate to and from the place in
    // keyStr. Going around them would mix up the two numberings.
    Key key = choice(name, label, keyStr, 21, GET(storedKeyCode(p.front.keyCode[i])),
                     SET(p.front.keyCode[i] = keyCodeOf(uint8_t(v))));
    // The index is set after the builder because choice() takes none. It names the key whose code
    // the getter and setter reach through i.
    key.index = k;
    return key;
}

Key toggleFunction(const char* name, const char* label, int t) {
    // Unlike the keys, a toggle stores the position in its name table directly, so no translation
    // is needed.
    Key key = choice(name, label, togKeyStr, toggleValues, GET(p.front.toggleFn[i]), SET(p.front.toggleFn[i] = uint8_t(v)));
    key.index = t;
    return key;
}

// Built once, on first use. The order is part of how the import works: importText applies the
// sections as they stand here and reads groups and channels just before "scan", and checkKeys
// finds the key functions by position. A section inserted in between can break both.
const std::vector<Section>& sections() {
    static const std::vector<Section> all = [] {
        std::vector<Section> s;
        // The band comes first, as it decides which channel steps are allowed and resets values
        // that later keys may set again. Times kept in units of 5 msec are scaled here: 315 is
        // stored as 63, and the step of 5 keeps the division exact. The two DCS data settings
        // share a byte, bit 4 for RX and bit 0 for TX, so each setter leaves the other's bit
        // alone.
        s.push_back({"hardware", "Hardware Parameters", {
            choice("band", "Freq Band", bandStr, 2, GET(p.hardware.band), SET(p.hardware.band = uint8_t(v))),
            real("ref_xtal_mhz", "Ref XTAL", 2, [](const P& p, int) { return p.hardware.refFreq; },
                 [](P& p, int, double v) { p.hardware.refFreq = v; }, refCheck, "0.04 .. 40.92 MHz in steps of 0.04", true),
            real("first_if_mhz", "1st IF", 2, [](const P& p, int) { return p.hardware.firstIf; },
                 [](P& p, int, double v) { p.hardware.firstIf = v; }, ifCheck, "0 .. 99.9 MHz in steps of 0.005", true),
            choice("local_offset", "Local Offset", injSide, 2, GET(p.hardware.injection), SET(p.hardware.injection = uint8_t(v)), true),
            choice("chan_step", "Chan Step", spcStr, 4, GET(p.hardware.stepSet), SET(p.hardware.stepSet = uint8_t(v)), true,
                   stepSetAllowed),
            number("sq_delay_msec", "SQ Delay", 0, 31, 1, GET(p.hardware.sqDelay), SET(p.hardware.sqDelay = uint8_t(v)), true, "msec"),
            number("sq_release_msec", "SQ Release Time", 0, 315, 5, GET(p.hardware.sqRelease * 5),
                   SET(p.hardware.sqRelease = uint8_t(v / 5)), true, "msec"),
            number("noise_sq_attack_msec", "Noise SQ Attack Time", 0, 75, 5, GET(p.hardware.noiseAttack * 5),
                   SET(p.hardware.noiseAttack = uint8_t(v / 5)), true, "msec"),
            number("noise_sq_hysteresis", "Noise SQ Hysteresis", 0, 15, 1, GET(p.hardware.noiseHysteresis),
                   SET(p.hardware.noiseHysteresis = uint8_t(v)), true),
            choice("dcs_rx_data", "DCS RX Data", dcsDataStr, 2, GET((p.hardware.dcsData >> 4) & 1),
                   SET(p.hardware.dcsData = uint8_t((p.hardware.dcsData & ~0x10) | (v ? 0x10 : 0))), true),
            choice("dcs_tx_data", "DCS TX Data", dcsDataStr, 2, GET(p.hardware.dcsData & 1),
                   SET(p.hardware.dcsData = uint8_t((p.hardware.dcsData & ~0x01) | (v ? 0x01 : 0))), true),
            number("scan_pll_b", "Scan PLL B Register", 0, 255, 1, GET(p.hardware.scanPllB), SET(p.hardware.scanPllB = uint8_t(v)), true),
        }});
        // Stands before "scan" because reading the groups and channels looks at the Sub CPU and
        // the DTMF receiver, to decide on VTS and on signalling codes.
        s.push_back({"option", "Option", {
            choice("lcd_display", "LCD Display", dcsDataStr, 2, GET(p.option.lcdDisplay), SET(p.option.lcdDisplay = uint8_t(v))),
            choice("lighting", "Lighting", enDis, 2, GET(p.option.lightingOff ? 0 : 1), SET(p.option.lightingOff = v ? 0 : 1)),
            choice("beep", "Beep", enDis, 2, GET(p.option.beepOff ? 0 : 1), SET(p.option.beepOff = v ? 0 : 1)),
            choice("scan_list", "ScaN List", scanListStr, 2, GET(p.option.scanList), SET(p.option.scanList = uint8_t(v))),
            choice("key_lock", "Key Lock", disEnStr, 2, GET(p.option.keyLockEnable), SET(p.option.keyLockEnable = uint8_t(v))),
            number("sq_threshold", "SQ Threshold", 0, 12, 1, GET(p.option.sqThreshold), SET(p.option.sqThreshold = uint8_t(v))),
            choice("encryption_device", "Encryption Device", yesnoStr, 2, GET(p.option.encryptionDevice),
                   SET(p.option.encryptionDevice = uint8_t(v)), true),
            choice("dtmf_16_keypad", "DTMF 16 Keypad", yesnoStr, 2, GET(p.option.dtmf16Keypad),
                   SET(p.option.dtmf16Keypad = uint8_t(v)), true),
            choice("dtmf_receiver", "DTMF Receiver", yesnoStr, 2, GET(p.option.dtmfReceiver),
                   SET(p.option.dtmfReceiver = uint8_t(v)), true),
            choice("sub_cpu", "Sub CPU", cpuStr, 6, GET(p.option.subCpu), SET(p.option.subCpu = uint8_t(v)), true, subCpuAllowed),
        }});
        // The home channel is set with the channel table at hand, so groups and channels must be
        // in place by then. The limit here is the size of the table; importText also refuses a
        // channel past those in use.
        s.push_back({"scan", "Scan", {
            choice("dual_watch_timer_msec", "Dual Watch Timer", dwTab, 11, GET(p.scan.dwTimer), SET(p.scan.dwTimer = uint8_t(v))),
            choice("scan_resume_time_1_sec", "Scan Resume Time 1", scan1Tab, 16, GET(p.scan.resume1), SET(p.scan.resume1 = uint8_t(v))),
            choice("scan_resume_time_2_sec", "Scan Resume Time 2", scan2Tab, 16, GET(p.scan.resume2), SET(p.scan.resume2 = uint8_t(v))),
            choice("home_channel_scan", "Home Channel Scan", disEnStr, 2, GET(p.scan.homeScan), SET(p.scan.homeScan = uint8_t(v))),
            number("home_channel", "HOme Channel", 1, maxChans, 1, GET(p.scan.homeChannel),
                   SET(p.scan.setHomeChannel(p.channels, int(v)))),
            choice("talk_back", "Talk Back", disEnStr, 2, GET(p.scan.talkBack), SET(p.scan.talkBack = uint8_t(v))),
            choice("revert_channel", "Revert Channel", revertCh, 4, GET(p.scan.revert), SET(p.scan.revert = uint8_t(v))),
            choice("scan_edit", "Scan Edit", disEnStr, 2, GET(p.scan.scanEdit), SET(p.scan.scanEdit = uint8_t(v))),
            choice("scan_beep", "SCan Beep", disEnStr, 2, GET(p.scan.scanBeep), SET(p.scan.scanBeep = uint8_t(v))),
            choice("pri_beep", "PRI Beep", disEnStr, 2, GET(p.scan.priBeep), SET(p.scan.priBeep = uint8_t(v))),
        }});
        // Kept in a variable of its own so that the loops below can add the DTMF codes and paging
        // slots before it joins the list. ani_type is checked once more at the end of the import,
        // against the encryption device.
        Section sig{"signalling", "Signalling", {
            choice("ani_type", "ANI Type", aniTypeStr, 2, GET(p.signalling.aniType), SET(p.signalling.aniType = uint8_t(v))),
            choice("ani_transmit", "ANI Transmit", aniTxStr, 2, GET(p.signalling.aniTx), SET(p.signalling.aniTx = uint8_t(v))),
            choice("ani_delay", "ANI Delay", aniDelayStr, 4, GET(p.signalling.aniDelay), SET(p.signalling.aniDelay = uint8_t(v))),
            choice("ani_speed", "ANI Speed", aniSpeedStr, 4, GET(p.signalling.aniSpeed), SET(p.signalling.aniSpeed = uint8_t(v))),
            text("ani_code", "ANI Code", [](const P& p, int) { return codeText(p.signalling.aniCode); },
                 [](P& p, int, const std::string& v) { setCode(p.signalling.aniCode, v); }, codeCheck, "up to 15 of 0-9 A-D * #"),
            text("emergency_code", "Emergency Code", [](const P& p, int) { return codeText(p.signalling.emergencyCode); },
                 [](P& p, int, const std::string& v) { setCode(p.signalling.emergencyCode, v); }, codeCheck, "up to 15 of 0-9 A-D * #"),
            text("dtmf_pause_code", "DTMF Pause Code", [](const P& p, int) { return std::string(1, p.signalling.pauseCode[0]); },
                 [](P& p, int, const std::string& v) { p.signalling.pauseCode[0] = v[0], p.signalling.pauseCode[1] = 0; },
                 pauseCheck, "one of 0-9 A-D * #, or - for none"),
            choice("pause_time_sec", "Pause Time", pauseTimeStr, 8, GET(p.signalling.pauseTime), SET(p.signalling.pauseTime = uint8_t(v))),
            choice("dtmf_speed", "DTMF Speed", dtmfSpeedStr, 2, GET(p.signalling.dtmfSpeed), SET(p.signalling.dtmfSpeed = uint8_t(v))),
            choice("dtmf_monitor", "DTMF Monitor", disEnStr, 2, GET(p.signalling.dtmfMonitor), SET(p.signalling.dtmfMonitor = uint8_t(v))),
            choice("answer_back", "Answer Back", offOnStr, 2, GET(p.signalling.answerBack), SET(p.signalling.answerBack = uint8_t(v))),
            choice("call_times", "Call Times", dtmfCallStr, 4, GET(p.signalling.callTimes), SET(p.signalling.callTimes = uint8_t(v))),
            choice("dtmf_keypad", "DTMF Keypad", disEnStr, 2, GET(p.signalling.dtmfKeypad), SET(p.signalling.dtmfKeypad = uint8_t(v))),
            choice("auto_reset", "Auto Reset", offOnStr, 2, GET(p.signalling.autoReset), SET(p.signalling.autoReset = uint8_t(v))),
            choice("group_call", "Group Call", groupCallStr, 3, GET(p.signalling.groupCall), SET(p.signalling.groupCall = uint8_t(v))),
            choice("tone_format", "Tone Format", type_str, 2, GET(p.signalling.toneFormat), SET(p.signalling.toneFormat = uint8_t(v))),
        }};
        // Static because a Key stores the bare pointers: the arrays have to live as long as the
        // section list that refers to them.
        static const char* const dtmfNames[dtmfCodes] = {"dtmf_1", "dtmf_2", "dtmf_3", "dtmf_4", "dtmf_5",
                                                         "dtmf_6", "dtmf_7", "dtmf_8", "dtmf_9", "dtmf_10"};
        static const char* const dtmfLabels[dtmfCodes] = {"DTMF  1", "DTMF  2", "DTMF  3", "DTMF  4", "DTMF  5",
                                                          "DTMF  6", "DTMF  7", "DTMF  8", "DTMF  9", "DTMF 10"};
        // The tenth slot is called page_0 and not page_10, so the number in the name is not the
        // slot's index: page_1 is index 0 and page_0 is index 9.
        static const char* const pageNames[pageSlots] = {"page_1", "page_2", "page_3", "page_4", "page_5",
                                                         "page_6", "page_7", "page_8", "page_9", "page_0"};
        static const char* const pageLabels[pageSlots] = {"PAGE  1", "PAGE  2", "PAGE  3", "PAGE  4", "PAGE  5",
                                                          "PAGE  6", "PAGE  7", "PAGE  8", "PAGE  9", "PAGE  0"};
        // All ten share one getter and one setter; the last argument is the index that leads each
        // to its own code.
        for (int i = 0; i < dtmfCodes; ++i)
            sig.keys.push_back(text(dtmfNames[i], dtmfLabels[i], [](const P& p, int i) { return codeText(p.signalling.dtmfCode[i]); },
                                    [](P& p, int i, const std::string& v) { setCode(p.signalling.dtmfCode[i], v); }, codeCheck,
                                    "up to 15 of 0-9 A-D * #", i));
        // The slots use pageText and pageCheck, whose format follows the option block. That block
        // has been applied by the time these are read.
        for (int i = 0; i < pageSlots; ++i)
            sig.keys.push_back(text(pageNames[i], pageLabels[i], pageText, setPage, pageCheck,
                                    "\"123\", \"123 DEC\", \"---\"; two-tone: \"GROUP: TONE TONE\", \"OFF\"", i));
        s.push_back(sig);
        // key_lock also exists under "option" and is another field there; the section's name keeps
        // the two apart. The rotary mode set here is looked at again by checkKeys.
        s.push_back({"front", "Front Panel", {
            choice("set_mode", "Set Mode", disEnStr, 2, GET(p.front.setModeOff ? 0 : 1), SET(p.front.setModeOff = v ? 0 : 1)),
            choice("rotary_switch_mode", "Rotary Switch Mode", rotswStr, 2, GET(p.front.rotary), SET(p.front.rotary = uint8_t(v))),
            choice("ptt_lock", "PTT Lock", offOnStr, 2, GET(p.front.pttLock), SET(p.front.pttLock = uint8_t(v))),
            choice("dial_lock", "Dial Lock", offOnStr, 2, GET(p.front.dialLock), SET(p.front.dialLock = uint8_t(v))),
            choice("key_lock", "Key Lock", offOnStr, 2, GET(p.front.keyLock), SET(p.front.keyLock = uint8_t(v))),
            choice("key_holding_time", "Key Holding Time", keyHoldStr, 4, GET(p.front.keyHold), SET(p.front.keyHold = uint8_t(v))),
        }});
        // Eight keys and then three toggles, in the order of their indexes. checkKeys walks this
        // list with one running number, so position and index must stay in step.
        s.push_back({"keys", "Key Function", {
            keyFunction("monitor_key", "[Monitor] Key", 0), keyFunction("lamp_key", "[Lamp] Key", 1),
            keyFunction("sel1_key", "[SEL1] Key", 2), keyFunction("sel2_key", "[SEL2] Key", 3),
            keyFunction("a_key", "[A] Key", 4), keyFunction("b_key", "[B] Key", 5),
            keyFunction("c_key", "[C] Key", 6), keyFunction("d_key", "[D] Key", 7),
            toggleFunction("toggle_a", "Toggle SW [A]", 0), toggleFunction("toggle_middle", "TOggle SW [|]", 1),
            toggleFunction("toggle_b", "Toggle SW [B]", 2),
        }});
        // The times are stored as a count of steps less one. 10 minutes is stored as 0 and 160 as
        // 15; for the TX time 5 seconds is 0 and 80 is 15. The lower limit of one step keeps the
        // stored value from going below zero.
        s.push_back({"emergency", "Emergency", {
            choice("emergency_channel", "Emergency Channel", emergChanStr, 2, GET(p.emergen.emergChannel),
                   SET(p.emergen.emergChannel = uint8_t(v))),
            choice("emergency_af_mute", "Emergency AF Mute", emergDisEnStr, 2, GET(p.emergen.afMute), SET(p.emergen.afMute = uint8_t(v))),
            choice("emergency_lcd", "Emergency LCD", emergDisEnStr, 2, GET(p.emergen.emergLcd), SET(p.emergen.emergLcd = uint8_t(v))),
            choice("emergency_led", "Emergency LED", emergDisEnStr, 2, GET(p.emergen.emergLed), SET(p.emergen.emergLed = uint8_t(v))),
            number("emergency_time_min", "Emergency Time", 10, 160, 10, GET((p.emergen.emergTime + 1) * 10),
                   SET(p.emergen.emergTime = uint8_t(v / 10 - 1)), false, "Mins"),
            number("emergency_rx_time_sec", "Emergency RX Time", 10, 160, 10, GET((p.emergen.emergRxTime + 1) * 10),
                   SET(p.emergen.emergRxTime = uint8_t(v / 10 - 1)), false, "Secs"),
            number("emergency_tx_time_sec", "EMergency TX Time", 5, 80, 5, GET((p.emergen.emergTxTime + 1) * 5),
                   SET(p.emergen.emergTxTime = uint8_t(v / 5 - 1)), false, "Secs"),
            choice("emrg_key_hold_time", "Emrg Key Hold Time", emergKeyHoldStr, 4, GET(p.emergen.emergKeyHold),
                   SET(p.emergen.emergKeyHold = uint8_t(v))),
            choice("emergency_mic", "Emergency MIC", emergDisEnStr, 2, GET(p.emergen.emergMic), SET(p.emergen.emergMic = uint8_t(v))),
        }});
        // aux_flag has no screen, but is written so that the text carries the whole block.
        // encryption_type is tested against the option block after all sections are read.
        s.push_back({"misc", "Miscellaneous", {
            real("default_split_mhz", "Default Split", 1, [](const P& p, int) { return p.misc.defaultSplit; },
                 [](P& p, int, double v) { p.misc.defaultSplit = v; }, splitCheck, "-99.9 .. +99.9 MHz"),
            choice("dcs_complement", "DCS Complement", disEnStr, 2, GET(p.misc.dcsComplementOn), SET(p.misc.dcsComplementOn = uint8_t(v))),
            choice("power_on_condition", "Power On Condition", pwrOn, 4, GET(p.misc.powerOnCond), SET(p.misc.powerOnCond = uint8_t(v))),
            choice("ptt_delay", "PTT Delay", pttDelayStr, 2, GET(p.misc.pttDelay ? 1 : 0), SET(p.misc.pttDelay = uint8_t(v))),
            choice("bell", "Bell", disEnStr, 2, GET(p.misc.bell), SET(p.misc.bell = uint8_t(v))),
            choice("monitor_mode", "Monitor mode", disEnStr, 2, GET(p.misc.monitorMode), SET(p.misc.monitorMode = uint8_t(v))),
            choice("noise_cancel_mic", "Noise Cancel MIC", disEnStr, 2, GET(p.misc.noiseCancelMic), SET(p.misc.noiseCancelMic = uint8_t(v))),
            choice("ctcss_tail_elim", "CTCSS Tail Elim", disEnStr, 2, GET(p.misc.tailElim), SET(p.misc.tailElim = uint8_t(v))),
            choice("radio_to_radio_clone", "RadIo to Radio Clone", disEnStr, 2, GET(p.misc.radioClone), SET(p.misc.radioClone = uint8_t(v))),
            choice("karn_beep", "KARN Beep", disEnStr, 2, GET(p.misc.karnBeep), SET(p.misc.karnBeep = uint8_t(v))),
            choice("karn_tx_time", "KARN TX Time", karnTimeStr, 2, GET(p.misc.karnTxTime), SET(p.misc.karnTxTime = uint8_t(v))),
            choice("encryption_type", "Encryption Type", encTypeStr, 2, GET(p.misc.encType), SET(p.misc.encType = uint8_t(v))),
            number("aux_flag", "(carried bit, no screen)", 0, 1, 1, GET(p.misc.auxFlag), SET(p.misc.auxFlag = uint8_t(v))),
        }});
        // A section of its own in the text, though the fields lie in the same misc block as the
        // section before. The tag's setter copies one byte more than the tag's length, for the
        // closing zero of the padded text.
        s.push_back({"power_saving", "Power Saving", {
            text("power_on_tag", "POwer ON Tag", [](const P& p, int) { return tagText(p.misc.powerOnTag); },
                 [](P& p, int, const std::string& v) { std::memcpy(p.misc.powerOnTag, v.c_str(), tagLen + 1); }, tagCheck,
                 "8 of A-Z 0-9 space ( ) + - = * / [ \\ ] : _"),
            choice("transmit_timer_min", "Transmit Timer", txTimerStr, 8, GET(p.misc.txTimer), SET(p.misc.txTimer = uint8_t(v))),
            choice("penalty_timer_sec", "Penalty Timer", totPen, 4, GET(p.misc.penaltyTimer), SET(p.misc.penaltyTimer = uint8_t(v))),
            choice("release_timer_sec", "Release Timer", totRel, 4, GET(p.misc.releaseTimer), SET(p.misc.releaseTimer = uint8_t(v))),
            choice("apo_time", "APO Time mode", apoTab, 4, GET(p.misc.apoTime), SET(p.misc.apoTime = uint8_t(v))),
            choice("receive_save", "Receive Save mode", rxSaveTab, 8, GET(p.misc.rxSave), SET(p.misc.rxSave = uint8_t(v))),
            number("beep_level", "Beep Level", 0, 32, 1, GET(p.misc.beepLevel), SET(p.misc.beepLevel = uint8_t(v))),
            choice("mic_gain", "MIC Gain", micGainStr, 6, GET(p.misc.micGain), SET(p.misc.micGain = uint8_t(v))),
            choice("lamp_mode", "Lamp mode", lampModeStr, 2, GET(p.misc.lampMode), SET(p.misc.lampMode = uint8_t(v))),
            choice("rx_lamp", "RX Lamp", offOnStr, 2, GET(p.misc.rxLamp), SET(p.misc.rxLamp = uint8_t(v))),
            number("af_vr_min_level", "AF Vr MIN Level", 0, 255, 1, GET(p.misc.afVrMin), SET(p.misc.afVrMin = uint8_t(v))),
        }});
        // The number goes through its setter rather than straight into a field, so whatever the
        // block derives from it follows.
        s.push_back({"marketing", "Marketing", {
            number("market_application", "Market Application", 0, 9999, 1, GET(p.mkt.marketNumber),
                   SET(p.mkt.setMarketNumber(int(v)))),
        }});
        return s;
    }();
    return all;
}

#undef GET
#undef SET

// ---- Writing -------------------------------------------------------------

std::string valueText(const Key& k, const P& p) {
    switch (k.kind) {
    case Kind::choice: {
        // A stored value outside the table is written as "?" instead of reading past the names.
        // Names that are numbers are written without quotes, so the text shows 0.5 and not "0.5";
        // choiceOf takes both.
        long v = k.get(p, k.index);
        std::string n = v >= 0 && v < k.count ? trim(k.names[v]) : "?";
        return numericName(n) ? n : quoted(n);
    }
    case Kind::number: return std::to_string(k.get(p, k.index));
    case Kind::real: return decimal(k.getReal(p, k.index), k.decimals);
    case Kind::text: return quoted(k.getText(p, k.index));
    }
    return "";
}

std::string commentOf(const Key& k, const P& p) {
    // Puts the screen's label and the accepted values beside each setting. For a choice the list
    // is made for this personality, so it shows what its band and options allow.
    std::string c = std::string(k.label);
    if (k.maker) c += " (manufacturer)";
    c += ": ";
    switch (k.kind) {
    case Kind::choice: c += nameList(k.names, k.count, k.allowed, p); break;
    case Kind::number:
        c += std::to_string(k.lo) + " .. " + std::to_string(k.hi);
        if (k.step > 1) c += " in steps of " + std::to_string(k.step);
        if (k.unit) c += std::string(" ") + k.unit;
        break;
    case Kind::real:
    case Kind::text: c += k.allowedText; break;
    }
    return c;
}

void line(std::string& out, const std::string& key, const std::string& value, const std::string& comment) {
    std::string l = key + " = " + value;
    if (!comment.empty()) {
        // Short settings are padded to column 40 to line the comments up; a longer one just gets
        // the two spaces before its comment.
        if (l.size() < 40) l.resize(40, ' ');
        l += "  # " + comment;
    }
    out += l + "\n";
}

// Bits of the image that formatting the blocks leaves as they were: the
// radio's own data, the factory tables and the bytes no block knows.
void carriedMask(const P& p, unsigned char* mask) {
    // Formats the blocks over one image of zeros and one of ones. A bit that formatting writes
    // ends up equal in both and gives 0; a bit it leaves alone still differs and gives 1. If it
    // writes 5 into the low half of a byte, the copies hold 05 and F5, and the mask is F0.
    auto a = std::make_unique<P>(p), b = std::make_unique<P>(p);
    std::memset(a->image, 0x00, imageSize);
    std::memset(b->image, 0xFF, imageSize);
    a->formatImage();
    b->formatImage();
    for (std::size_t i = 0; i < imageSize; ++i) mask[i] = (unsigned char)(a->image[i] ^ b->image[i]);
}

// The size of a row in [carried], for writing and reading alike. Both loops go through whole rows
// without testing for the end inside one, so imageSize has to be a multiple of it.
constexpr std::size_t rowBytes = 16;

// ---- A channel record's bits that the list does not show ----------------------
// mode bits 7-6, clock-shift bits, step codes, fine tuning and tuning bytes,
// in that order; with the frequency entry's values they are not written.

constexpr std::size_t hiddenBytes = 11;

// The bytes are compared as a block, so two records count as equal only when all the hidden bits
// agree.
struct Hidden {
    unsigned char b[hiddenBytes];
    bool operator==(const Hidden& o) const { return std::memcmp(b, o.b, hiddenBytes) == 0; }
};

Hidden hiddenOf(const Channel& c) {
    // Bits that have a key of their own are masked out, such as the squelch offset in the low half
    // of tuning[1]. The last byte comes from dcsTuning on a DCS channel and from tuning[5] on
    // others. The order must match setHidden and the text's eleven bytes.
    return {{uint8_t(c.modeBits & 0xC0), uint8_t(c.optionBits & 0xE0), c.stepBits, c.rxFine, c.txFine, c.tuning[0],
             uint8_t(c.tuning[1] & 0xF0), c.tuning[2], c.tuning[3], c.tuning[4],
             c.subAudio == subDcs ? c.dcsTuning : c.tuning[5]}};
}

void setHidden(Channel& c, const Hidden& h) {
    // In the bytes shared with visible settings just the hidden bits are replaced, so power,
    // lockout and the squelch offset survive.
    c.modeBits = uint8_t((c.modeBits & 0x3F) | (h.b[0] & 0xC0));
    c.optionBits = uint8_t((c.optionBits & 0x1F) | (h.b[1] & 0xE0));
    c.stepBits = h.b[2];
    c.rxFine = h.b[3];
    c.txFine = h.b[4];
    c.tuning[0] = h.b[5];
    c.tuning[1] = uint8_t((c.tuning[1] & 0x0F) | (h.b[6] & 0xF0));
    c.tuning[2] = h.b[7], c.tuning[3] = h.b[8], c.tuning[4] = h.b[9];
    // Written to both places, so hiddenOf gives the same byte back whichever one the sub-audio
    // type makes it read.
    c.tuning[5] = c.dcsTuning = h.b[10];
}

// The hidden bits as typing both frequencies into a clear record sets them.
Hidden enteredHidden(const P& p, const Channel& c) {
    // Works on a copy, so the real record is not disturbed. Receive goes in before transmit, the
    // same order readChannel uses; the export leaves out "carried" on the strength of the two
    // giving the same bits.
    Channel e = c;
    setHidden(e, Hidden{});
    enterRxFreq(p.hardware, p.channels, e, c.rxFreq);
    enterTxFreq(p.hardware, p.channels, e, c.txFreq);
    return hiddenOf(e);
}

// The position is the stored sub-audio type: writeChannel looks names up by it, and readChannel
// stores the position of the name it finds.
const char* const subaudioNames[3] = {"none", "ctcss", "dcs"};
// The bits of a channel record that the text shows. The mode masks here and the 0xC0 in hiddenOf
// do not overlap, so setting one group leaves the other unchanged.
constexpr uint8_t modeLow = 0x03, modePower = 0x04, modeNarrow = 0x08, modeEncrypt = 0x10, modeTxInhibit = 0x20;
constexpr uint8_t optLockout = 0x03, optTot = 0x04, optKarn = 0x08;
// A code of 10 is stored as 0x1A: the present bit and the number. Clearing a code takes both away
// and leaves the ANI and tone bits.
constexpr uint8_t sigAni = 0x80, sigTones = 0x60, sigCodePresent = 0x10, sigCodeBits = 0x0F;
// The top bit of a tone byte is the power saving flag and the rest is the index into the tone
// table, so each must be masked when the other is set.
constexpr uint8_t toneSave = 0x80, toneIdx = 0x7F;

int groupOfChannel(const Channels& t, int n) {
    // The groups share out the channel numbers in runs, each from its start and as long as its
    // size. An empty group matches nothing, and a channel past the last run gives -1.
    for (int g = 0; g < maxGroups; ++g) {
        int first = t.groupStart(g);
        if (n >= first && n < first + t.groupSize[g]) return g;
    }
    return -1;
}

std::string squelchText(uint8_t t) {
    // The low half of the byte is a sign bit of 8 and a size from 0 to 7: 5 gives "+5" and 0xB
    // gives "-3". The sign bit alone gives "-0", which stays distinct from "0" so that reading
    // back restores the same bits.
    int sq = t & 0x0F, mag = sq & 7;
    if (sq == 0) return "0";
    return std::string(sq & 8 ? "-" : "+") + char('0' + mag);
}

std::string yesNo(bool b) { return b ? "true" : "false"; }

// Writes one channel as its own table. The keys must agree with knownChannelKey and readChannel,
// or the text could not be read back.
void writeChannel(std::string& out, const P& p, int n, bool commented) {
    const Channel& c = p.channels.channel[n - 1];
    int g = groupOfChannel(p.channels, n);
    // The explanations are given for the first channel alone; repeating them would swell the text
    // by some twenty comments a channel.
    auto cm = [&](const char* s) { return commented ? std::string(s) : std::string(); };
    out += "\n[channel." + std::to_string(n) + "]";
    out += g >= 0 ? "  # group " + std::to_string(g + 1) + "\n" : "  # not in use: beyond the groups\n";
    line(out, "enabled", yesNo(c.status & statusEnabled), cm("En: true, false (channel 1 always true)"));
    line(out, "tag", quoted(tagText(c.tag)), cm("TAG: 8 of A-Z 0-9 space ( ) + - = * / [ \\ ] : _"));
    line(out, "rx_mhz", mhz(c.rxFreq), cm("Receive: MHz within the band, on its channel steps"));
    line(out, "tx_mhz", mhz(c.txFreq), cm("Transmit: MHz within the band, on its channel steps"));
    line(out, "tx_inhibit", yesNo(c.modeBits & modeTxInhibit), cm("TX inhibit: true, false"));
    // A type outside the three names is written as "none" rather than read from beyond the array.
    line(out, "subaudio", quoted(subaudioNames[c.subAudio < 3 ? c.subAudio : 0]), cm("SUB AUDIO Type: \"none\", \"ctcss\", \"dcs\""));
    line(out, "decode", quoted(trim(toneText(c.subAudio, c.decTone & toneIdx))), cm("Dec: \"Off\", a CTCSS tone (\"67.0\") or DCS code (\"023\")"));
    line(out, "encode", quoted(trim(toneText(c.subAudio, c.encTone & toneIdx))), cm("Enc: as Dec"));
    line(out, "rx_save", yesNo(c.decTone & toneSave), cm("Pwr Sav RX: true, false"));
    line(out, "tx_save", yesNo(c.encTone & toneSave), cm("Pwr Sav TX: true, false"));
    line(out, "power", quoted(pwrStr[(c.modeBits & modePower) ? 1 : 0]), cm("Pwr: \"H\", \"L\""));
    line(out, "low_power", quoted(layout::nameOf(pwrLoStr, c.modeBits & modeLow, "??")), cm("L: \"L3\", \"L2\", \"L1\""));
    line(out, "width", quoted(c.modeBits & modeNarrow ? "N" : "W"), cm("W/N: \"W\" wide, \"N\" narrow"));
    line(out, "scan", quoted(scanStr[c.scanMode() & 3]), cm("SC (scan lists): \"-\", \"D\", \"U\", \"B\""));
    // Priority is no bit of the channel but an entry of its group's, so it is found by comparing
    // numbers, and a channel outside the groups gets false.
    line(out, "priority", yesNo(g >= 0 && p.channels.groupPriority[g] == n), cm("Pri: true for the group's one priority channel"));
    line(out, "tot", yesNo(c.optionBits & optTot), cm("TOT: true, false"));
    line(out, "karn", yesNo(c.optionBits & optKarn), cm("KARN: true, false"));
    line(out, "squelch", quoted(squelchText(c.tuning[1])), cm("SQ offset: \"-7\" .. \"0\" .. \"+7\""));
    line(out, "ani", yesNo(c.signalBits & sigAni), cm("ANI: true, false"));
    line(out, "encryption", yesNo(c.modeBits & modeEncrypt), cm("Encr: true, false"));
    line(out, "lockout", quoted(layout::nameOf(lockStr, c.optionBits & optLockout, "??")), cm("Lock: \"--\", \"BC\", \"BT\""));
    line(out, "code", c.code() ? std::to_string(c.code()) : "0", cm("SIG: signalling code 1 .. 10, 0 none"));
    // Written only when the bits differ from what typing the frequencies gives. For the other
    // channels the import gets the same bits by entering rx_mhz and tx_mhz again, which keeps the
    // text short.
    Hidden h = hiddenOf(c);
    if (!(h == enteredHidden(p, c)))
        line(out, "carried", quoted(hexBytes(h.b, hiddenBytes)),
             "record bits no screen shows: mode, option, step, rx fine, tx fine, tuning 0-5");
}

} // namespace

std::string exportText(const Personality& src) {
    auto p = std::make_unique<P>(src);
    std::string out;
    out += "# QM57 personality of a ZR-560 radio. Each setting carries the label of its\n"
           "# screen and the values it takes; qm57ctl import reads this text back.\n";
    char b[160];
    // The precisions limit how much is read from each field, so the serial number and version need
    // no closing zero.
    std::snprintf(b, sizeof b, "# Serial Number %.8s, software version %.5s (read from the radio; kept in [carried]).\n",
                  p->mkt.serialNo, p->mkt.swVersion);
    out += b;
    // Sections and keys come out in the order of the table, so a setting added there shows up in
    // the text without a change here.
    for (const Section& s : sections()) {
        out += "\n[" + std::string(s.name) + "]  # " + s.title + "\n";
        for (const Key& k : s.keys) line(out, k.name, valueText(k, *p), commentOf(k, *p));
    }
    for (int g = 0; g < maxGroups; ++g) {
        const Channels& t = p->channels;
        out += "\n[group." + std::to_string(g + 1) + "]  # Channel allocation, group " + std::to_string(g + 1) + "\n";
        line(out, "tag", quoted(tagText(t.groupTag[g])), g ? "" : "Group tag: 8 tag characters");
        // As with the channels, only the first group gets the explanations.
        line(out, "size", std::to_string(t.groupSize[g]), g ? "" : "channels in the group; the ten add up to 1 .. 200");
        line(out, "scan", yesNo(t.groupFlags[g] & groupScan), g ? "" : "Scan: true with a channel of the group in a scan list");
        line(out, "vts", yesNo(t.groupFlags[g] & groupVts), g ? "" : "VTS: true only with the ZR-Trunk Sub CPU");
        unsigned char aux = t.groupAux[g];
        line(out, "carried", quoted(hexBytes(&aux, 1)), g ? "" : "the group's byte no screen shows");
    }
    // All channels are written, also those beyond the groups, since their records are part of the
    // personality and would otherwise be lost on the way back.
    for (int n = 1; n <= maxChans; ++n) writeChannel(out, *p, n, n == 1);
    unsigned char mask[imageSize];
    carriedMask(*p, mask);
    out += "\n[carried]  # bytes no screen shows (radio and factory data), 16 a line from the offset\n";
    // A row is written when at least one of its bits is carried, and skipped otherwise. Bits that
    // belong to a known block show as 0 in it, and the import masks them out again, so editing
    // them has no effect.
    for (std::size_t at = 0; at < imageSize; at += rowBytes) {
        bool any = false;
        unsigned char row[rowBytes];
        for (std::size_t i = 0; i < rowBytes; ++i) {
            any |= mask[at + i] != 0;
            row[i] = (unsigned char)(p->image[at + i] & mask[at + i]);
        }
        if (!any) continue;
        // Four capital digits after 0x, as in 0x0010. The import insists on keys of exactly this
        // length.
        std::snprintf(b, sizeof b, "0x%04zX", at);
        line(out, b, quoted(hexBytes(row, rowBytes)), "");
    }
    return out;
}

void blankPersonality(Personality& p) {
    // The fields' defaults are formatted into a zeroed image and extracted again, so that image
    // and blocks agree from the start and hold what a stored file would give back.
    p = Personality{};
    std::memset(p.image, 0, imageSize);
    p.formatImage();
    p.extractImage();
}

// ---- Reading ---------------------------------------------------------------

namespace {

// Shared state of one import: the list of faults and the way the text is to be applied. A fault is
// noted and reading goes on, so the user sees as many as possible in one run. Values may then be
// half applied, which does no harm because importText drops its working copy when the list is not
// empty.
struct Reader {
    std::vector<TextError>& errors;
    TextImport how;

    int lineOf(const toml::node& n) const { return int(n.source().begin.line); }
    void fail(const toml::node& n, const std::string& key, const std::string& why) { errors.push_back({lineOf(n), key, why}); }

    // The choice a node names, or -1 (the fault reported).
    long choiceOf(const Key& k, const toml::node& n, const P& w, const std::string& key) {
        // Brings strings and numbers to one text first, so pause_time_sec can be 0.5 or "0.5". Any
        // other type, such as a boolean, is refused with the list of names.
        std::string given;
        if (auto s = n.as_string()) given = s->get();
        else if (auto i = n.as_integer()) given = std::to_string(i->get());
        else if (auto f = n.as_floating_point()) given = decimal(f->get(), 0);
        else {
            fail(n, key, "expected a string, one of " + nameList(k.names, k.count, k.allowed, w));
            return -1;
        }
        for (int i = 0; i < k.count; ++i) {
            std::string name = trim(k.names[i]);
            if (name.empty()) continue;
            // Words are compared without regard to case or outer spaces. Numbers are compared by
            // value, so 0.50 matches the name "0.5" however it was spelled.
            bool match = sameWord(name, given);
            if (!match && numericName(name) && (n.is_integer() || n.is_floating_point()))
                match = std::fabs(std::atof(name.c_str()) - std::atof(given.c_str())) < 1e-9;
            if (!match) continue;
            // A name that exists but is not allowed for this personality leaves the loop and gets
            // the same refusal as an unknown one. The list in the message leaves it out too.
            if (k.allowed && !k.allowed(w, unsigned(i))) break;
            return i;
        }
        fail(n, key, "\"" + given + "\" is not one of " + nameList(k.names, k.count, k.allowed, w));
        return -1;
    }

    // Applies one setting when its value differs from what `w` shows and
    // from what the text started from (a value the text keeps as it was
    // leaves what an earlier key brought with it, a new band's defaults).
    void apply(const Key& k, const toml::node& n, P& w, const P& base, const std::string& key) {
        // Asked only once a value is known to change. A whole exported text can thus be imported
        // again without --manufacturer as long as those settings are left as they were.
        auto privileged = [&]() {
            if (!k.maker || how.manufacturer) return true;
            fail(n, key, "a manufacturer's setting: give --manufacturer to change it");
            return false;
        };
        switch (k.kind) {
        case Kind::choice: {
            long v = choiceOf(k, n, w, key);
            // Say the text changes the band but still holds the old channel step. The step equals
            // the base, so it is taken as not edited and the new band's default stays in w. To get
            // the old value as well, it has to be set in a second import.
            if (v < 0 || v == k.get(w, k.index) || v == k.get(base, k.index)) return;
            if (privileged()) k.set(w, k.index, v);
            return;
        }
        case Kind::number: {
            auto i = n.as_integer();
            if (!i) return fail(n, key, "expected an integer from " + std::to_string(k.lo) + " to " + std::to_string(k.hi));
            long long v = i->get();
            // The range is tested before the step, and the value is narrowed to long only after
            // both. For the emergency time, 25 fails because (25 - 10) % 10 is 5.
            if (v < k.lo || v > k.hi || (v - k.lo) % k.step != 0) {
                std::string why = std::to_string(v) + " is not from " + std::to_string(k.lo) + " to " + std::to_string(k.hi);
                if (k.step > 1) why += " in steps of " + std::to_string(k.step);
                return fail(n, key, why);
            }
            if (v == k.get(w, k.index) || v == k.get(base, k.index)) return;
            if (privileged()) k.set(w, k.index, long(v));
            return;
        }
        case Kind::real: {
            std::optional<double> v = n.value<double>();
            // A whole number will do for a real setting, so 0 is read as 0.0; strings and booleans
            // are refused.
            if (!v || !(n.is_floating_point() || n.is_integer())) return fail(n, key, "expected a number, " + std::string(k.allowedText));
            std::string why = k.checkReal(w, *v);
            if (!why.empty()) return fail(n, key, why);
            // Exact comparison is right here: decimal() writes enough digits for an unedited value
            // to read back as the same double.
            if (*v == k.getReal(w, k.index) || *v == k.getReal(base, k.index)) return;
            if (privileged()) k.setReal(w, k.index, *v);
            return;
        }
        case Kind::text: {
            auto s = n.as_string();
            if (!s) return fail(n, key, "expected a string, " + std::string(k.allowedText));
            std::string canon;
            // From here on the canonical form is used, so "abc" for a stored tag "ABC" with its
            // padding is no change. The check sees w, whose options may have been changed by
            // earlier sections.
            std::string why = k.checkText(w, s->get(), &canon);
            if (!why.empty()) return fail(n, key, why);
            if (canon == k.getText(w, k.index) || canon == k.getText(base, k.index)) return;
            if (privileged()) k.setText(w, k.index, canon);
            return;
        }
        }
    }

    // A flag of a group or a channel: the new value in *out.
    bool flag(const toml::table& t, const char* name, const std::string& prefix, bool* out) {
        // A missing key and a wrong type both give false and leave *out alone; only the wrong type
        // is reported. The caller then keeps the value it had.
        const toml::node* n = t.get(name);
        if (!n) return false;
        if (auto b = n->as_boolean()) {
            *out = b->get();
            return true;
        }
        fail(*n, prefix + name, "expected true or false");
        return false;
    }

    const toml::node* string(const toml::table& t, const char* name, const std::string& prefix, std::string* out) {
        // Returns the node rather than a bool so that the caller can report a fault in the content
        // at its line. Null means missing, or of a wrong type and already reported.
        const toml::node* n = t.get(name);
        if (!n) return nullptr;
        if (auto s = n->as_string()) {
            *out = s->get();
            return n;
        }
        fail(*n, prefix + name, "expected a string");
        return nullptr;
    }
};

int pick(const std::string& s, const char* const* names, int n) {
    // The position found is the value stored for most of these names, so the order of the tables
    // matters.
    for (int i = 0; i < n; ++i)
        if (sameWord(names[i], s)) return i;
    return -1;
}

// Whether signalling code n (1..10) is one the list lets the user step to.
bool codeDefined(const P& p, int n) {
    // With the sub-signalling unit all ten are taken. The two-tone unit marks an empty slot by
    // group 0, the others by a leading dash, in line with the two meanings of the slot in
    // pageText.
    if (p.option.subCpu == cpuSubsig) return true;
    if (p.option.subCpu == cpuTwoTone) return p.signalling.pageCode[n - 1][0] != 0;
    return p.signalling.pageCode[n - 1][0] != '-';
}

bool knownChannelKey(const std::string& k) {
    // The keys that readChannel handles. One added there has to be added here, or it would be
    // applied and also reported as unknown.
    static const char* const keys[] = {"enabled", "tag", "rx_mhz", "tx_mhz", "tx_inhibit", "subaudio", "decode",
                                       "encode", "rx_save", "tx_save", "power", "low_power", "width", "scan",
                                       "priority", "tot", "karn", "squelch", "ani", "encryption", "lockout",
                                       "code", "carried"};
    for (const char* n : keys)
        if (k == n) return true;
    return false;
}

// A section's number: "12" of [channel.12], 1..limit.
int sectionNumber(const std::string& s, int limit) {
    // Returns 0 for anything that is no number of the range. Leading zeros are refused so that
    // [channel.12] and [channel.012] cannot both name one channel, and three digits at most keep
    // atoi from overflowing.
    if (s.empty() || s.size() > 3 || s[0] == '0') return 0;
    for (char c : s)
        if (c < '0' || c > '9') return 0;
    int v = std::atoi(s.c_str());
    return v <= limit ? v : 0;
}

// Applies one [channel.N] table to w. A key that is missing leaves its field alone. The order
// inside matters: the sub-audio type precedes its tones, and the carried bits come after the
// frequencies. Priority is only noted, since it can be settled once all the channels are read.
void readChannel(Reader& rd, const toml::table& t, P& w, const P& base, int n, std::vector<int>& priorityWish) {
    const std::string pre = "channel." + std::to_string(n) + ".";
    Channel& c = w.channels.channel[n - 1];
    for (auto&& [k, node] : t)
        if (!knownChannelKey(std::string(k.str()))) rd.fail(node, pre + std::string(k.str()), "unknown key");

    bool b;
    // Sets or clears one bit and leaves its neighbours, which belong to other settings. Without
    // the key the byte stays as it is.
    auto bit = [&](const char* name, uint8_t& byte, uint8_t mask) {
        if (rd.flag(t, name, pre, &b)) byte = uint8_t(b ? byte | mask : byte & ~mask);
    };
    // Channel 1 set to false is an error and not quietly corrected; true is accepted for it as for
    // the others.
    if (rd.flag(t, "enabled", pre, &b)) {
        if (!b && n == 1) rd.fail(*t.get("enabled"), pre + "enabled", "channel 1 cannot be disabled");
        else c.status = uint8_t(b ? c.status | statusEnabled : c.status & ~statusEnabled);
    }
    std::string s, canon;
    // The padded canonical tag has the full length, so the copy with its closing zero fills the
    // field whatever was typed.
    if (const toml::node* nd = rd.string(t, "tag", pre, &s)) {
        std::string why = tagCheck(w, s, &canon);
        if (!why.empty()) rd.fail(*nd, pre + "tag", why);
        else std::memcpy(c.tag, canon.c_str(), tagLen + 1);
    }
    bit("tx_inhibit", c.modeBits, modeTxInhibit);
    bit("rx_save", c.decTone, toneSave);
    bit("tx_save", c.encTone, toneSave);
    bit("tot", c.optionBits, optTot);
    bit("karn", c.optionBits, optKarn);
    bit("ani", c.signalBits, sigAni);
    bit("encryption", c.modeBits, modeEncrypt);
    // Looks the text up in a name table and passes its position to set, which puts it into the
    // right bits. An unknown name is reported and set is not called.
    auto named = [&](const char* name, const char* const* names, int count, const char* listing, auto&& set) {
        if (const toml::node* nd = rd.string(t, name, pre, &s)) {
            int v = pick(s, names, count);
            if (v < 0) rd.fail(*nd, pre + name, "\"" + s + "\" is not " + listing);
            else set(v);
        }
    };
    named("power", pwrStr, 2, "H or L", [&](int v) { c.modeBits = uint8_t((c.modeBits & ~modePower) | (v ? modePower : 0)); });
    named("low_power", pwrLoStr, 3, "L3, L2 or L1", [&](int v) { c.modeBits = uint8_t((c.modeBits & ~modeLow) | v); });
    static const char* const widths[] = {"W", "N"};
    named("width", widths, 2, "W or N", [&](int v) { c.modeBits = uint8_t((c.modeBits & ~modeNarrow) | (v ? modeNarrow : 0)); });
    // The position among "-", "D", "U" and "B" is shifted into the scan bits of the status byte,
    // where scanMode() finds it; the enabled bit beside them is kept.
    named("scan", scanStr, 4, "-, D, U or B", [&](int v) { c.status = uint8_t((c.status & ~statusScanMask) | (v << statusScanShift)); });
    named("lockout", lockStr, 3, "--, BC or BT", [&](int v) { c.optionBits = uint8_t((c.optionBits & ~optLockout) | v); });
    // "3" and "+3" both store 3, and "-3" stores 8 | 3, which is 0xB. The high half of the byte is
    // kept, as it belongs to the hidden bits.
    if (const toml::node* nd = rd.string(t, "squelch", pre, &s)) {
        bool neg = !s.empty() && s[0] == '-';
        std::string digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
        if (digits.size() != 1 || digits[0] < '0' || digits[0] > '7')
            rd.fail(*nd, pre + "squelch", "\"" + s + "\" is not a squelch offset from -7 to +7");
        else {
            int mag = digits[0] - '0';
            // "-0" is a sign bit on its own, which some files hold.
            c.tuning[1] = uint8_t((c.tuning[1] & 0xF0) | (neg ? 8 : 0) | mag);
        }
    }
    if (const toml::node* nd = t.get("code")) {
        auto i = nd->as_integer();
        // A value that is no integer becomes -1 and is caught by the same test as one out of
        // range.
        long long v = i ? i->get() : -1;
        // The further tests apply only to a code that changes, so a file that already holds one
        // the options would not allow can still be imported unchanged.
        if (!i || v < 0 || v > 10) rd.fail(*nd, pre + "code", "expected a signalling code from 1 to 10, or 0 for none");
        else if (v != c.code()) {
            if (v == 0) c.signalBits = uint8_t(c.signalBits & ~(sigCodePresent | sigCodeBits));
            else if (w.option.subCpu == cpuNone && w.option.dtmfReceiver == 1)
                rd.fail(*nd, pre + "code", "no signalling code can be set without a DTMF receiver");
            else if (!codeDefined(w, int(v))) rd.fail(*nd, pre + "code", "signalling code " + std::to_string(v) + " is not defined");
            else c.signalBits = uint8_t((c.signalBits & 0xE0) | sigCodePresent | v);
        }
    }

    // Sub-audio and its tones: the type first, the tones from its table.
    int sub = c.subAudio;
    if (const toml::node* nd = rd.string(t, "subaudio", pre, &s)) {
        int v = pick(s, subaudioNames, 3);
        if (v < 0) rd.fail(*nd, pre + "subaudio", "\"" + s + "\" is not none, ctcss or dcs");
        else sub = v;
    }
    // Start from the stored indexes, so a key that is left out keeps its tone.
    int dec = c.decTone & toneIdx, enc = c.encTone & toneIdx;
    // An index means another tone in another table. After a change of type it is kept only if the
    // new table is long enough, otherwise it goes to 0; the text's own decode and encode then
    // replace it.
    if (sub != c.subAudio) {
        if (dec >= toneCount(sub)) dec = 0;
        if (enc >= toneCount(sub)) enc = 0;
    }
    // Looks the tone up in the table of the new type, not the stored one. A name of the other
    // type, such as a DCS code on a CTCSS channel, is refused with a message that says what was
    // expected.
    auto tone = [&](const char* name, int& idx) {
        if (const toml::node* nd = rd.string(t, name, pre, &s)) {
            int v = toneIndexOf(sub, s);
            if (v < 0)
                rd.fail(*nd, pre + name, "\"" + s + "\" is no " +
                                             (sub == subDcs ? "DCS code" : sub == subCtcss ? "CTCSS tone" : "tone without sub-audio (only Off)"));
            else idx = v;
        }
    };
    tone("decode", dec);
    tone("encode", enc);
    // Without sub-audio no tone may stay behind: both indexes go to 0 and the tone bits are
    // cleared. The ANI bit and the code in the same byte are kept.
    if (sub == subNone) {
        dec = enc = 0;
        c.signalBits = uint8_t(c.signalBits & ~sigTones);
    }
    c.subAudio = uint8_t(sub);
    // The power saving flag in the top bit, perhaps just set above, is kept beside the new index.
    c.decTone = uint8_t((c.decTone & toneSave) | dec);
    c.encTone = uint8_t((c.encTone & toneSave) | enc);

    // Frequencies, as the row editor's entries set them: in a whole text
    // every one is typed, in a part only the ones that change.
    const Channel& was = base.channels.channel[n - 1];
    // Both start from the working record, so a frequency that is missing or refused falls back to
    // what is there.
    double rx = c.rxFreq, tx = c.txFreq;
    auto freq = [&](const char* name, double* f) {
        const toml::node* nd = t.get(name);
        if (!nd) return;
        std::optional<double> v = nd->value<double>();
        if (!v || !(nd->is_floating_point() || nd->is_integer())) return rd.fail(*nd, pre + name, "expected a frequency in MHz");
        // Tested against the working hardware block, so the text's own band and channel steps
        // apply here.
        std::string why = freqFault(w.hardware, *v);
        if (!why.empty()) return rd.fail(*nd, pre + name, why);
        *f = *v;
    };
    freq("rx_mhz", &rx);
    freq("tx_mhz", &tx);
    if (!rd.how.partial) {
        // The hidden bits are cleared and both frequencies entered anew, just as enteredHidden
        // does. This restores the bits of a channel whose export had no "carried" line.
        setHidden(c, Hidden{});
        enterRxFreq(w.hardware, w.channels, c, rx);
        enterTxFreq(w.hardware, w.channels, c, tx);
    } else {
        // Entering a frequency computes the record's tuning anew, so it is skipped when nothing
        // changed. The second test covers a new band: the text may repeat the old frequency, but
        // the record now holds the band's default, and the text's value must go in again.
        if (!sameMhz(rx, was.rxFreq) || !sameMhz(rx, c.rxFreq)) enterRxFreq(w.hardware, w.channels, c, rx);
        if (!sameMhz(tx, was.txFreq) || !sameMhz(tx, c.txFreq)) enterTxFreq(w.hardware, w.channels, c, tx);
    }
    // Comes after the frequencies on purpose, as entering those sets the same bits and would
    // overwrite the carried ones.
    if (const toml::node* nd = rd.string(t, "carried", pre, &s)) {
        Hidden h;
        if (!parseHex(s, h.b, hiddenBytes)) rd.fail(*nd, pre + "carried", "expected 11 hexadecimal bytes");
        else setHidden(c, h);
    }
    // Keeps the line of a true, 0 for a false, and leaves the -1 of a channel that says nothing.
    // importText needs all three to choose the priority channels.
    if (rd.flag(t, "priority", pre, &b)) priorityWish[size_t(n)] = b ? rd.lineOf(*t.get("priority")) : 0;
}

// Group allocation: sizes adding up, a priority channel per group at most,
// the flags the allocation screen allows.
void readGroups(Reader& rd, const toml::table* groups, P& w, int& sizeLine) {
    if (!groups) return;
    for (auto&& [k, node] : *groups) {
        // A wrong number and an entry that is no table are told the same way, and the remaining
        // groups are still read.
        int g = sectionNumber(std::string(k.str()), maxGroups);
        const toml::table* t = node.as_table();
        if (!g || !t) {
            rd.fail(node, "group." + std::string(k.str()), "no such group (1 to 10)");
            continue;
        }
        const std::string pre = "group." + std::to_string(g) + ".";
        Channels& c = w.channels;
        // The names handled below. A new key has to be added to this test as well.
        for (auto&& [key, n] : *t) {
            std::string name(key.str());
            if (name != "tag" && name != "size" && name != "scan" && name != "vts" && name != "carried")
                rd.fail(n, pre + name, "unknown key");
        }
        std::string s, canon;
        if (const toml::node* nd = rd.string(*t, "tag", pre, &s)) {
            std::string why = tagCheck(w, s, &canon);
            if (!why.empty()) rd.fail(*nd, pre + "tag", why);
            else std::memcpy(c.groupTag[g - 1], canon.c_str(), tagLen + 1);
        }
        if (const toml::node* nd = t->get("size")) {
            auto i = nd->as_integer();
            if (!i || i->get() < 0 || i->get() > maxChans) rd.fail(*nd, pre + "size", "expected a number of channels from 0 to 200");
            else {
                // A fault of the sum is told at the first size that changes.
                if (!sizeLine || (sizeLine < 0 && c.groupSize[g - 1] != i->get()))
                    sizeLine = c.groupSize[g - 1] != i->get() ? rd.lineOf(*nd) : -rd.lineOf(*nd);
                c.groupSize[g - 1] = uint8_t(i->get());
            }
        }
        bool b;
        if (rd.flag(*t, "scan", pre, &b)) c.groupFlags[g - 1] = uint8_t(b ? c.groupFlags[g - 1] | groupScan : c.groupFlags[g - 1] & ~groupScan);
        // The Sub CPU tested is the one in w, with the option section already applied, so one text
        // can choose the trunk unit and switch VTS on.
        if (rd.flag(*t, "vts", pre, &b)) {
            if (b && w.option.subCpu != cpuTrunk) rd.fail(*t->get("vts"), pre + "vts", "VTS needs the ZR-Trunk Sub CPU");
            else c.groupFlags[g - 1] = uint8_t(b ? c.groupFlags[g - 1] | groupVts : c.groupFlags[g - 1] & ~groupVts);
        }
        if (const toml::node* nd = rd.string(*t, "carried", pre, &s)) {
            unsigned char v;
            if (!parseHex(s, &v, 1)) rd.fail(*nd, pre + "carried", "expected one hexadecimal byte");
            else c.groupAux[g - 1] = v;
        }
    }
}

// Key functions as the key screen lets them be stepped to: each function
// on one key at most, and the keys' own exceptions.
void checkKeys(Reader& rd, const toml::table* keys, const P& w, const P& base) {
    if (!keys) return;
    const FrontParams& f = w.front;
    // Keys left as they were are not checked, so a file that already breaks a rule can still take
    // other changes. The rotary mode counts as well, since it decides whether group stepping is
    // allowed.
    if (std::memcmp(f.keyCode, base.front.keyCode, sizeof f.keyCode) == 0 &&
        std::memcmp(f.toggleFn, base.front.toggleFn, sizeof f.toggleFn) == 0 && f.rotary == base.front.rotary)
        return;
    // Position 5 is "keys" in the order sections() builds. The names and labels in the messages
    // come from there.
    const std::vector<Key>& ks = sections()[5].keys;
    // A conflict can involve a key the text does not mention; the fault is then given at the line
    // of the [keys] table itself.
    auto at = [&](int i) -> const toml::node& {
        const toml::node* n = keys->get(ks[size_t(i)].name);
        return n ? *n : static_cast<const toml::node&>(*keys);
    };
    // Indexed by function number. It holds the key's position plus one, so 0 can mean that the
    // function is still free.
    int used[fnCount + 1] = {};
    bool accOk = FrontParams::accAllowed(w.option, w.misc);
    // Keys and toggles are numbered in one row, because a function may be used once across both.
    for (int k = 0; k < keyCount + toggleCount; ++k) {
        std::string key = std::string("keys.") + ks[size_t(k)].name;
        int fn;
        if (k < keyCount) {
            unsigned code = f.keyCode[k];
            if (code == fnNone) continue;
            // Positions 0 to 3 are Monitor, Lamp, SEL1 and SEL2, and 4 to 7 are [A] to [D]. The
            // limits in these tests go by that order.
            if (code == fnEmergency && k >= 4) rd.fail(at(k), key, "Emergency is not for the [A] .. [D] keys");
            if (code == fnAcc1 && k <= 1) rd.fail(at(k), key, "ACC 1 is not for the [Monitor] and [Lamp] keys");
            if ((code == fnAcc1 || code == fnAcc2) && !accOk)
                rd.fail(at(k), key, "ACC keys need no DTMF receiver and no KES-40 encryption");
            if ((code == fnGroupUp || code == fnGroupDown) && (f.rotary || f.groupSelectUsed()))
                rd.fail(at(k), key, "group stepping does not go with the rotary switch's group mode or the Group 1-3 switch");
            fn = int(code);
        } else {
            // 0 is a toggle without a function. Other values are translated through toggArray to
            // the numbering of the key codes, so that a key and a toggle with the same function
            // are found to clash.
            unsigned v = f.toggleFn[k - keyCount];
            if (v == 0) continue;
            if (v >= 10 && v <= 12 && (f.rotary || f.groupStepUsed()))
                rd.fail(at(k), key, "Group 1-3 does not go with the rotary switch's group mode or group stepping keys");
            fn = toggArray[v - 1] + 1;
        }
        if (fn >= 1 && fn <= fnCount) {
            // The first holder keeps its entry and later ones are reported against it. Taking the
            // one off again gives back the position in ks, for the label.
            if (used[fn]) rd.fail(at(k), key, std::string("the function is already on ") + ks[size_t(used[fn] - 1)].label);
            else used[fn] = k + 1;
        }
    }
}

} // namespace

// Applies a text to p, all of it or nothing: p is written in the last step and only when no fault
// was found. An empty list returned means success. Faults in encoding or syntax end the import at
// once, while those in the settings are collected.
std::vector<TextError> importText(const std::string& text, Personality& p, TextImport how) {
    std::vector<TextError> errors;
    // Every key and value of the form is ASCII. Other bytes are refused
    // before the parser sees them: its test for non-ASCII white space ends
    // in an unreachable branch for some characters (U+0262, for one).
    int lineNo = 1;
    // Lines are counted here because the parser has not run yet. The first such byte ends the
    // import.
    for (unsigned char c : text) {
        if (c == '\n') ++lineNo;
        if (c < 0x80) continue;
        char b[120];
        std::snprintf(b, sizeof b, "byte 0x%02X is no ASCII character (write others as \\u escapes in strings)", c);
        errors.push_back({lineNo, "", b});
        return errors;
    }
    toml::parse_result parsed = toml::parse(std::string_view(text));
    // After a syntax error there is no table to read, so this one fault is all that can be told.
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        errors.push_back({int(e.source().begin.line), "", std::string(e.description())});
        return errors;
    }
    const toml::table& doc = parsed.table();
    Reader rd{errors, how};
    // base stays as it was, to tell edited values from kept ones; w takes the changes. Both are on
    // the heap, as a personality with its whole image is large for the stack.
    auto base = std::make_unique<P>(p);
    auto w = std::make_unique<P>(p);

    // A misspelt section name would otherwise be skipped in silence, and its settings lost with
    // it.
    for (auto&& [k, node] : doc) {
        std::string name(k.str());
        bool known = name == "group" || name == "channel" || name == "carried";
        for (const Section& s : sections()) known |= name == s.name;
        if (!known) rd.fail(node, name, "unknown section");
        else if (!node.is_table()) rd.fail(node, name, "expected a table [" + name + "]");
    }

    // The carried bytes first: the factory tables among them are what the
    // channels' fine tuning is taken from.
    if (const toml::table* c = doc["carried"].as_table()) {
        unsigned char mask[imageSize];
        // The mask is computed once, before the rows change the image, and used for all of them.
        carriedMask(*w, mask);
        for (auto&& [k, node] : *c) {
            std::string key(k.str());
            char* end = nullptr;
            // The key must have the form the export writes, six characters starting with 0x. Any
            // other gets imageSize as its offset and is refused by the test below, as is one like
            // 0x0018 that does not begin a row.
            unsigned long at = key.size() == 6 && key.compare(0, 2, "0x") == 0 ? std::strtoul(key.c_str() + 2, &end, 16) : imageSize;
            unsigned char row[rowBytes];
            auto s = node.as_string();
            if (at >= imageSize || (end && *end) || at % rowBytes) rd.fail(node, "carried." + key, "not an offset of a line (0x0000, 0x0010, ...)");
            else if (!s || !parseHex(s->get(), row, rowBytes)) rd.fail(node, "carried." + key, "expected 16 hexadecimal bytes");
            else
                for (std::size_t i = 0; i < rowBytes; ++i)
                    w->image[at + i] = (unsigned char)((w->image[at + i] & ~mask[at + i]) | (row[i] & mask[at + i]));
        }
        // The blocks are formatted into the image first, so that the extract after it brings in
        // the carried bytes and finds the present settings beside them.
        w->formatImage();
        w->extractImage();
    }

    // The parameter screens, in the order their values depend on one
    // another (the band before the frequencies, the groups before the home
    // channel, the Sub CPU before the paging slots).
    int sizeLine = 0;
    // Indexed by channel number, so entry 0 is unused. -1 means that the text says nothing about
    // the channel's priority.
    std::vector<int> priorityWish(maxChans + 1, -1);
    for (const Section& s : sections()) {
        const toml::table* t = doc[s.name].as_table();
        // Done at this point even when the text has no [scan] section, because the test for a
        // missing table comes after this block.
        if (std::strcmp(s.name, "scan") == 0) {
            // The groups and channels come before the scan block.
            readGroups(rd, doc["group"].as_table(), *w, sizeLine);
            // Summed over the working copy, so in a partial text the groups not mentioned count
            // with their old sizes. The totals are updated only when the sum is valid.
            int sum = 0;
            for (int g = 0; g < maxGroups; ++g) sum += w->channels.groupSize[g];
            if (sum < 1 || sum > maxChans) {
                errors.push_back({std::abs(sizeLine), "group", "the group sizes add up to " + std::to_string(sum) +
                                                         " channels; they must hold 1 to 200"});
            } else {
                w->channels.totalChans = uint16_t(sum);
                w->channels.chansLeft = int16_t(maxChans - sum);
            }
            if (const toml::table* chans = doc["channel"].as_table())
                for (auto&& [k, node] : *chans) {
                    int n = sectionNumber(std::string(k.str()), maxChans);
                    const toml::table* ct = node.as_table();
                    if (!n || !ct) rd.fail(node, "channel." + std::string(k.str()), "no such channel (1 to 200)");
                    else readChannel(rd, *ct, *w, *base, n, priorityWish);
                }
            // Priority channels: those the text names, one a group; then a
            // group the text names none for keeps the one it had, when that
            // is still among its channels and the text does not unset it.
            int chosen[maxGroups] = {};
            // Goes by channel number, so when two channels of a group ask for priority, the lower
            // one gets it and the higher one is reported.
            for (int n = 1; n <= maxChans; ++n) {
                int line = priorityWish[size_t(n)];
                if (line <= 0) continue;
                std::string key = "channel." + std::to_string(n) + ".priority";
                int g = groupOfChannel(w->channels, n);
                if (g < 0) errors.push_back({line, key, "channel " + std::to_string(n) + " is in no group"});
                else if (chosen[g])
                    errors.push_back({line, key, "group " + std::to_string(g + 1) + " already has channel " +
                                                     std::to_string(chosen[g]) + " as its priority channel"});
                else chosen[g] = n;
            }
            // Looks at where the old priority channel lies now. If groups 1 and 2 held ten
            // channels each and group 2 had channel 12, enlarging group 1 to 15 moves 12 into
            // group 1, where it becomes the priority channel unless the text chose another.
            for (int g = 0; g < maxGroups; ++g) {
                int n = base->channels.groupPriority[g];
                if (n < 1 || n > maxChans || priorityWish[size_t(n)] == 0) continue;
                int now = groupOfChannel(w->channels, n);
                if (now >= 0 && !chosen[now]) chosen[now] = n;
            }
            for (int g = 0; g < maxGroups; ++g) w->channels.groupPriority[g] = uint16_t(chosen[g]);
            // An empty group loses its flags. VTS is also dropped when the Sub CPU is no longer
            // the trunk unit, which covers groups the text does not mention.
            for (int g = 0; g < maxGroups; ++g) {
                uint8_t& f = w->channels.groupFlags[g];
                if (w->channels.groupSize[g] == 0) f = 0;
                if ((f & groupVts) && w->option.subCpu != cpuTrunk) f = uint8_t(f & ~groupVts);
            }
        }
        // A section the text leaves out keeps its values.
        if (!t) continue;
        // Unknown keys are looked for separately, because the loop below goes through the known
        // ones and would pass over a misspelt name.
        for (auto&& [k, node] : *t) {
            std::string key(k.str());
            bool known = false;
            for (const Key& kk : s.keys) known |= key == kk.name;
            if (!known) rd.fail(node, std::string(s.name) + "." + key, "unknown key");
        }
        // Walks the table's keys and not the text's, so the order in which the user wrote them
        // does not matter. The band, for one, is applied before the other hardware settings.
        for (const Key& k : s.keys)
            if (const toml::node* n = t->get(k.name)) {
                std::string key = std::string(s.name) + "." + k.name;
                // The setting's own range allows any channel of the table; this narrows it to
                // those the groups hold, whose total has just been worked out.
                if (std::strcmp(k.name, "home_channel") == 0 && n->is_integer() && n->as_integer()->get() > w->channels.totalChans) {
                    rd.fail(*n, key, "channel " + std::to_string(n->as_integer()->get()) + " is not in use (the groups hold " +
                                         std::to_string(w->channels.totalChans) + " channels)");
                    continue;
                }
                bool wasBand = std::strcmp(k.name, "band") == 0;
                // Kept to see whether apply really changed the band. It may have refused the value
                // or found it unchanged, and then the frequencies must not be reset.
                uint8_t band = w->hardware.band;
                rd.apply(k, *n, *w, *base, key);
                // A new band brings its defaults and its default frequency
                // in every channel, as on the hardware screen.
                if (wasBand && w->hardware.band != band) {
                    // The hardware keys that follow can still replace these defaults, and the
                    // channels are read later, so frequencies in the text are not lost to the
                    // reset.
                    w->setBandDefaults(w->hardware.band);
                    w->channels.zeroFreqs(w->hardware.band);
                }
            }
    }

    // What the screens keep consistent between blocks.
    w->scan.fitHome(w->channels);
    const toml::table* hw = doc["hardware"].as_table();
    // The two must agree: a first IF of 23.04 MHz or more goes with UHF, and a lower one does not.
    // With the band set to UHF and 21.4 MHz as the IF, the file would come back as the other band,
    // so it is refused here.
    if ((w->hardware.firstIf >= 23.04) != (w->hardware.band == bandUhf)) {
        const toml::node* n = hw ? hw->get("first_if_mhz") : nullptr;
        errors.push_back({n ? rd.lineOf(*n) : 0, "hardware.first_if_mhz",
                          "a first IF of " + decimal(w->hardware.firstIf, 2) + " MHz is read back as the " +
                              bandStr[w->hardware.firstIf >= 23.04] + " band"});
    }
    if (w->option.subCpu != cpuNone) w->option.dtmf16Keypad = 1;
    // Finds the line for a fault that involves two settings. It gives 0 when the text does not
    // hold the key, as when the conflict comes from the file's own value.
    auto at = [&](const char* section, const char* key) {
        const toml::table* t = doc[section].as_table();
        const toml::node* n = t ? t->get(key) : nullptr;
        return n ? rd.lineOf(*n) : 0;
    };
    // In these yes/no options 0 means that the device is there, as the message shows; the same
    // goes for the DTMF receiver below. It is easy to read the comparison the wrong way round.
    if (w->option.encryptionDevice == 0 && w->signalling.aniType == 1)
        errors.push_back({at("signalling", "ani_type"), "signalling.ani_type", "Option ANI does not go with an encryption device"});
    if (w->misc.encType == 1 && (w->option.encryptionDevice == 1 || w->option.dtmfReceiver == 0))
        errors.push_back({at("misc", "encryption_type"), "misc.encryption_type",
                          "Hi Level needs an encryption device and no DTMF receiver"});
    w->front.markUsed();
    // Comes last because the rules for the keys look at the option, misc and front blocks
    // together, and all of them must have their final values.
    checkKeys(rd, doc["keys"].as_table(), *w, *base);

    if (!errors.empty()) return errors;
    // The single place where the caller's personality changes. A return before this leaves it as
    // it was.
    p = *w;
    return errors;
}

} // namespace ctl
