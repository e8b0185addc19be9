#!/usr/bin/env python3
"""Main screen figures, run by hand:  bench/mainscreen.py BUILD_DIR

- terminal bytes for one cursor move in the channel list, and for F2;
- start-up: from the key that dismisses the start-up notice to the painted
  main screen (the first activation runs the calibration), and from the
  program's start to the notice;
- CPU used over 10 s idle on the main screen with the clock running.

The program runs on a pseudo-terminal of 80x25 with TERM=xterm-256color in a
scratch directory, on the factory default file made into ten groups of 20."""
import fcntl, os, pty, select, shutil, struct, sys, tempfile, termios, time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
prog = os.path.abspath(os.path.join(build, "qm57"))
data = os.path.abspath(os.path.join(build, "data"))
work = tempfile.mkdtemp(prefix="qm57-bench-")
for f in os.listdir(data):
    if f.lower().endswith(".zr5") or f.upper().startswith("QM57."):
        shutil.copy(os.path.join(data, f), work)

# Ten groups of 20 channels, so that F2 brings a different page.
with open(os.path.join(data, "DEFAULTV.ZR5"), "rb") as f:
    image = bytearray(f.read())
image[30:40] = bytes([20] * 10)
with open(os.path.join(work, "bench.zr5"), "wb") as f:
    f.write(image)

pid, fd = pty.fork()
if pid == 0:
    os.chdir(work)
    os.environ["TERM"] = "xterm-256color"
    os.execv(prog, [prog, "bench.zr5"])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
t_start = time.monotonic()


def read_until(pred, timeout=5.0):
    """Reads output until pred(text) holds; returns (bytes, seconds)."""
    buf = b""
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                buf += os.read(fd, 65536)
            except OSError:
                break
            if pred(buf):
                return buf, time.monotonic() - t0
    raise SystemExit("timed out; got %r" % buf[-400:])


def drain(quiet=0.3):
    """Reads until the terminal has been quiet for `quiet` seconds."""
    buf = b""
    while True:
        r, _, _ = select.select([fd], [], [], quiet)
        if not r:
            return buf
        buf += os.read(fd, 65536)


def after_key(seq, quiet=0.3):
    os.write(fd, seq)
    return drain(quiet)


_, t_notice = read_until(lambda b: b"Continue" in b)
drain(0.2)
t0 = time.monotonic()
os.write(fd, b"\r")
read_until(lambda b: b"F10" in b and b"Menus" in b)
t_main = time.monotonic() - t0
drain(0.5)

# One cursor move; the clock may tick meanwhile, so take the smallest of a few.
moves = []
for _ in range(5):
    moves.append(len(after_key(b"\x1b[B", 0.15)))
f2 = []
for _ in range(3):
    f2.append(len(after_key(b"\x1bOQ", 0.3)))

# Idle CPU with the clock running.
def cpu_ticks():
    with open("/proc/%d/stat" % pid) as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return int(parts[11]) + int(parts[12])

hz = os.sysconf("SC_CLK_TCK")
c0, w0 = cpu_ticks(), time.monotonic()
end = w0 + 10
while time.monotonic() < end:
    drain(0.5)
c1, w1 = cpu_ticks(), time.monotonic()
idle = (c1 - c0) / hz / (w1 - w0) * 100

print("start to the start-up notice:        %6.1f ms" % (t_notice * 1000))
print("notice dismissed to main screen:      %6.1f ms (includes calibration)" % (t_main * 1000))
print("bytes for one cursor move (min/max):  %d / %d" % (min(moves), max(moves)))
print("bytes for F2, next group (min/max):   %d / %d" % (min(f2), max(f2)))
print("idle CPU on the main screen, 10 s:    %.2f %%" % idle)

os.kill(pid, 15)
os.waitpid(pid, 0)
shutil.rmtree(work, ignore_errors=True)
