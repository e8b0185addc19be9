// Device errors. When a disk or printer operation fails at device level the
// platform asks the handler in force whether to retry (1) or fail (3); the
// program's handler asks the user in a Retry/Cancel box.
#pragma once

// Code of the last device error the user cancelled, 0 when none; whoever
// checks it sets it back to 0.
extern short crit_err_flag;

// error: the DOS critical-error code; ax: the register word DOS passed;
// drive: the drive letter, '/' for a file of the POSIX tree, 0 for a
// character device (the printer). Returns 1 retry or 3 fail.
typedef int (*zCEFunc)(int error, int ax, int drive);

// A stack of handlers: each object pushes one, previous() pops it. The
// platform hook stays installed while at least one handler is in force.
class zCEHandler {
public:
    explicit zCEHandler(zCEFunc handler);
    void previous();

    static zCEFunc useptr;   // the handler in force, null when none

private:
    zCEFunc prev;   // the handler in force before this one
};

// The program's handler: the Retry/Cancel box.
int crit_err_handler(int error, int ax, int drive);

// The message for a DOS critical-error code.
const char* critErrText(int error);
