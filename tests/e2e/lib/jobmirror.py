#!/usr/bin/env python3
"""Runs a program as the one child of a job and mirrors it to the shell.

    jobmirror.py PIDFILE STATUSFILE PROGRAM [ARG...]

The shell's job table says only what the shell saw: a job that ended
before the shell reached "wait" is gone from it, and "wait -f" on a
stopped job spins. This process stands between them: it writes the
child's pid, stops whenever the child stops (with the same signal, so the
shell reports the same status), writes the child's exit status (128 +
signal for a signal, as the shell gives it) once the child has ended, and
then ends as the child ended. It never touches the terminal.
"""
import os
import signal
import sys

STOPS = (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU)


def main():
    pid_file, status_file, argv = sys.argv[1], sys.argv[2], sys.argv[3:]
    for s in STOPS + (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
        signal.signal(s, signal.SIG_IGN)   # only the child's own stops and ends count
    child = os.fork()
    if child == 0:
        for s in STOPS + (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            signal.signal(s, signal.SIG_DFL)
        os.execv(argv[0], argv)
    with open(pid_file + ".tmp", "w") as f:
        f.write("%d\n" % child)
    os.rename(pid_file + ".tmp", pid_file)
    while True:
        _, st = os.waitpid(child, os.WUNTRACED)
        if os.WIFSTOPPED(st):
            sig = os.WSTOPSIG(st)
            if sig not in STOPS:
                sig = signal.SIGSTOP
            else:
                signal.signal(sig, signal.SIG_DFL)
            os.kill(os.getpid(), sig)      # resumed with the child by the shell's continue
            if sig != signal.SIGSTOP:
                signal.signal(sig, signal.SIG_IGN)
            continue
        code = 128 + os.WTERMSIG(st) if os.WIFSIGNALED(st) else os.WEXITSTATUS(st)
        with open(status_file + ".tmp", "w") as f:
            f.write("%d\n" % code)
        os.rename(status_file + ".tmp", status_file)
        if os.WIFSIGNALED(st):
            sig = os.WTERMSIG(st)
            signal.signal(sig, signal.SIG_DFL)
            os.kill(os.getpid(), sig)
        sys.exit(code & 0xFF)


main()
