#!/bin/bash
# A manufacturer (-m, with a password hash from qm57-passwd in qm57.ini)
# changes a VHF personality to UHF on the hardware screen: the header shows
# the UHF band defaults, the file becomes the UHF default file and every
# channel shows 450.00000. A dealer sees the same screen with only the band
# to choose, and declining the question changes nothing.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
PASSWD="$(cd "$BUILD" && pwd)/qm57-passwd"

for f in DEFAULTV.ZR5 defaultu.zr5 QM57.HLP; do
    [ -f "$DATA/$f" ] || { echo "FAIL: no $DATA/$f"; exit 1; }
    cp "$DATA/$f" "$WORK/"
done
printf 'f4ct0\nf4ct0\n' | "$PASSWD" "$WORK/qm57.ini" >/dev/null || { echo "FAIL: qm57-passwd"; exit 1; }

# len characters of row r (0-based) from column c, by characters.
expect_cells() {   # row col text
    local got; got=$(e2e_cells "$1" "$2" "${#3}")
    [ "$got" = "$3" ] || e2e_fail "row $1 col $2: expected '$3', got '$got'"
}
waitfor() { e2e_wait_for "$1" 5 || { e2e_fail "timed out waiting for: $1"; e2e_done; }; }
# Opens the hardware screen from the Common menu.
hardware_screen() {
    e2e_keys M-c
    waitfor "Hardware dependent data"
    e2e_keys h
    waitfor "[Hardware Parameters]"
}

# --- dealer: only the band, and a declined question ---------------------------
e2e_start "'$QM57'"
waitfor "Press Any Key to Continue"
e2e_keys Enter
waitfor "F10 for Menus"
hardware_screen
expect_cells 6 7 "Freq Band            VHF"
expect_cells 7 7 "Ref XTAL             21.60MHz"
e2e_keys x          # not for a dealer
e2e_keys Enter
waitfor "Change frequency band?"
e2e_keys Escape
gone=0
for _ in $(seq 40); do
    e2e_screen | grep -qF "Change frequency band?" || { gone=1; break; }
    sleep 0.05
done
[ "$gone" = 1 ] || e2e_fail "the question stayed"
e2e_keys Escape
waitfor "F10 for Menus"
expect_cells 5 12 "VHF"
expect_cells 4 66 "defaultv.zr5"
e2e_screen | grep -qF "150.00000" || e2e_fail "the VHF channels changed"

# --- manufacturer: the band change -------------------------------------------
e2e_start "'$QM57' -m DEFAULTV.ZR5"
waitfor "Enter password"
e2e_keys -l "f4ct0"
e2e_keys Enter
waitfor "Press Any Key to Continue"
e2e_keys Enter
waitfor "F10 for Menus"
expect_cells 3 66 "Manufacturer"
expect_cells 5 12 "VHF"
hardware_screen
e2e_keys Enter
waitfor "Frequencies will be invalid"
e2e_keys Enter
waitfor "Freq Band            UHF"
expect_cells 7 7 "Ref XTAL             14.60MHz"
expect_cells 8 7 "1st IF               44.25MHz"
expect_cells 9 7 "Local Offset         Lower"
expect_cells 10 7 "Chan Step            5,6.25kHz"
e2e_keys Escape
waitfor "F10 for Menus"
expect_cells 5 12 "UHF"
expect_cells 3 39 "5,6.25k"
expect_cells 4 39 "44.25MHz"
expect_cells 5 39 "14.60MHz"
expect_cells 6 39 " 5.0Mhz"
expect_cells 4 66 "defaultu.zr5"
e2e_screen | grep -qF "450.00000" || e2e_fail "no channel at 450.00000"
e2e_screen | grep -qF "150.00000" && e2e_fail "a VHF frequency is left"

e2e_done
