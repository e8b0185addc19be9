/*
 * Drops unread input in two layers, stdio's buffer first, then the terminal driver's queue.
 */
#include "platform/typeahead.h"

#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

void discardTypeahead(std::FILE* in) {
    int fd = fileno(in);
    if (fd < 0 || !::isatty(fd)) return;
    __fpurge(in);
    ::tcflush(fd, TCIFLUSH);
}

} // namespace platform
