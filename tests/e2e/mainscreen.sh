#!/bin/bash
# The main screen as a new user meets it, in tmux at 80x25: the factory
# defaults, the header, a channel edit, the Files menu, a save through the
# file dialog, quitting, starting again on the saved file, the unsaved-data
# question, and a save into a directory that cannot be written.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
chmod 755 "$WORK"
fail=0


# Waits up to 5 s for text anywhere on the pane.
waitfor() {
    e2e_wait_for "$1" 5 && return 0
    echo "timed out waiting for: $1"; e2e_screen; return 1
}
expect_cells() {   # row col text
    local got; got=$(e2e_cells "$1" "$2" "${#3}")
    if [ "$got" != "$3" ]; then
        echo "FAIL: row $1 col $2: expected '$3', got '$got'"; fail=1
    fi
}
check() { if ! "$@"; then echo "FAIL: $*"; fail=1; fi; }

# Starts the program in dir (as user, when given) and waits for the main screen.
start() {   # dir [args...]
    local dir=$1; shift
    e2e_start "cd '$dir' && ${RUNAS:-} '$QM57' $*"
    waitfor "Press Any Key to Continue" || return 1
    e2e_keys Enter
    waitfor "F10 for Menus" || return 1
}

# Types a name into the file dialog's name field (Alt+N), over the mask.
name_field() {
    e2e_keys M-n
    for _ in $(seq 12); do e2e_keys DC; done
    e2e_keys -l "$1"
}

for f in DEFAULTV.ZR5 defaultu.zr5; do
    if [ -f "$DATA/$f" ]; then cp "$DATA/$f" "$WORK/"; else echo "no $DATA/$f"; exit 1; fi
done
cp "$QM57" "$WORK/qm57"
QM57=$WORK/qm57
mkdir "$WORK/run" && cp "$WORK"/*.ZR5 "$WORK"/*.zr5 "$WORK/run/" && chmod 777 "$WORK/run"
cp "$DATA/QM57.HLP" "$WORK/run/"

# --- first start: factory defaults -----------------------------------------
start "$WORK/run" || exit 1
expect_cells 2 24 "QM57 for ZR-560 -- v 1.20(USA)"
# the twelve labels and, beside them, the values of the factory VHF file
while read -r r label_col label value_col value; do
    expect_cells "$r" "$label_col" "${label//_/ }"
    [ "$value" = - ] || expect_cells "$r" "$value_col" "${value//_/ }"
done <<'HEADER'
3 0  Serial_No   12 9D010001_
3 28 CH_Step     39 5,6.25kHz_____
3 55 Privilege   66 Dealer
4 0  Clock_Index 12 -
4 28 First_IF    39 22.05MHz_
4 55 File        66 defaultv.zr5
5 0  Freq_Band   12 VHF__________
5 28 Ref_XTAL    39 21.60MHz_
5 55 COM_Port    66 COM1
6 0  SW_Version  12 1.00_
6 28 Split       39 Simplex_
6 55 Printer     66 LPT1
HEADER
expect_cells 24 0 " F1 for Help   F2 for Next Group   F3 for DCS Complement   F10 for Menus"
expect_cells 7 0 "GROUP  1"
expect_cells 12 0 "  1 "
# the clock index is a number
check grep -qE '^[0-9]+' <<<"$(e2e_cells 4 12 10)"

# --- receive frequency of channel 1 ----------------------------------------
split=$(e2e_cells 6 39 8)
e2e_keys Right Right Right Right
e2e_keys -l "146.52"
e2e_keys Enter
sleep 0.3
expect_cells 12 17 "146.52000"
# the factory channel has its transmitter inhibited: Space on the transmit
# cell shows the value the entry set
e2e_keys Right Space
sleep 0.3
tx=$(e2e_cells 12 27 9)
want=$(python3 -c "s='$split'.strip(); print('%9.5f' % (146.52 + (0.0 if s.startswith('Simplex') else float(s.split('M')[0]))))")
if [ "$tx" != "$want" ]; then echo "FAIL: transmit '$tx', expected '$want'"; fail=1; fi

# --- Files menu, save as a new file ----------------------------------------
e2e_keys M-f
waitfor "Open File" || fail=1
expect_cells 24 0 "Retrieve screen data from disk"
e2e_keys s
waitfor "*.zr5" || fail=1
name_field myradio.zr5
e2e_keys Enter
waitfor "Saved OK" || fail=1
sleep 1.5
check test -f "$WORK/run/myradio.zr5"
check test "$(stat -c %s "$WORK/run/myradio.zr5")" = 7304
expect_cells 4 66 "myradio.zr5"

# --- quit: nothing unsaved, so no question ---------------------------------
e2e_keys M-f
waitfor "EXit" || fail=1
e2e_keys x
sleep 0.5
e2e_screen | grep -qF "Quit without saving" && { echo "FAIL: asked on a saved file"; fail=1; }
for _ in $(seq 30); do pgrep -f "^$WORK/qm57" >/dev/null || break; sleep 0.1; done
pgrep -f "^$WORK/qm57" >/dev/null && { echo "FAIL: program still running after EXit"; fail=1; }

# --- start again on the saved file -----------------------------------------
start "$WORK/run" myradio.zr5 || exit 1
expect_cells 12 17 "146.52000"
expect_cells 4 66 "myradio.zr5"

# --- an unsaved edit asks before quitting ----------------------------------
e2e_keys Right Right Right Right
e2e_keys -l "147.00000"
e2e_keys Enter
sleep 0.3
e2e_keys M-f
waitfor "EXit" || fail=1
e2e_keys x
waitfor "Data changed," || fail=1
waitfor "Quit without saving?" || fail=1
e2e_keys n
sleep 0.3
e2e_screen | grep -qF "Quit without saving" && { echo "FAIL: question stayed after No"; fail=1; }
expect_cells 12 17 "147.00000"

# --- a save that fails leaves the earlier file intact ----------------------
if id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    mkdir "$WORK/ro"
    cp "$WORK/run/myradio.zr5" "$WORK/ro/"
    cp "$DATA/QM57.HLP" "$WORK/ro/"
    chmod 755 "$WORK/ro"; chmod 644 "$WORK/ro/myradio.zr5"
    before=$(md5sum < "$WORK/ro/myradio.zr5")
    RUNAS="setpriv --reuid=nobody --regid=nogroup --clear-groups --" start "$WORK/ro" myradio.zr5 || exit 1
    e2e_keys Right Right Right Right
    e2e_keys -l "148.00000"
    e2e_keys Enter
    e2e_keys M-f
    waitfor "Save File" || fail=1
    e2e_keys s
    waitfor "*.zr5" || fail=1
    name_field myradio.zr5
    e2e_keys Enter
    waitfor "exists! Overwrite?" || fail=1
    e2e_keys y
    waitfor "Problem opening file" || fail=1
    e2e_keys Enter
    check test "$(md5sum < "$WORK/ro/myradio.zr5")" = "$before"
    # still unsaved: quitting asks
    e2e_keys M-f
    waitfor "EXit" || fail=1
    e2e_keys x
    waitfor "Quit without saving?" || fail=1
    e2e_keys y
else
    echo "skipping the read-only save: no unprivileged user"
fi

[ $fail = 0 ] && echo "main screen e2e: ok"
exit $fail
