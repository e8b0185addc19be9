#!/usr/bin/env python3
"""Looks for typed text in the memory of a running process.

    memscan.py PID TEXT CONTROL

Reads every readable mapping of the process (/proc/PID/maps, /proc/PID/mem)
and looks for TEXT, in lower and in upper case, as plain bytes and as one
byte every N bytes (N up to 64): a key held in a queue of key words or
events leaves its character in the low byte of every record. CONTROL is
text the process is known to hold (it proves the scan reads the heap).

Exit status: 0 TEXT not found; 1 found (each place is printed); 2 the memory
cannot be read; 3 CONTROL not found.
"""
import re
import sys

MaxStride = 64
Chunk = 16 << 20
Overlap = 4096
# Larger mappings are reservations (a sanitizer's shadow), not data.
MaxRegion = 1 << 30


def pattern(text):
    first, rest = text[:1], text[1:]
    branches = []
    for stride in range(1, MaxStride + 1):
        gap = b"(?s:.{%d})" % (stride - 1) if stride > 1 else b""
        branches.append(b"".join(gap + re.escape(bytes([c])) for c in rest))
    return re.compile(re.escape(first) + b"(?:" + b"|".join(branches) + b")")


def regions(pid):
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            name = fields[5] if len(fields) > 5 else ""
            if fields[1][0] != "r" or name in ("[vvar]", "[vvar_vclock]", "[vsyscall]"):
                continue
            lo, hi = (int(x, 16) for x in fields[0].split("-"))
            yield lo, hi, name


def chunks(mem, lo, hi):
    """The region in pieces of Chunk bytes, each with the start of the next."""
    for at in range(lo, hi, Chunk):
        try:
            mem.seek(at)
            data = mem.read(min(Chunk + Overlap, hi - at))
        except OSError:
            continue
        yield at, data


def main():
    pid, text, control = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
    patterns = [pattern(text.lower()), pattern(text.upper())]
    found = 0
    control_seen = False
    try:
        mem = open(f"/proc/{pid}/mem", "rb", buffering=0)
    except OSError as e:
        print(f"cannot read the memory of process {pid}: {e.strerror}")
        return 2
    with mem:
        for lo, hi, name in regions(pid):
            if hi - lo > MaxRegion:
                continue
            for at, data in chunks(mem, lo, hi):
                control_seen = control_seen or control in data
                for p in patterns:
                    for m in p.finditer(data):
                        if m.start() >= Chunk:
                            continue   # the overlap: the next chunk has it
                        found += 1
                        if found <= 20:
                            print(f"{at + m.start():#x} {name or '[anon]'}: {m.group()!r}")
    if found:
        print(f"{found} copies of the typed text")
        return 1
    if not control_seen:
        print("the control text was not found: the scan does not see the heap")
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main())
