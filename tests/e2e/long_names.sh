#!/bin/bash
# Linux file names in the file dialog, in tmux at 80x25: a long name picked
# in the list opens after End in the name field; a 26-character name typed
# in Save File is the file written; a name beyond ASCII typed in Open File
# opens that file and shows in the header as its characters.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
fail=0

# The band in the header: the factory VHF file is loaded at start, the
# files opened here hold the UHF one.
band() { e2e_cells 5 12 3; }

for f in DEFAULTV.ZR5 defaultu.zr5 QM57.HLP; do
    [ -f "$DATA/$f" ] || { echo "FAIL: no $DATA/$f"; exit 1; }
done
cp "$DATA/DEFAULTV.ZR5" "$DATA/QM57.HLP" "$WORK/"
LONG=fleet-2026-police-dept.zr5
cp "$DATA/defaultu.zr5" "$WORK/$LONG"
cp "$DATA/defaultu.zr5" "$WORK/rädio.zr5"

e2e_start "'$QM57'"
e2e_expect "Press Any Key to Continue" || exit 1
e2e_keys Enter
e2e_expect "F10 for Menus" || exit 1
[ "$(band)" = VHF ] || { echo "FAIL: band '$(band)' at start"; fail=1; }

# --- Open File: the long name picked in the list, End, Enter ----------------
# The list: "..", DEFAULTV.ZR5, the long name (shortened), rädio.zr5.
e2e_keys M-f
e2e_expect "Open File" || exit 1
e2e_keys Enter
e2e_expect "<Files -  4>" || exit 1
e2e_expect_cells 12 15 "fleet-2».zr5"
e2e_expect_cells 13 15 "rädio.zr5"
e2e_keys Down Down
sleep 0.2
e2e_keys M-n End
sleep 0.2
e2e_expect_cells 10 37 "ce-dept.zr5 "
e2e_keys Enter
for _ in $(seq 40); do [ "$(band)" = UHF ] && break; sleep 0.05; done
e2e_screen | grep -qF "Can't find file" && { echo "FAIL: the picked long name was not found"; fail=1; }
[ "$(band)" = UHF ] || { echo "FAIL: the long-named file was not opened (band '$(band)')"; fail=1; }
e2e_expect_cells 4 66 "<lice-dept.zr5"

# --- Save File: a 26-character name typed -----------------------------------
NEW=fleet-2026-north-units.zr5
[ "${#NEW}" = 26 ] || { echo "FAIL: the test name is not 26 characters"; exit 1; }
e2e_keys M-f
e2e_expect "Save File" || exit 1
e2e_keys s
e2e_expect "<Files -  4>" || exit 1
e2e_keys M-n
for _ in $(seq 12); do e2e_keys DC; done
e2e_keys -l "$NEW"
sleep 0.2
e2e_expect_cells 10 37 "h-units.zr5 "
e2e_keys Enter
e2e_expect "Saved OK" || fail=1
sleep 1.5
if [ "$(stat -c %s "$WORK/$NEW" 2>/dev/null)" != 7304 ]; then
    echo "FAIL: $NEW was not written"; ls -la "$WORK"; fail=1
fi
cmp -s "$WORK/$NEW" "$WORK/$LONG" || { echo "FAIL: $NEW is not the opened file saved again"; fail=1; }

# --- Open File: a name beyond ASCII typed -----------------------------------
e2e_keys M-f
e2e_expect "Open File" || exit 1
e2e_keys Enter
e2e_expect "<Files -  5>" || exit 1
e2e_keys M-n
for _ in $(seq 12); do e2e_keys DC; done
e2e_keys -l "rädio.zr5"
sleep 0.2
e2e_expect_cells 10 37 "rädio.zr5   "
e2e_keys Enter
sleep 0.5
e2e_screen | grep -qF "Can't find file" && { echo "FAIL: rädio.zr5 was not found"; fail=1; }
# The header: the name's characters, as the system has them.
e2e_expect_cells 4 66 "rädio.zr5"

e2e_keys M-f
e2e_expect "EXit" || true
e2e_keys x
[ "$fail" -eq 0 ] || E2E_FAILED=1
e2e_done
