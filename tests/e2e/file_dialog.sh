#!/bin/bash
# The Open File dialog of a user who may not enter every directory, in tmux
# at 80x25: a directory without permission chirps and leaves the listing
# as it was; one that can be entered but not read lists only "..", and a
# file in it can still be named and opened.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"

if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null; then
    echo "skipped: no user nobody or no setpriv"
    exit 0
fi
[ "$(id -u)" = 0 ] || { echo "skipped: needs root to run the program as nobody"; exit 0; }

waitfor() { e2e_wait_for "$1" 5 || { e2e_fail "timed out waiting for: $1"; e2e_done; }; }
# The dialog's list: rows 11..18, the 14 cells inside its frame.
listing() { e2e_screen | sed -n 12,19p | python3 -c "import sys; [print(l[12:26]) for l in sys.stdin.read().split('\n')[:8]]"; }

[ -f "$BUILD/data/DEFAULTV.ZR5" ] || { echo "FAIL: no $BUILD/data/DEFAULTV.ZR5"; exit 1; }
cp "$QM57" "$WORK/qm57"
QM57=$WORK/qm57
mkdir "$WORK/run" "$WORK/run/locked" "$WORK/run/readless"
cp "$BUILD/data/DEFAULTV.ZR5" "$BUILD/data/QM57.HLP" "$WORK/run/"
cp "$BUILD/data/defaultu.zr5" "$WORK/run/readless/inside.zr5"
chmod 755 "$WORK" "$WORK/qm57"
chmod 777 "$WORK/run"
chmod 644 "$WORK/run/DEFAULTV.ZR5" "$WORK/run/QM57.HLP" "$WORK/run/readless/inside.zr5"
chmod 700 "$WORK/run/locked"     # root's own
chmod 711 "$WORK/run/readless"   # may be entered, not read

e2e_start "cd '$WORK/run' && HOME=/nonexistent setpriv --reuid=nobody --regid=nogroup --clear-groups -- '$QM57'"
waitfor "Press Any Key to Continue"
e2e_keys Enter
waitfor "F10 for Menus"
e2e_keys M-f
waitfor "Open File"
e2e_keys Enter
waitfor "<Files -  4>"
before=$(listing)
[ "$(e2e_pane '#{window_bell_flag}')" = 0 ] || e2e_fail "a chirp before anything was refused"

# --- "locked" cannot be entered: a chirp, the same directory and listing ---
e2e_keys M-f Down Enter
for _ in $(seq 40); do [ "$(e2e_pane '#{window_bell_flag}')" = 1 ] && break; sleep 0.05; done
[ "$(e2e_pane '#{window_bell_flag}')" = 1 ] || e2e_fail "no chirp for a directory that cannot be entered"
e2e_screen | grep -qF "│ $WORK/run " || e2e_fail "the path changed"
[ "$(listing)" = "$before" ] || e2e_fail "the listing changed: $(listing)"

# --- "readless" is entered and lists only ".."; its file opens by name -----
# (the listing drawn anew after the refusal has its cursor on "..")
e2e_keys M-f Down Down Enter
waitfor "│ $WORK/run/readless "
waitfor "<Files -  1>"
e2e_keys M-n
for _ in $(seq 12); do e2e_keys DC; done
e2e_keys -l "inside.zr5"
e2e_keys Enter
waitfor "UHF"
e2e_screen | grep -qF "inside.zr5" || e2e_fail "the header does not name the opened file"

e2e_keys M-f
waitfor "EXit"
e2e_keys x
e2e_done
