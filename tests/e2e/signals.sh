#!/usr/bin/env bash
# Signals on the real terminal: every signal whose default action ends the
# program gives the terminal back (modes, normal screen, mouse reporting
# off) and ends it as the signal would; a stop gives the terminal back and
# the continue takes it again with the page repainted.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"

DISPLAY_LEFT="0,0,0,0,1"   # alternate screen, any-motion and SGR mouse, button mouse off; cursor shown
DISPLAY_FORMAT='#{alternate_on},#{mouse_any_flag},#{mouse_sgr_flag},#{mouse_button_flag},#{cursor_flag}'

# --- SIGINT is the break key while qm57 holds the terminal ---
e2e_start "bash -c 'echo \$\$ > pid; exec \"$QM57\"'"
e2e_wait_file "$WORK/pid" || e2e_fail "[INT] qm57 did not start"
if e2e_wait_for "Press Any Key"; then
    kill -INT "$(cat "$WORK/pid")"
    sleep 0.3
    kill -0 "$(cat "$WORK/pid")" 2>/dev/null || e2e_fail "[INT] SIGINT ended the program"
    e2e_screen | grep -qF "Press Any Key" || e2e_fail "[INT] the notice went away"
    e2e_wait_pane '#{alternate_on},#{mouse_sgr_flag}' "1,1" || e2e_fail "[INT] display left"
else
    e2e_fail "[INT] no notice"
fi
kill -TERM "$(cat "$WORK/pid")" 2>/dev/null

# --- every ending signal gives the terminal back ---
for sig in USR1 USR2 ALRM VTALRM PROF XCPU XFSZ IO STKFLT PWR SYS TERM HUP QUIT \
           SEGV ABRT BUS FPE ILL TRAP RTMIN RTMIN+5 RTMAX; do
    e2e_tmux kill-server >/dev/null 2>&1 || true
    rm -f "$WORK"/{before,after,pid,status}
    e2e_start "ulimit -c 0; stty -g > before; bash -c 'echo \$\$ > pid; exec \"$QM57\"'; echo \$? > status; stty -g > after"
    e2e_wait_file "$WORK/pid" || { e2e_fail "[$sig] qm57 did not start"; continue; }
    e2e_wait_for "Press Any Key" || { e2e_fail "[$sig] no notice"; continue; }
    e2e_wait_pane '#{alternate_on},#{mouse_sgr_flag}' "1,1" || e2e_fail "[$sig] display not on"
    kill -"$sig" "$(cat "$WORK/pid")"
    e2e_wait_file "$WORK/after" || { e2e_fail "[$sig] program did not end"; continue; }
    [ "$(cat "$WORK/status")" = $((128 + $(kill -l "$sig"))) ] ||
        e2e_fail "[$sig] exit status $(cat "$WORK/status"): the signal should end it"
    cmp -s "$WORK/before" "$WORK/after" ||
        e2e_fail "[$sig] terminal modes changed: $(cat "$WORK/before") -> $(cat "$WORK/after")"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" ||
        e2e_fail "[$sig] display not left: $(e2e_pane "$DISPLAY_FORMAT")"
done

# --- stop and continue, under a shell with job control ---
# The shell snapshots the modes while qm57 is stopped, waits for "go",
# then continues it in the foreground.
e2e_tmux kill-server >/dev/null 2>&1 || true
rm -f "$WORK"/{before,stopped,after,pid,status,go}
mkfifo "$WORK/go"
cat > "$WORK/jobs.sh" <<EOF
set -m
ulimit -c 0
stty -g > before
bash -c 'echo \$\$ > pid; exec "$QM57"'
echo \$? > stopped.status
stty -g > stopped
read -r _ < go
printf '\033[H\033[2J'   # whatever the screen shows by now, the continue repaints it
fg
echo \$? > status
stty -g > after
EOF
e2e_start "bash jobs.sh"
e2e_wait_file "$WORK/pid" || e2e_fail "[TSTP] qm57 did not start"
pid=$(cat "$WORK/pid")
tty=$(e2e_pane '#{pane_tty}')
if e2e_wait_for "Press Any Key to Continue"; then
    e2e_wait_pane '#{alternate_on},#{mouse_sgr_flag}' "1,1" || e2e_fail "[TSTP] display not on"
    raw=$(stty -g -F "$tty")
    kill -TSTP "$pid"
    e2e_wait_file "$WORK/stopped" || e2e_fail "[TSTP] qm57 did not stop"
    [ "$(cat "$WORK/stopped.status")" = 148 ] || e2e_fail "[TSTP] not stopped: status $(cat "$WORK/stopped.status")"
    [[ "$(ps -o stat= -p "$pid")" == T* ]] || e2e_fail "[TSTP] process state $(ps -o stat= -p "$pid")"
    cmp -s "$WORK/before" "$WORK/stopped" ||
        e2e_fail "[TSTP] terminal modes while stopped: $(cat "$WORK/before") -> $(cat "$WORK/stopped")"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" ||
        e2e_fail "[TSTP] display not left: $(e2e_pane "$DISPLAY_FORMAT")"
    e2e_screen | grep -qF "Press Any Key" && e2e_fail "[TSTP] the page still shows"

    echo go > "$WORK/go"    # fg: SIGCONT
    e2e_wait_for "Press Any Key to Continue" || e2e_fail "[CONT] page not repainted"
    e2e_wait_pane '#{alternate_on},#{mouse_any_flag},#{mouse_sgr_flag}' "1,1,1" ||
        e2e_fail "[CONT] display not taken again: $(e2e_pane "$DISPLAY_FORMAT")"
    # every line of the notice is back, not only the text that changed
    [[ "$(e2e_line 7)" == "                    ╔"*"╗" && "$(e2e_line 15)" == "                    ╚"*"╝" ]] ||
        e2e_fail "[CONT] notice frame not repainted: '$(e2e_line 7)' '$(e2e_line 15)'"
    [ "$(stty -g -F "$tty")" = "$raw" ] || e2e_fail "[CONT] raw modes not taken again: $(stty -g -F "$tty")"
    # keys reach the program again: the notice gives way to the main screen
    e2e_keys Space
    e2e_wait_for "F10 for Menus" || e2e_fail "[CONT] keys do not arrive"

    kill -TERM "$pid"
    e2e_wait_file "$WORK/after" || e2e_fail "[CONT] did not end"
    [ "$(cat "$WORK/status")" = 143 ] || e2e_fail "[CONT] exit status $(cat "$WORK/status")"
    cmp -s "$WORK/before" "$WORK/after" || e2e_fail "[CONT] modes at the end: $(cat "$WORK/after")"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" || e2e_fail "[CONT] display not left at the end"
else
    e2e_fail "[TSTP] no start-up notice"
    kill -TERM "$pid" 2>/dev/null
fi

e2e_done
