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

// The manufacturer password is this many characters, typed and compared
// in upper case.
constexpr size_t passwordLength = 5;

// True when text (len bytes) is the manufacturer password of the settings
// in force; never true when no password is set.
bool passwordMatches(const char* text, size_t len);

// Reads settings text (name is used in the problem lines) over out.
// Returns the number of lines that could not be used.
int parseSettings(const std::string& text, const std::string& name, Settings& out,
                  std::string* problems);

} // namespace platform
