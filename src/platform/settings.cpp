#include "platform/settings.h"

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

Settings current;

// Limits that keep a damaged or hostile file from costing more than a
// glance: a settings line is short, and the whole file is a few lines.
constexpr size_t MaxLine = 1024;
constexpr long MaxFile = 256 * 1024;
constexpr int MaxReported = 10;

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

// A readable line holds printable text (UTF-8 allowed) and tabs only.
bool printableText(const std::string& s) {
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) return false;
    return true;
}

struct Report {
    std::string* out;
    std::string path;
    int count = 0;
    void add(int line, const std::string& what) {
        ++count;
        if (!out || count > MaxReported) return;
        *out += path;
        if (line > 0) *out += ":" + std::to_string(line);
        *out += ": " + what + "\n";
    }
    void finish() {
        if (out && count > MaxReported)
            *out += path + ": " + std::to_string(count - MaxReported) + " more problems not shown\n";
    }
};

// Applies one `key = value` pair; returns an empty string or the problem.
std::string apply(Settings& s, const std::string& key, const std::string& value) {
    std::string k = lower(key);
    if (k.size() == 4 && k.compare(0, 3, "com") == 0 && k[3] >= '1' && k[3] <= '4') {
        if (value.empty()) return "com port needs a device path";
        s.com[k[3] - '1'] = value;
        return "";
    }
    if (k.size() == 4 && k.compare(0, 3, "lpt") == 0 && (k[3] == '1' || k[3] == '2')) {
        if (value.empty()) return "printer needs a device, file or |command";
        s.lpt[k[3] - '1'] = value;
        return "";
    }
    if (k == "sound") {
        std::string v = lower(value);
        if (v == "on") s.sound = true;
        else if (v == "off") s.sound = false;
        else return "sound must be on or off";
        return "";
    }
    if (k == "password") {
        if (sodium_init() < 0) return "password cannot be checked (libsodium failed to start)";
        // needs_rehash answers -1 for anything that is not a valid hash string.
        if (value.size() >= crypto_pwhash_STRBYTES ||
            crypto_pwhash_str_needs_rehash(value.c_str(), crypto_pwhash_OPSLIMIT_MIN,
                                           crypto_pwhash_MEMLIMIT_MIN) < 0)
            return "password is not a hash made by qm57-passwd";
        s.passwordHash = value;
        return "";
    }
    return "unknown setting '" + key + "'";
}

// The three places, in the order they are looked at.
void places(std::string out[3]) {
    out[0] = "qm57.ini";
    out[1].clear();
    out[2] = "/etc/qm57/qm57.ini";
    if (const char* home = std::getenv("HOME"); home && *home)
        out[1] = std::string(home) + "/.config/qm57/qm57.ini";
}

} // namespace

const Settings& settings() { return current; }

PasswordText passwordFromKeys(const unsigned char* codes, size_t count, char (&out)[passwordLength + 1]) {
    wipe(out, sizeof out);
    if (count != passwordLength) return PasswordText::WrongLength;
    for (size_t i = 0; i < passwordLength; ++i) {
        unsigned char c = codes[i] & 0x7F;
        if (c < 0x20 || c == 0x7F) {
            wipe(out, sizeof out);
            return PasswordText::NotPrintable;
        }
        out[i] = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return PasswordText::Fits;
}

PasswordText passwordFromLine(const char* line, size_t len, char (&out)[passwordLength + 1]) {
    std::string_view text(line, len);
    unsigned char codes[passwordLength] = {};
    size_t count = 0;
    for (size_t at = 0; at < len; at += utf8CharLen(text, at)) {
        int code = utf8Cp437(text, at);
        // The keyboard gives a character beyond ASCII only as a code of the
        // PC's upper half.
        bool key = (unsigned char)line[at] < 0x80 || code >= 0x80;
        if (!key) continue;
        if (count < passwordLength) codes[count] = (unsigned char)code;
        ++count;
    }
    PasswordText r = passwordFromKeys(codes, count, out);
    wipe(codes, sizeof codes);
    return r;
}

bool passwordMatches(const char* text, size_t len) {
    return !current.passwordHash.empty() && sodium_init() >= 0 &&
           crypto_pwhash_str_verify(current.passwordHash.c_str(), text, len) == 0;
}

int parseSettings(const std::string& text, const std::string& name, Settings& out, std::string* problems) {
    Report rep{problems, name};
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        size_t len = end - pos;
        if (len > MaxLine) {
            rep.add(lineNo, "line too long, ignored");
            pos = end + 1;
            continue;
        }
        std::string line = trim(text.substr(pos, len));
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (!printableText(line)) {
            rep.add(lineNo, "line cannot be read (control characters), ignored");
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            rep.add(lineNo, "not a 'key = value' line, ignored");
            continue;
        }
        std::string problem = apply(out, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        if (!problem.empty()) rep.add(lineNo, problem + ", ignored");
    }
    rep.finish();
    return rep.count;
}

namespace {

enum class Candidate { Missing, Refused, Read };

// Opens one place and reads it into text. Everything is decided on the
// opened descriptor: a name swapped between a check and the reading could
// otherwise hand over another user's file (and its printer commands). A
// link at the name is followed (dotfile managers put links there); what
// counts is the file it leads to.
Candidate readCandidate(const std::string& path, std::string& text, std::string* problems) {
    OpenedFile f = openFile(path, O_RDONLY);
    if (f.result == OpenResult::Missing) return Candidate::Missing;
    Report rep{problems, path};
    if (f.result == OpenResult::WrongKind) {
        rep.add(0, "not a regular file, ignored");
        return Candidate::Refused;
    }
    if (f.result != OpenResult::Opened) {
        rep.add(0, std::string("cannot be read: ") + std::strerror(f.error) + ", ignored");
        return Candidate::Refused;
    }
    struct stat st;
    if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        closeFile(f.fd);
        rep.add(0, "not a regular file, ignored");
        return Candidate::Refused;
    }
    // The file names the printer commands the program runs: take it only
    // from its owner (or root) and only when nobody else may change it.
    if ((st.st_uid != getuid() && st.st_uid != 0) || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        closeFile(f.fd);
        rep.add(0, "may be changed by other users, ignored (chmod go-w, or own it)");
        return Candidate::Refused;
    }
    char buf[4096];
    ssize_t n;
    while ((long)text.size() < MaxFile && (n = read(f.fd, buf, sizeof buf)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            closeFile(f.fd);
            text.clear();
            rep.add(0, std::string("cannot be read: ") + std::strerror(e) + ", ignored");
            return Candidate::Refused;
        }
        text.append(buf, (size_t)n);
    }
    closeFile(f.fd);
    if ((long)text.size() >= MaxFile) {
        text.resize(MaxFile);
        rep.add(0, "file too large, only its start is read");
    }
    return Candidate::Read;
}

} // namespace

int loadSettings(std::string* problems) {
    if (problems) problems->clear();
    current = Settings{};
    // A place that is refused is reported and the search goes on, so that
    // a stray ./qm57.ini does not cost the user the settings of their own.
    std::string where[3];
    places(where);
    bool refused = false;
    for (const std::string& p : where) {
        if (p.empty()) continue;
        std::string text;
        switch (readCandidate(p, text, problems)) {
        case Candidate::Missing: continue;
        case Candidate::Refused: refused = true; continue;
        case Candidate::Read: break;
        }
        Settings s;
        parseSettings(text, p, s, problems);
        current = s;
        return 0;
    }
    return refused ? -1 : 1;
}

} // namespace platform
