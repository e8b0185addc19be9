// Installation settings (qm57.ini): which devices stand for COM1..COM4 and
// LPT1/LPT2, whether the speaker sounds, and the manufacturer password hash.
//
// The file is the first usable one of ./qm57.ini, ~/.config/qm57/qm57.ini
// and /etc/qm57/qm57.ini (a link at the name is followed; the file it leads
// to must be the user's or root's, writable by its owner only, and regular).
// Lines are `key = value`; `#` starts a comment.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

struct Settings {
    std::string com[4] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    std::string lpt[2] = {"/dev/lp0", "/dev/lp1"};
    bool sound = true;
    // libsodium crypto_pwhash_str hash of the manufacturer password; empty
    // when none is set (then no password is ever accepted).
    std::string passwordHash;
};

// The settings in force (the defaults until loadSettings() has run).
const Settings& settings();

// Finds and reads qm57.ini. A place whose file is refused, and lines that
// cannot be used, are described in *problems (one line each, when problems
// is not null); the search goes on past a refused place. Returns 0 when a
// file was read, 1 when none was found (defaults stay), -1 when every file
// found was refused (defaults stay).
int loadSettings(std::string* problems);

// The manufacturer password, one rule for the program's -m, qm57ctl
// --manufacturer and qm57-passwd: passwordLength keys (one typed
// character each); each counts as its CP437 character with bit 7 cleared,
// a letter in upper case, and must then be printable (0x20..0x7E). The
// hash is made of, and compared with, that form.
constexpr size_t passwordLength = 5;

enum class PasswordText {
    Fits,
    WrongLength,    // not passwordLength keys
    NotPrintable,   // a key that is a control character once bit 7 is cleared
};

// The compared form of `count` keys typed, whose CP437 characters are in
// codes (only the first passwordLength are looked at). When it Fits, out
// holds the form (passwordLength characters); otherwise it is blank.
PasswordText passwordFromKeys(const unsigned char* codes, size_t count, char (&out)[passwordLength + 1]);

// The same for a line typed on a terminal (UTF-8), taken key by key as the
// program's keyboard takes it: a character beyond ASCII is the key of its
// CP437 code; one the PC lacks, and a byte that starts no character, give
// no key.
PasswordText passwordFromLine(const char* line, size_t len, char (&out)[passwordLength + 1]);

// True when text (len bytes, the compared form) is the manufacturer
// password of the settings in force; never true when no password is set.
bool passwordMatches(const char* text, size_t len);

// Reads settings text (name is used in the problem lines) over out.
// Returns the number of lines that could not be used.
int parseSettings(const std::string& text, const std::string& name, Settings& out,
                  std::string* problems);

} // namespace platform
