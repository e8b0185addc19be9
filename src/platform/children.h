// Child processes of a program that runs several jobs at once: each one a
// copy of the running program (/proc/self/exe) with its own arguments,
// standard input from /dev/null, and its standard output, standard error
// and a report descriptor on pipes to the parent.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct ChildProcess {
    int pid = -1;
    int out = -1, err = -1, report = -1;   // the parent's read ends, non-blocking
};

// Starts the program again with `args` (without its name), giving it the
// report pipe's write end as descriptor `reportFd`. False with *why set.
bool startSelf(const std::vector<std::string>& args, int reportFd, ChildProcess* child, std::string* why);

// Waits up to `ms` for any of `fds` (-1 entries are skipped) to have
// input or be closed; ready[i] tells which. A signal ends the wait early.
void waitReadable(const std::vector<int>& fds, int ms, std::vector<bool>* ready);

// Reads what is there: the bytes read, 0 at the end (closed or failed),
// -1 when nothing is there yet.
long readSome(int fd, char* buf, unsigned long n);
void closeFd(int fd);
// Writes all of `text` to a pipe or file; false when it could not.
bool writeWhole(int fd, const std::string& text);

void signalChild(int pid, int sig);

// Waits for the child to end; its exit status, or 128 + the signal that
// ended it (*signal set to it).
int waitChild(int pid, int* signal);

} // namespace platform
