#include "platform/ttyprompt.h"

#include "platform/secret.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace platform {

namespace {

// Reads one line of a secret from fd a byte at a time (nothing past the
// line is taken from fd). A terminal's line ends at CR or LF, and the end
// of its input cancels; any other input's line ends at LF (a CR before it
// dropped) or at the end of the input once something came. Ctrl-C and
// Ctrl-D cancel.
SecretRead readLine(int fd, bool terminal, char* buf, std::size_t size, std::size_t* len) {
    SecretRead result = SecretRead::Read;
    std::size_t n = 0;
    bool any = false;
    for (;;) {
        char c;
        ssize_t r = ::read(fd, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 && !terminal && any) break;
        if (r <= 0 || c == 0x03 || c == 0x04) {
            result = SecretRead::Cancelled;
            break;
        }
        any = true;
        if (c == '\n' || (terminal && c == '\r')) break;
        if (n + 1 < size) buf[n++] = c;
        else result = SecretRead::TooLong;
        c = 0;
    }
    if (!terminal && n > 0 && buf[n - 1] == '\r') --n;
    buf[n] = 0;
    *len = result == SecretRead::Read ? n : 0;
    return result;
}

} // namespace

SecretRead readSecret(const char* prompt, char* buf, std::size_t size, std::size_t* len) {
    *len = 0;
    if (size == 0) return SecretRead::TooLong;
    buf[0] = 0;
    protectSecrets();
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return SecretRead::NoTerminal;
    termios saved;
    if (tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return SecretRead::NoTerminal;
    }
    // Until the modes are back, a SIGTERM or SIGHUP waits.
    sigset_t block, old;
    sigemptyset(&block);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) sigaddset(&block, s);
    sigprocmask(SIG_BLOCK, &block, &old);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO | ECHONL | ISIG);
    quiet.c_lflag |= ICANON;
    tcsetattr(fd, TCSAFLUSH, &quiet);
    (void)!::write(fd, prompt, std::strlen(prompt));
    SecretRead result = readLine(fd, true, buf, size, len);
    (void)!::write(fd, "\n", 1);
    tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return result;
}

SecretRead readSecretFrom(int fd, char* buf, std::size_t size, std::size_t* len) {
    *len = 0;
    if (size == 0) return SecretRead::TooLong;
    buf[0] = 0;
    protectSecrets();
    return readLine(fd, false, buf, size, len);
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

} // namespace platform
