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
# The shell snapshots the modes while qm57 is stopped, then at each line
# read from the fifo "go": clears the screen and continues qm57 in the
# background ("bg", where taking the terminal stops it again), then either
# brings it to the foreground ("fg") or waits for it to end ("wait").
# Each step waits for the state it checks: the snapshot in the background
# is taken once qm57 has been seen to stop again there. The shell holds the
# fifo open for reading and writing from the start: a read that opened it
# anew could meet the last word's writer just closing, read end of file
# and take the next word for its own, and the test would then wait on a
# shell that reads no more. qm57 runs under jobmirror, which stops as it
# stops and writes its exit status itself, since the shell's job table
# forgets a job that ended before "wait". The shell's trace (jobs.trace)
# is shown when it fails to take a word.
cat > "$WORK/jobs.sh" <<EOF
exec 9>>jobs.trace
BASH_XTRACEFD=9
PS4='+ \${EPOCHREALTIME} '
set -x
set -m
exec 3<>go
ulimit -c 0
stty -g > before
python3 "$SOURCE_DIR/tests/e2e/lib/jobmirror.py" pid status "$QM57"
echo \$? > stopped.status
stty -g > stopped
read -r _ <&3
printf '\\033[H\\033[2J'   # whatever the screen shows by now, the continue repaints it
bg
read -r _ <&3
stty -g > inbg
read -r how <&3
if [ "\$how" = fg ]; then fg; fi
until [ -e status ]; do sleep 0.05; done
stty -g > after
EOF

process_state() { ps -o stat= -p "$pid" 2>/dev/null; }
# How often qm57 has been scheduled: it grows only while it runs.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status" 2>/dev/null; }
# Waits until qm57 has run since SWITCHES and is stopped again.
wait_stopped_again() {   # switches
    local i
    for ((i = 0; i < 200; i++)); do
        [[ "$(process_state)" == T* && "$(switches)" != "$1" ]] && return 0
        sleep 0.05
    done
    return 1
}
# Hands the shell its next word through the fifo; a shell that never
# reads it is a failure, not a hang.
tell_shell() {   # case word
    timeout 10 bash -c 'echo "$1" > "$2"' _ "$2" "$WORK/go" && return 0
    e2e_fail "[$1] the shell did not read '$2'; the pane's processes:" \
        "$(ps -o pid,pgid,tpgid,stat,wchan:20,args -t "${tty#/dev/}" 2>/dev/null)" "$(cat "$WORK/jobs.trace")"
    return 1
}
# The job's process group: jobmirror and qm57.
job_group() { ps -o pgid= -p "$pid" | tr -d ' '; }

# Starts qm57, stops it with SIGTSTP and continues it in the background.
stop_then_background() {   # case
    local name=$1
    e2e_tmux kill-server >/dev/null 2>&1 || true
    rm -f "$WORK"/{before,stopped,stopped.status,inbg,after,pid,status,go,jobs.trace}
    mkfifo "$WORK/go"
    e2e_start "bash jobs.sh"
    e2e_wait_file "$WORK/pid" || { e2e_fail "[$name] qm57 did not start"; return 1; }
    pid=$(cat "$WORK/pid")
    tty=$(e2e_pane '#{pane_tty}')
    e2e_wait_for "Press Any Key to Continue" || { e2e_fail "[$name] no start-up notice"; return 1; }
    e2e_wait_pane '#{alternate_on},#{mouse_sgr_flag}' "1,1" || e2e_fail "[$name] display not on"
    raw=$(stty -g -F "$tty")

    kill -TSTP "$pid"
    e2e_wait_file "$WORK/stopped" || { e2e_fail "[$name] qm57 did not stop"; return 1; }
    [ "$(cat "$WORK/stopped.status")" = 148 ] || e2e_fail "[$name] not stopped: status $(cat "$WORK/stopped.status")"
    [[ "$(process_state)" == T* ]] || e2e_fail "[$name] process state $(process_state)"
    cmp -s "$WORK/before" "$WORK/stopped" ||
        e2e_fail "[$name] terminal modes while stopped: $(cat "$WORK/before") -> $(cat "$WORK/stopped")"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" ||
        e2e_fail "[$name] display not left: $(e2e_pane "$DISPLAY_FORMAT")"
    e2e_screen | grep -qF "Press Any Key" && e2e_fail "[$name] the page still shows"

    # In the background the terminal is the shell's: qm57 stops again at
    # its first touch and changes nothing.
    local before
    before=$(switches)
    tell_shell "$name" go || return 1
    wait_stopped_again "$before" || e2e_fail "[$name] running in the background: $(process_state)"
    tell_shell "$name" snapshot || return 1
    e2e_wait_file "$WORK/inbg" || { e2e_fail "[$name] bg did not return"; return 1; }
    cmp -s "$WORK/before" "$WORK/inbg" || e2e_fail "[$name] terminal modes taken from the background"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" ||
        e2e_fail "[$name] display taken from the background: $(e2e_pane "$DISPLAY_FORMAT")"
    return 0
}

pid=
if stop_then_background "TSTP"; then
    tell_shell CONT fg    # SIGCONT in the foreground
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
fi
[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null

# Ended while in the background: it ends at once and leaves the shell's
# terminal alone (no stop on the way out waiting for a foreground).
pid=
if stop_then_background "background TERM"; then
    tell_shell "background TERM" wait
    kill -TERM "$pid"
    kill -CONT -- -"$(job_group)"      # as the shell's "kill %1" does
    e2e_wait_file "$WORK/status" || e2e_fail "[background TERM] did not end: $(process_state)"
    [ "$(cat "$WORK/status")" = 143 ] || e2e_fail "[background TERM] exit status $(cat "$WORK/status")"
    e2e_wait_file "$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" || e2e_fail "[background TERM] modes changed: $(cat "$WORK/after")"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" || e2e_fail "[background TERM] display taken"
fi
[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null

e2e_done
