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

    SecretRead result = SecretRead::Read;
    std::size_t n = 0;
    for (;;) {
        char c;
        ssize_t r = ::read(fd, &c, 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || c == 0x03 || c == 0x04) {
            result = SecretRead::Cancelled;
            break;
        }
        if (c == '\n' || c == '\r') break;
        if (n + 1 < size) buf[n++] = c;
        else result = SecretRead::TooLong;
        c = 0;
    }
    buf[n] = 0;
    *len = result == SecretRead::Read ? n : 0;
    (void)!::write(fd, "\n", 1);
    tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return result;
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

} // namespace platform
