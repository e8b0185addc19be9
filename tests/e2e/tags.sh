#!/bin/bash
# A tag keeps what the screen shows, in tmux at 80x25: on the Group Alpha
# Tag screen "@", "$", "?" and "<" (characters the radio's tag code table
# cannot hold) are refused with the chirp, and the tag saved in the file,
# read back from its tag codes, is the tag on the screen.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
fail=0

cp "$DATA/DEFAULTV.ZR5" "$DATA/QM57.HLP" "$WORK/" || exit 1
e2e_start "'$QM57'"
e2e_expect "Press Any Key to Continue" || exit 1
e2e_keys Enter
e2e_expect "F10 for Menus" || exit 1

e2e_keys M-a
e2e_expect "Group Alpha Tag" || exit 1
e2e_keys g
e2e_expect "Group Tag" || exit 1
[ "$(e2e_pane '#{window_bell_flag}')" = 0 ] || e2e_fail "a chirp before anything was refused"
e2e_keys Enter
e2e_keys -l 'A@B$C?D<'
for _ in $(seq 40); do [ "$(e2e_pane '#{window_bell_flag}')" = 1 ] && break; sleep 0.05; done
[ "$(e2e_pane '#{window_bell_flag}')" = 1 ] || e2e_fail "no chirp for a character the radio cannot hold"
e2e_keys Enter
e2e_expect "Group  1   ABCDP-01" || true
e2e_keys Escape
e2e_expect "TAG [ABCDP-01]" || true
shown=$(e2e_screen | sed -n 8p | sed -n 's/.*TAG \[\(........\)\].*/\1/p')
[ "$shown" = "ABCDP-01" ] || { echo "FAIL: the list shows the tag '$shown'"; fail=1; }

e2e_keys M-f
e2e_expect "Save File" || exit 1
e2e_keys s
e2e_expect "<Files -" || exit 1
e2e_keys M-n
for _ in $(seq 12); do e2e_keys DC; done
e2e_keys -l "tag.zr5"
e2e_keys Enter
e2e_expect "Saved OK" || fail=1
sleep 1.5   # the notice goes by itself
# Group 1's tag: eight tag codes from byte 520.
saved=$(python3 - "$WORK/tag.zr5" <<'PY'
import sys
table = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" + " ()+-=*/[\\]:_"
codes = open(sys.argv[1], "rb").read()[520:528]
print("".join(table[c] if c < len(table) else "\0" for c in codes))
PY
)
[ "$saved" = "$shown" ] || { echo "FAIL: saved tag '$saved', shown '$shown'"; fail=1; }

e2e_keys M-f
e2e_expect "EXit" || true
e2e_keys x
[ "$fail" -eq 0 ] || E2E_FAILED=1
e2e_done
