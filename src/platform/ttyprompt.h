// A secret asked for on the controlling terminal, never echoed, or handed
// over on a script's input: the one reader of the manufacturer password.
#pragma once
#include <cstddef>

namespace platform {

enum class SecretRead {
    Read,        // a line was typed; buf holds it without its line end
    NoTerminal,  // the process has no controlling terminal
    Cancelled,   // Ctrl-C or Ctrl-D at the prompt, or a read failed
    TooLong,     // more than size - 1 characters (the rest is read and dropped)
};

// Protects the process's secrets (protectSecrets: not dumpable, no core
// file), then writes prompt to /dev/tty and reads one line from it with
// echo and the signal keys off, restoring the terminal's modes before it
// returns; the signals that end a program wait until then. Whatever was
// typed past what buf holds is discarded; the caller clears buf once it is
// checked.
SecretRead readSecret(const char* prompt, char* buf, std::size_t size, std::size_t* len);

// The same for a secret handed over on fd when that is no terminal (a
// script's pipe or file): protectSecrets, no prompt; the line ends at a
// newline (a CR before it dropped) or at the end of the input, which is
// Cancelled only when nothing came before it.
SecretRead readSecretFrom(int fd, char* buf, std::size_t size, std::size_t* len);

// True when fd is a terminal.
bool isTerminal(int fd);

} // namespace platform
