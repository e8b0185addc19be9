/*
 * Runs copies of the program as child processes and carries their output back over three pipes.
 * startSelf fills a ChildProcess, whose read ends go to waitReadable and then readSome until that
 * returns 0; waitChild then collects the exit status. Drain the pipes before waitChild, which
 * blocks: a child stuck on a full pipe never exits.
 */
#include "platform/children.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// Close-on-exec keeps these ends out of other children; an inherited write end would hold off end
// of file in the parent.
bool makePipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

} // namespace

bool startSelf(const std::vector<std::string>& args, int reportFd, ChildProcess* child, std::string* why) {
    int out[2], err[2], rep[2];
    if (!makePipe(out)) {
        *why = std::strerror(errno);
        return false;
    }
    if (!makePipe(err)) {
        *why = std::strerror(errno);
        close(out[0]), close(out[1]);
        return false;
    }
    if (!makePipe(rep)) {
        *why = std::strerror(errno);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        return false;
    }
    std::vector<char*> argv;
    static char self[] = "qm57ctl";
    argv.push_back(self);
    // Built before the fork, since allocating is not async-signal-safe; the pointers borrow from
    // args.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to the exec.
        if (null >= 0) dup2(null, 0);
        // dup2 leaves close-on-exec off on the copy, so the copy survives the exec while the
        // original closes.
        dup2(out[1], 1);
        dup2(err[1], 2);
        dup2(rep[1], reportFd);
        execv("/proc/self/exe", argv.data());
        const char msg[] = "qm57ctl: cannot start the port's process\n";
        (void)!write(2, msg, sizeof msg - 1);
        // _exit skips the atexit handlers and the stdio buffers copied from the parent, which exit
        // would run and flush a second time.
        _exit(127);
    }
    int saved = errno;
    if (null >= 0) close(null);
    // While the parent held a write end, its reads would never see end of file.
    close(out[1]), close(err[1]), close(rep[1]);
    if (pid < 0) {
        *why = std::strerror(saved);
        close(out[0]), close(err[0]), close(rep[0]);
        return false;
    }
    for (int fd : {out[0], err[0], rep[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    child->pid = pid;
    child->out = out[0];
    child->err = err[0];
    child->report = rep[0];
    return true;
}

void waitReadable(const std::vector<int>& fds, int ms, std::vector<bool>* ready) {
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back({fd, POLLIN, 0});   // poll skips a negative fd
    ready->assign(fds.size(), false);
    if (poll(p.data(), p.size(), ms) <= 0) return;
    // A hang-up counts as ready so that readSome gets to report the end.
    for (std::size_t i = 0; i < p.size(); ++i) (*ready)[i] = fds[i] >= 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR));
}

long readSome(int fd, char* buf, unsigned long n) {
    for (;;) {
        ssize_t r = read(fd, buf, n);
        if (r >= 0) return long(r);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
    }
}

bool writeWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t w = write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += std::size_t(w);
    }
    return true;
}

void closeFd(int fd) {
    if (fd >= 0) close(fd);
}

void signalChild(int pid, int sig) {
    // Pid 0 or -1 would make kill signal a whole group or every reachable process.
    if (pid > 0) kill(pid, sig);
}

int waitChild(int pid, int* sig) {
    *sig = 0;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 127;
    if (WIFSIGNALED(status)) {
        *sig = WTERMSIG(status);
        // SIGKILL, 9, gives 137.
        return 128 + *sig;
    }
    return WEXITSTATUS(status);
}

} // namespace platform
