// qm57-passwd: sets the manufacturer password of an installation.
//
//   qm57-passwd              prints the "password = ..." line for qm57.ini
//   qm57-passwd FILE         writes that line into FILE (created if missing)
//
// The password is typed twice without echo. It is five characters; QM57
// compares letters without regard to case, so it is kept in upper case.
// Only a libsodium hash of it is stored.
#include <sodium.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr size_t PasswordLength = 5;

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

// Puts the line into the file in place of any password line there, through
// a temporary file renamed over it.
int writeInto(const std::string& path, const std::string& line) {
    std::string text, out;
    struct stat st{};
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "qm57-passwd: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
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

    std::string tmp = path + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size() && std::fflush(f) == 0 &&
              fsync(fileno(f)) == 0;
    if (f && std::fclose(f) != 0) ok = false;
    if (ok) chmod(tmp.c_str(), exists ? (st.st_mode & 0755) : 0644);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "qm57-passwd: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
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
    if (first.size() != PasswordLength) {
        std::fprintf(stderr, "qm57-passwd: the password must be exactly %zu characters\n", PasswordLength);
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
