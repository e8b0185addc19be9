// qm57-passwd: sets the manufacturer password of an installation.
//
//   qm57-passwd              prints the "password = ..." line for qm57.ini
//   qm57-passwd FILE         writes that line into FILE (created if missing)
//
// The password is typed twice without echo (or given on standard input
// when that is no terminal). It is taken as the programs take it (five
// keys, bit 7 cleared, letters in upper case: platform/settings.h), and
// only a libsodium hash of that form is stored.
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/settings.h"
#include "platform/ttyprompt.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Reads one line from the terminal (no echo) or, when standard input is
// not a terminal, from standard input.
platform::SecretRead readTyped(const char* prompt, char* buf, std::size_t size, std::size_t* len) {
    return platform::isTerminal(STDIN_FILENO) ? platform::readSecret(prompt, buf, size, len)
                                              : platform::readSecretFrom(STDIN_FILENO, buf, size, len);
}

// Asks for the password once: 0 with its compared form in form, or 1
// after saying why what was typed cannot be the password.
int askOnce(const char* prompt, char (&form)[platform::passwordLength + 1]) {
    char typed[64];
    std::size_t len = 0;
    platform::SecretRead r = readTyped(prompt, typed, sizeof typed, &len);
    // A line too long for the buffer is too long for the password.
    platform::PasswordText t = r == platform::SecretRead::Read ? platform::passwordFromLine(typed, len, form)
                                                               : platform::PasswordText::WrongLength;
    platform::wipe(typed, sizeof typed);
    if (r != platform::SecretRead::Read && r != platform::SecretRead::TooLong) {
        std::fprintf(stderr, "qm57-passwd: no password given\n");
        return 1;
    }
    if (t == platform::PasswordText::WrongLength) {
        std::fprintf(stderr, "qm57-passwd: the password must be exactly %zu characters\n", platform::passwordLength);
        return 1;
    }
    if (t == platform::PasswordText::NotPrintable) {
        std::fprintf(stderr, "qm57-passwd: the password must be printable characters\n");
        return 1;
    }
    return 0;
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
    char form[2][platform::passwordLength + 1] = {};
    int status = askOnce("New manufacturer password (5 characters): ", form[0]);
    if (status == 0) status = askOnce("Type it again: ", form[1]);
    if (status == 0 && std::memcmp(form[0], form[1], sizeof form[0]) != 0) {
        std::fprintf(stderr, "qm57-passwd: the two passwords differ\n");
        status = 1;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (status == 0 && crypto_pwhash_str(hash, form[0], platform::passwordLength, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        std::fprintf(stderr, "qm57-passwd: out of memory while hashing\n");
        status = 1;
    }
    platform::wipe(form, sizeof form);
    if (status != 0) return status;
    std::string line = std::string("password = ") + hash;
    if (argc == 1) {
        std::puts(line.c_str());
        return 0;
    }
    return writeInto(argv[1], line);
}
