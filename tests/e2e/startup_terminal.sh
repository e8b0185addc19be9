#!/usr/bin/env bash
# The start-up notice on the real terminal, and the terminal given back as
# it was found whatever ends the program.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"

# Runs qm57 between two snapshots of the terminal's modes.
start_between_snapshots() {
    e2e_tmux kill-server >/dev/null 2>&1 || true   # no earlier run may write here
    rm -f "$WORK"/{before,after,pid,status}
    e2e_start "ulimit -c 0; stty -g > before; bash -c 'echo \$\$ > pid; exec \"$QM57\" $1'; echo \$? > status; stty -g > after"
    e2e_wait_file "$WORK/pid" || e2e_fail "qm57 did not start"
}

# --- the start-up notice: place, frame, colours, cursor, Ctrl-C ---
start_between_snapshots ""
if e2e_wait_for "Press Any Key to Continue"; then
    line7=$(e2e_line 7)
    [ "${line7:0:21}" = "                    ╔" ] && [[ "$line7" == *"╗" ]] ||
        e2e_fail "notice frame not at row 6, column 20: '$line7'"
    [ "$(e2e_line 8)" = "                    ║ Under some circumstance, QM57 may  ║" ] ||
        e2e_fail "first notice line: '$(e2e_line 8)'"
    [[ "$(e2e_line 15)" == "                    ╚"*"╝" ]] || e2e_fail "bottom frame: '$(e2e_line 15)'"
    # download colours of a first run (monochrome): light grey on black, set
    # explicitly (capture-pane carries colours over from line to line)
    colours=$(e2e_screen_colours | sed -n 1,8p)
    [[ "$colours" == *$'\e[37m'* && "$colours" == *$'\e[40m'* && "$colours" != *$'\e[39m'* &&
       "$colours" != *$'\e[49m'* ]] || e2e_fail "notice colours: $(printf %q "$colours")"
    # the hardware cursor stays where the cleared screen put it
    e2e_wait_pane '#{cursor_x},#{cursor_y},#{cursor_flag}' "0,0,1" ||
        e2e_fail "cursor: $(e2e_pane '#{cursor_x},#{cursor_y},#{cursor_flag}')"
    e2e_wait_pane '#{mouse_sgr_flag}' 1 || e2e_fail "mouse reporting (SGR) not on"
    e2e_keys C-c
    sleep 0.3
    [ -e "$WORK/status" ] && e2e_fail "Ctrl-C ended the program"
    kill -0 "$(cat "$WORK/pid")" 2>/dev/null || e2e_fail "Ctrl-C killed the program"
    e2e_screen | grep -qF "QM57 may" || e2e_fail "Ctrl-C took the notice away"
    kill -PIPE "$(cat "$WORK/pid")"
    sleep 0.2
    kill -0 "$(cat "$WORK/pid")" 2>/dev/null || e2e_fail "a broken pipe ended the program"
else
    e2e_fail "no start-up notice"
fi
kill -TERM "$(cat "$WORK/pid")" 2>/dev/null
e2e_wait_file "$WORK/after"

# --- every ending gives the terminal back ---
for sig in TERM HUP QUIT SEGV ABRT; do
    start_between_snapshots ""
    e2e_wait_for "Press Any Key" || { e2e_fail "[$sig] no notice"; continue; }
    kill -"$sig" "$(cat "$WORK/pid")"
    e2e_wait_file "$WORK/after" || { e2e_fail "[$sig] program did not end"; continue; }
    [ "$(cat "$WORK/status")" = $((128 + $(kill -l "$sig"))) ] ||
        e2e_fail "[$sig] exit status $(cat "$WORK/status"): the signal should end it"
    cmp -s "$WORK/before" "$WORK/after" ||
        e2e_fail "[$sig] terminal modes changed: $(cat "$WORK/before") -> $(cat "$WORK/after")"
    e2e_wait_pane '#{alternate_on},#{mouse_any_flag},#{mouse_sgr_flag},#{cursor_flag}' "0,0,0,1" ||
        e2e_fail "[$sig] display not left: $(e2e_pane '#{alternate_on},#{mouse_any_flag},#{mouse_sgr_flag},#{cursor_flag}')"
done

# --- the usage exit gives the terminal back too ---
start_between_snapshots "-x"
if e2e_wait_for "Bad Option"; then
    e2e_keys Enter
    e2e_wait_file "$WORK/after" || e2e_fail "[usage] did not end"
    cmp -s "$WORK/before" "$WORK/after" || e2e_fail "[usage] terminal modes changed"
    e2e_wait_pane '#{alternate_on},#{mouse_any_flag}' "0,0" || e2e_fail "[usage] display not left"
else
    e2e_fail "[usage] no usage screen"
fi

# --- colour display: the notice and the menu bar in their colour sets ---
mkdir -p "$WORK/colour"
head -c 10 /dev/zero > "$WORK/colour/QM57.CFG"   # a short file: colour defaults
e2e_start "cd colour && '$QM57'"
if e2e_wait_for "Press Any Key to Continue"; then
    # start-up notice: bright white on red (0x4F)
    [[ "$(e2e_screen_colours | sed -n 7p)" == *$'\e[97m\e[41m╔'* ]] ||
        e2e_fail "[colour] notice: $(e2e_screen_colours | sed -n 7p | cat -v)"
    e2e_keys Space
    e2e_wait_for "F10 for Menus" || e2e_fail "[colour] no main screen"
    # menu bar blue on cyan (0x31), hot letters red (0x34), clock bright yellow (0x3E)
    bar=$(e2e_screen_colours | sed -n 1p)
    [[ "$bar" == *$'\e[34m\e[46m \e[31mF\e[34miles'* && "$bar" == *$'\e[93m'[0-9][0-9]:* ]] ||
        e2e_fail "[colour] menu bar: $(cat -v <<<"$bar")"
else
    e2e_fail "[colour] no start-up notice"
fi

# --- no terminal: a clear line, no hang ---
out=$(timeout 5 "$QM57" </dev/null 2>&1)
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || e2e_fail "without a terminal: status $status"
[[ "$out" == *"needs a terminal"* ]] || e2e_fail "without a terminal: '$out'"
out=$(cd "$WORK" && TERM=no-such-terminal script -qec "$QM57" /dev/null 2>&1 </dev/null)
[[ "$out" == *"does not know the terminal type"* ]] || e2e_fail "unknown TERM: '$out'"

e2e_done
