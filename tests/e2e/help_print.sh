#!/usr/bin/env bash
# Context help on the channel list, the Get Started topic, and the Print
# command writing its report to the file that qm57.ini names for LPT1.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"

for f in DEFAULTV.ZR5 defaultv.zr5 defaultu.zr5; do
    [ -f "$BUILD_DIR/data/$f" ] && cp "$BUILD_DIR/data/$f" "$WORK/"
done
cp "$SOURCE_DIR/data/QM57.HLP" "$WORK/"
printf 'lpt1 = %s\nsound = off\n' "$WORK/report.txt" >"$WORK/qm57.ini"

e2e_start "'$QM57'"
e2e_wait_for "Press Any Key" 10 || e2e_fail "no start-up notice"
e2e_keys Space
e2e_wait_for "F1 for Help" 10 || e2e_fail "no main screen"
[ -f "$WORK/QM57.HDX" ] || e2e_fail "the help index was not built beside the help file"

# F1 shows the topic of the cursor column: Chn, then Pri after one step right.
e2e_keys F1
e2e_wait_for "CHN - CHANNEL NUMBER" || e2e_fail "F1 on column 0 did not show topic 300"
e2e_screen | grep -qF "[HELP]" || e2e_fail "the help window has no title"
e2e_keys Escape
e2e_wait_for "F1 for Help" || e2e_fail "Esc did not close the help window"
sleep 0.2
e2e_screen | grep -qF "CHN - CHANNEL NUMBER" && e2e_fail "the help window stayed"
e2e_keys Right F1
e2e_wait_for "PRI - PRIORITY CHANNEL" || e2e_fail "F1 on column 1 did not show topic 301"
e2e_keys Escape

# Help, Get Started: a long topic that scrolls.
e2e_keys M-h
e2e_wait_for "Get Started" || e2e_fail "no Help menu"
e2e_keys Enter
e2e_wait_for "GETTING STARTED" || e2e_fail "Get Started did not show topic 500"
e2e_screen | grep -qF "More" || e2e_fail "a long topic shows no More mark"
e2e_keys PageDown
e2e_wait_for "Keys:" || e2e_fail "PgDn did not page the topic"
e2e_keys Escape
sleep 0.2

# Files, Print: answer the printer question and find the report in the file.
e2e_keys M-f
e2e_wait_for "Print" || e2e_fail "no Files menu"
e2e_keys p
e2e_wait_for "Set up printer" || e2e_fail "no printer question"
e2e_keys Enter
if e2e_wait_file "$WORK/report.txt" 10; then
    sleep 0.5
    grep -qF "CHANNEL DATA" "$WORK/report.txt" || e2e_fail "the report has no channel table"
    grep -qF "File Name: defaultv.zr5" "$WORK/report.txt" || e2e_fail "the report does not name the data file"
    grep -q $'\r$' "$WORK/report.txt" || e2e_fail "the report lines do not end in CR LF"
    [ "$(tr -cd '\f' <"$WORK/report.txt" | wc -c)" -eq 3 ] || e2e_fail "the report does not have three form feeds"
else
    e2e_fail "Print wrote nothing to the LPT1 file"
fi
e2e_wait_for "F1 for Help" || e2e_fail "no main screen after printing"

# A help file in a directory the user cannot write, and no home directory:
# the index is kept for the run, without a message.
if id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    mkdir "$WORK/ro" && cp "$WORK"/*.ZR5 "$WORK"/*.zr5 "$WORK/QM57.HLP" "$WORK/ro/"
    chmod 755 "$WORK" "$WORK/ro"
    e2e_start "cd '$WORK/ro' && HOME=/nonexistent setpriv --reuid=nobody --regid=nogroup --clear-groups -- '$QM57'"
    e2e_wait_for "Press Any Key" 10 || e2e_fail "read-only: no start-up notice"
    e2e_keys Space
    e2e_wait_for "F1 for Help" 10 || e2e_fail "read-only: no main screen"
    e2e_screen | grep -qF "help" && e2e_fail "read-only: a help notice at start"
    e2e_keys F1
    e2e_wait_for "CHN - CHANNEL NUMBER" || e2e_fail "read-only: F1 did not show topic 300"
    [ -e "$WORK/ro/QM57.HDX" ] && e2e_fail "read-only: an index appeared in the read-only directory"
fi
e2e_done
