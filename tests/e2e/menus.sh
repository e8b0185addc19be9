#!/bin/bash
# The menu bar, its pull-downs and clock, and the file dialog, on a real
# terminal in tmux at 80x25: Alt keys, F10, Left/Right with wrap-around,
# a mouse click on a title and on an item, the clock ticking, and a data
# file with a long name picked from the list and opened.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
E2E_TERM=xterm-256color   # mouse reports are injected
fail=0

waitfor() {
    e2e_wait_for "$1" 5 && return 0
    e2e_fail "timed out waiting for: $1"; fail=1; return 1
}
gone() {   # text: waits until it is no longer on the pane
    for _ in $(seq 100); do e2e_screen | grep -qF -- "$1" || return 0; sleep 0.05; done
    e2e_fail "still showing: $1"; fail=1
}
click() {   # col row (0-based): press and release of the left button
    e2e_keys -l $'\e[<0;'"$(($1 + 1));$(($2 + 1))M"
    e2e_keys -l $'\e[<0;'"$(($1 + 1));$(($2 + 1))m"
}

[ -f "$BUILD/data/DEFAULTV.ZR5" ] || { echo "FAIL: no $BUILD/data/DEFAULTV.ZR5"; exit 1; }
cp "$BUILD/data/DEFAULTV.ZR5" "$WORK/"
cp "$BUILD/data/DEFAULTV.ZR5" "$WORK/customer-north-2024.zr5"

e2e_start "'$QM57'"
waitfor "Press Any Key to Continue" || exit 1
e2e_keys Enter
waitfor "F10 for Menus" || exit 1

# The clock: hh:mm:ss at column 70 of the bar, moving on.
first=$(e2e_cells 0 70 8)
[[ "$first" =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] || { e2e_fail "no clock: '$first'"; fail=1; }
sleep 1.2
[ "$(e2e_cells 0 70 8)" != "$first" ] || { e2e_fail "the clock stands still at $first"; fail=1; }

# Alt+C opens Common under its title; Right moves on; from the last title
# Right wraps to Files; Esc closes and the status line comes back.
e2e_keys M-c
waitfor "Hardware"
[ "$(e2e_cells 1 7 1)" = "┌" ] || { e2e_fail "Common's pull-down is not under its title"; fail=1; }
e2e_keys Right
waitfor "ANI"
gone "Hardware"
e2e_keys M-a   # ChAnnel, the last title
waitfor "Channel Allocations"
e2e_keys Right
waitfor "Open File"
gone "Channel Allocations"
e2e_keys Escape
gone "Open File"
waitfor "F10 for Menus"

# F10 opens Files; Left wraps to ChAnnel.
e2e_keys F10
waitfor "Open File"
e2e_keys Left
waitfor "Channel Allocations"
e2e_keys Escape
gone "Channel Allocations"

# A click on " Radio" opens it; a click outside closes it.
click 36 0
waitfor "Download"
click 40 15
gone "Download"

# Files menu by mouse, "Open File" by a click on the item: the dialog lists
# the long name shortened; Down picks it, its real name in the name field,
# and Enter opens the real file.
click 2 0
waitfor "Open File"
click 4 2
waitfor "<Path>"
waitfor "  custome».zr5 "
e2e_keys Down Down
waitfor "│ customer-nor │"
e2e_keys Enter
gone "<Path>"
# The header names the file now current (its end, when it is long).
for _ in $(seq 100); do [[ "$(e2e_cells 4 66 14)" == *2024.zr5 ]] && break; sleep 0.05; done
[[ "$(e2e_cells 4 66 14)" == *2024.zr5 ]] ||
    { e2e_fail "the long-named file was not opened: header shows '$(e2e_cells 4 66 14)'"; fail=1; }

# Quit with Alt+F, X.
e2e_keys M-f
waitfor "EXit"
e2e_keys x
for _ in $(seq 100); do e2e_screen | grep -qF "F10 for Menus" || break; sleep 0.05; done

[ "$fail" = 0 ] && [ "$E2E_FAILED" = 0 ] && echo "PASS" && exit 0
exit 1
