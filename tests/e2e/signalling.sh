#!/bin/bash
# The signalling screens on a real terminal in tmux at 80x25: a DTMF code
# and a paging code with its "DEC" mark typed on a paging radio, then on a
# two-tone radio a code picked from the group and tone lists of the code
# table; each saved through the file dialog and read back byte by byte.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
fail=0

waitfor() {
    e2e_wait_for "$1" 5 && return 0
    e2e_fail "timed out waiting for: $1"; fail=1; return 1
}
gone() {
    for _ in $(seq 100); do e2e_screen | grep -qF -- "$1" || return 0; sleep 0.05; done
    e2e_fail "still showing: $1"; fail=1
}
expect_cells() {   # row col text
    local got
    for _ in $(seq 40); do
        got=$(e2e_cells "$1" "$2" "${#3}")
        [ "$got" = "$3" ] && return 0
        sleep 0.05
    done
    e2e_fail "row $1 col $2: expected '$3', got '$got'"; fail=1
}
start() {   # [args...]
    e2e_start "'$QM57' $*"
    waitfor "Press Any Key to Continue" || exit 1
    e2e_keys Enter
    waitfor "F10 for Menus" || exit 1
}
save_as() {   # name: Files, Save File, the name over the mask
    e2e_keys M-f
    waitfor "Open File"
    e2e_keys s
    waitfor "*.zr5"
    e2e_keys M-n
    for _ in $(seq 12); do e2e_keys DC; done
    e2e_keys -l "$1"
    e2e_keys Enter
    waitfor "Saved OK"
    sleep 1.5
}
quit() {
    e2e_keys M-f
    waitfor "EXit"
    e2e_keys x
    sleep 0.5
}
# The bytes of a saved file from an offset, in hex.
bytes_at() { python3 -c "import sys; b=open(sys.argv[1],'rb').read(); print(b[$2:$2+$3].hex())" "$WORK/$1"; }
expect_bytes() {   # file offset count hex
    local got; got=$(bytes_at "$1" "$2" "$3")
    [ "$got" = "$4" ] || { echo "FAIL: $1 at $2: expected $4, got $got"; fail=1; }
}

[ -f "$DATA/DEFAULTV.ZR5" ] || { echo "FAIL: no $DATA/DEFAULTV.ZR5"; exit 1; }
cp "$DATA/DEFAULTV.ZR5" "$WORK/"
# A two-tone radio: the factory image with the Sub CPU setting at "2Tone"
# (byte 27, bits 6-3) and every paging slot off.
python3 - "$WORK/DEFAULTV.ZR5" "$WORK/twotone.zr5" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[27] = (b[27] & ~0x7C) | (1 << 3)
b[354:374] = b'\xff' * 20
open(sys.argv[2], 'wb').write(b)
PY

# --- a paging radio: DTMF code 1 and paging code 2 with its mark ----------
start
e2e_keys M-s
waitfor "Paging Code"
e2e_keys c
waitfor "[DTMF Code]"
e2e_keys Enter
e2e_keys -l "123*#"
e2e_keys Enter
expect_cells 8 22 "DTMF  1    123*#----------"
e2e_keys Escape
gone "[DTMF Code]"

e2e_keys M-s
waitfor "Paging Code"
e2e_keys p
waitfor "[Paging Code]"
e2e_keys Down Enter
e2e_keys -l "456"
e2e_keys Enter Space
expect_cells 9 22 "PAGE  2    456 DEC"
e2e_keys Escape
gone "[Paging Code]"

save_as paging.zr5
expect_bytes paging.zr5 274 8 "5123ef0000000000"
expect_bytes paging.zr5 354 4 "ffff2456"
quit

# --- a two-tone radio: code 1 from the PLECTRON lists ---------------------
start twotone.zr5
e2e_keys M-s
waitfor "2Tone Table"
e2e_keys t
waitfor "2 TONE EDIT"
expect_cells 8 33 "Group      1st     2nd"
expect_cells 9 27 "1  "
expect_cells 9 30 "    OFF    "
e2e_keys Enter
waitfor "TONE GROUP"
for _ in $(seq 13); do e2e_keys Down; done
e2e_keys Enter
gone "TONE GROUP"
expect_cells 9 30 "PLECTRON   "
e2e_keys Right Enter
waitfor "─2 TONE─"
e2e_keys Down Down Down Enter
gone "─2 TONE─"
e2e_keys Right Enter
waitfor "─2 TONE─"
for _ in $(seq 55); do e2e_keys Down; done
e2e_keys Enter
gone "─2 TONE─"
expect_cells 9 30 "PLECTRON   "
expect_cells 9 43 " 321.4"
expect_cells 9 51 "3062.0"
e2e_keys Escape
gone "2 TONE EDIT"

save_as twotone2.zr5
expect_bytes twotone2.zr5 354 4 "86baffff"
quit

[ "$E2E_FAILED" = 0 ] && [ "$fail" = 0 ] && { echo "PASS"; exit 0; }
exit 1
