// qm57-passwd: sets the manufacturer password of an installation.
//
//   qm57-passwd              prints the "password = ..." line for qm57.ini
//   qm57-passwd FILE         writes that line into FILE (created if missing)
//
// The password is typed twice without echo. It is five characters; QM57
// compares letters without regard to case, so it is kept in upper case.
// Only a libsodium hash of it is stored.
#include "platform/files.h"
#include "platform/settings.h"

#include <fcntl.h>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Reads one line from the terminal (echo off) or, when input is not a
// terminal, from standard input.
bool readSecret(const char* prompt, std::string& out) {
    bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    out.clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') out += char(c);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    return c != EOF || !out.empty();
}

// The form the program compares: bit 7 cleared, upper case.
bool normalise(std::string& pw) {
    for (char& ch : pw) {
        unsigned char c = (unsigned char)ch & 0x7F;
        if (c < 0x20 || c == 0x7F) return false;
        ch = char(std::toupper(c));
    }
    return true;
}

// Reads the whole file at path into text; false with errno set when it
// cannot be read. A missing file reads as empty.
bool readExisting(const std::string& path, std::string& text) {
    platform::OpenedFile f = platform::openFile(path, O_RDONLY);
    if (f.result == platform::OpenResult::Missing) return true;
    if (f.result != platform::OpenResult::Opened) {
        errno = f.result == platform::OpenResult::WrongKind ? EINVAL : f.error;
        return false;
    }
    char buf[4096];
    std::size_t n;
    while ((n = platform::readAll(f.fd, buf, sizeof buf)) > 0) text.append(buf, n);
    platform::closeFile(f.fd);
    return true;
}

// Puts the line into the file in place of any password line there; the
// file is replaced in one piece. A new file is readable by its owner only
// (it holds the password hash); an existing one keeps its mode.
int writeInto(const std::string& path, const std::string& line) {
    std::string text, out;
    if (!readExisting(path, text)) {
        std::fprintf(stderr, "qm57-passwd: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    bool replaced = false;
    std::istringstream lines(text);
    std::string l;
    while (std::getline(lines, l)) {
        size_t b = l.find_first_not_of(" \t");
        std::string key = b == std::string::npos ? "" : l.substr(b, 8);
        for (char& c : key) c = char(std::tolower((unsigned char)c));
        if (key == "password" && l.find('=') != std::string::npos) {
            if (!replaced) out += line + "\n";
            replaced = true;
        } else {
            out += l + "\n";
        }
    }
    if (!replaced) out += line + "\n";

    platform::SafeWriter w;
    if (!w.open(path, 0600, platform::Naming::Exact) || w.write(out.data(), out.size()) != out.size() || !w.commit()) {
        int e = w.error() ? w.error() : EIO;
        std::fprintf(stderr, "qm57-passwd: cannot write %s: %s\n", path.c_str(), std::strerror(e));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: qm57-passwd [qm57.ini]\n");
        return 2;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "qm57-passwd: libsodium failed to start\n");
        return 1;
    }
    std::string first, second;
    if (!readSecret("New manufacturer password (5 characters): ", first) ||
        !readSecret("Type it again: ", second)) {
        std::fprintf(stderr, "qm57-passwd: no password given\n");
        return 1;
    }
    if (!normalise(first) || !normalise(second)) {
        std::fprintf(stderr, "qm57-passwd: the password must be printable characters\n");
        return 1;
    }
    if (first.size() != platform::passwordLength) {
        std::fprintf(stderr, "qm57-passwd: the password must be exactly %zu characters\n", platform::passwordLength);
        return 1;
    }
    if (first != second) {
        std::fprintf(stderr, "qm57-passwd: the two passwords differ\n");
        return 1;
    }
    char hash[crypto_pwhash_STRBYTES];
    int r = crypto_pwhash_str(hash, first.c_str(), first.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(first.data(), first.size());
    sodium_memzero(second.data(), second.size());
    if (r != 0) {
        std::fprintf(stderr, "qm57-passwd: out of memory while hashing\n");
        return 1;
    }
    std::string line = std::string("password = ") + hash;
    if (argc == 1) {
        std::puts(line.c_str());
        return 0;
    }
    return writeInto(argv[1], line);
}
