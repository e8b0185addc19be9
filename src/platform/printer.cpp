#include "platform/printer.h"

#include "platform/files.h"
#include "platform/settings.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>

namespace platform {

namespace {

// How long a busy printer may hold back one write before it counts as
// not ready.
constexpr int BusyMs = 10000;

// AX as DOS passes it for a failed write: bit 8 write, bit 15 a character
// device.
int axFor(bool isDevice) { return isDevice ? 0x8100 : 0x0100; }

// A destination under /dev/ is a device: one that is missing is a printer
// switched off, never a file to create there.
bool isDevicePath(const std::string& path) { return path.compare(0, 5, "/dev/") == 0; }

int printerErrorCode(int err, bool isDevice) {
    if (isDevice) {
        // The parallel port driver reports paper out as "no space", and a
        // printer that is switched off or busy as a missing or slow device.
        if (err == ENOSPC) return ceOutOfPaper;
        if (err == ENOENT || err == EAGAIN || err == ETIMEDOUT) return ceNotReady;
    }
    return dosErrorCode(err, true);
}

} // namespace

Printer::~Printer() {
    if (isOpen()) {
        buffer.clear();
        close();
    }
}

int Printer::open(int n) {
    if (n < 0 || n > 1) {
        message = "There is no printer port LPT" + std::to_string(n + 1);
        return -1;
    }
    return openDestination(settings().lpt[n]);
}

int Printer::openDestination(const std::string& destination) {
    dest = destination;
    message.clear();
    failedError = -1;
    if (!dest.empty() && dest[0] == '|') {
        std::string cmd = dest.substr(1);
        if (cmd.find_first_not_of(" \t") == std::string::npos) {
            message = "The printer destination names no command";
            return -1;
        }
        // A command that stops reading must not end the program.
        oldPipeHandler = signal(SIGPIPE, SIG_IGN);
        pipeHandlerSaved = true;
        // The terminal is the program's screen: what the command or its
        // shell writes there would be left over the menus. The shell sends
        // its own output away before it reads the command, so that even a
        // command it cannot parse or find leaves the screen alone.
        pipe = popen(("exec >/dev/null 2>&1\n" + cmd).c_str(), "we");
        if (!pipe) {
            message = "Cannot run the print command " + cmd + ": " + strerror(errno);
            restoreSigpipe();
            return -1;
        }
        return 1;
    }
    if (dest.empty()) {
        message = "No printer destination is set";
        return -1;
    }
    // Opened once, without waiting, and taken only when the descriptor is
    // a character device or a regular file: a pipe or a directory of that
    // name is refused. A file is emptied only once it is known to be one.
    isDevice = isDevicePath(dest);
    int flags = O_WRONLY | (isDevice ? 0 : O_CREAT);
    for (;;) {
        OpenedFile f = isDevice ? openFile(dest, flags, FileKind::RegularOrDevice)
                                : openOutput(dest, flags, FileKind::RegularOrDevice);
        if (f.result == OpenResult::Opened) {
            fd = f.fd;
            break;
        }
        if (f.foreignLink) {
            message = "Cannot open the printer " + dest + ": it is another user's link in a shared directory";
            return -1;
        }
        if (f.result == OpenResult::WrongKind) {
            message = "Cannot open the printer " + dest + ": it is neither a device nor a file";
            return -1;
        }
        if (!deviceError(f.error)) {
            if (!cancelled()) message = "Cannot open the printer " + dest + ": " + strerror(f.error);
            return cancelled() ? 0 : -1;
        }
    }
    struct stat st;
    isDevice = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    if (!isDevice && !mayWriteIntoFile(dest, fd)) {
        ::close(fd);
        fd = -1;
        message = "Cannot open the printer " + dest + ": it is another user's file in a shared directory";
        return -1;
    }
    if (!isDevice && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        fd = -1;
        message = "Cannot open the printer " + dest + ": " + strerror(err);
        return -1;
    }
    return 1;
}

// Offers a device error to the critical-error box: true to try again.
bool Printer::deviceError(int err) {
    int code = printerErrorCode(err, isDevice);
    if (code < 0 || !critErrHook) return false;
    if (critErrHook(code, axFor(isDevice), isDevice ? 0 : fileDrive) == ceRetry) return true;
    failedError = code;
    return false;
}

int Printer::printf(const char* format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) return n;
    if (size_t(n) < sizeof small) {
        puts(small);
        return n;
    }
    std::string big(size_t(n) + 1, '\0');
    va_start(ap, format);
    vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    puts(big.c_str());
    return n;
}

void Printer::puts(const char* text) {
    for (; *text; ++text) {
        if (*text == '\n') buffer += '\r';
        buffer += *text;
    }
    if (buffer.size() >= 4096) flush();
}

void Printer::flush() {
    if (!cancelled() && message.empty() && !buffer.empty()) send(buffer.data(), buffer.size());
    buffer.clear();
}

void Printer::send(const char* data, size_t len) {
    if (pipe) {
        if (fwrite(data, 1, len, pipe) != len || fflush(pipe) != 0)
            message = "The print command " + dest.substr(1) + " did not take the report";
        return;
    }
    while (len > 0 && fd >= 0) {
        ssize_t n = ::write(fd, data, len);
        if (n > 0) {
            data += n;
            len -= size_t(n);
            continue;
        }
        int err = n < 0 ? errno : EIO;
        if (err == EINTR) continue;
        if (err == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, BusyMs) > 0) continue;
        }
        if (deviceError(err)) continue;
        if (!cancelled()) message = "Cannot write to the printer " + dest + ": " + strerror(err);
        return;
    }
}

void Printer::restoreSigpipe() {
    if (pipeHandlerSaved) signal(SIGPIPE, oldPipeHandler);
    pipeHandlerSaved = false;
}

int Printer::close() {
    flush();
    if (pipe) {
        int status = pclose(pipe);
        pipe = nullptr;
        restoreSigpipe();
        // The command's own end says more than a write it did not take.
        if (status != 0) {
            message = "The print command " + dest.substr(1);
            if (status > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
                message += " was not found";
            else if (status > 0 && WIFEXITED(status))
                message += " ended with status " + std::to_string(WEXITSTATUS(status));
            else
                message += " did not end normally";
        }
    } else if (fd >= 0) {
        if (!isDevice && fsync(fd) != 0 && message.empty() && !cancelled())
            message = "Cannot write to the printer " + dest + ": " + strerror(errno);
        if (::close(fd) != 0 && message.empty() && !cancelled())
            message = "Cannot write to the printer " + dest + ": " + strerror(errno);
        fd = -1;
    }
    return message.empty() && !cancelled() ? 1 : 0;
}

} // namespace platform
