#!/bin/bash
# Channels distributed over three groups on the Channel Allocations screen,
# a group named on the Group Alpha Tag screen, and F2 walking the groups on
# the main screen, in tmux at 80x25.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
fail=0

row() { e2e_screen | sed -n "$(($1 + 1))p"; }
waitfor() {
    e2e_wait_for "$1" 5 && return 0
    e2e_fail "timed out waiting for: $1"; return 1
}
expect_cells() {   # row col text
    local got; got=$(e2e_cells "$1" "$2" "${#3}")
    if [ "$got" != "$3" ]; then
        echo "FAIL: row $1 col $2: expected '$3', got '$got'"; fail=1
    fi
}
# The list's title and its first channel for a group.
expect_group() {   # group channels first-channel
    waitfor "GROUP $(printf '%2d' "$1")" || return
    expect_cells 7 0 "GROUP $(printf '%2d' "$1")"
    expect_cells 7 28 "($(printf '%3d' "$2") Channels)"
    expect_cells 7 62 "100 Channels Left"
    expect_cells 12 0 "$(printf '%3d' "$3") "
}
# Types a size over the highlighted group's field.
size() { e2e_keys Enter; e2e_keys -l "$1"; e2e_keys Enter; }

cp "$DATA/DEFAULTV.ZR5" "$DATA/QM57.HLP" "$WORK/"
e2e_start "'$QM57'"
waitfor "Press Any Key to Continue" || exit 1
e2e_keys Enter
waitfor "F10 for Menus" || exit 1
expect_cells 7 0 "GROUP  1"
expect_cells 7 28 "(200 Channels)"

# --- ChAnnel, Channel Allocations: 50, 30 and 20 channels -------------------
e2e_keys M-a
waitfor "Channel Allocations" || exit 1
e2e_keys c
waitfor "Group  1   200 channels" || exit 1
expect_cells 24 0 "Press <SPACE> to Disable/Enable  VTS and Group Scan"
size "50 "
waitfor "(150 left)" || true
e2e_keys Down
size "30 "
e2e_keys Down
size "20 "
waitfor "Group  3    20 channels" || true
expect_cells 11 30 "Group  2    30 channels"
check_title=$(row 9)
if ! grep -qF "[Group 3  (100 left)]" <<<"$check_title"; then
    echo "FAIL: allocation title: $check_title"; fail=1
fi
# 101 more do not fit: refused, nothing changes.
e2e_keys Down
size "101"
waitfor "Too many channels" || true
e2e_keys Enter
waitfor "Group  4     0 channels" || true
e2e_keys Escape

# The last group edited, group 4, is empty: the list shows the next one
# with channels, group 1.
expect_group 1 50 1

# --- Group Alpha Tag: group 2 becomes NORTH ---------------------------------
e2e_keys M-a
waitfor "Group Alpha Tag" || exit 1
e2e_keys g
waitfor "Group Tag" || exit 1
e2e_keys Down
e2e_keys Enter
e2e_keys -l "north   "
e2e_keys Enter
waitfor "Group  2   NORTH" || true
e2e_keys Escape
expect_group 2 30 51
expect_cells 7 10 "TAG [NORTH   ]"

# --- F2 walks the groups with channels and comes back round ------------------
e2e_keys F2
expect_group 3 20 81
e2e_keys F2
expect_group 1 50 1
e2e_keys F2
expect_group 2 30 51

# Quitting asks: the allocation is unsaved.
e2e_keys C-F1
waitfor "Quit without saving?" || true
e2e_keys Enter
e2e_wait_pane '#{pane_current_command}' sleep 5 || e2e_fail "the program did not end"

[ "$fail" -eq 0 ] || E2E_FAILED=1
e2e_done
