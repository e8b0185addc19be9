#!/bin/bash
# A signal that ends qm57 while the COM port is open gives the port back
# with the settings it had before, as well as the terminal: at the power-on
# prompt of a download, and in the middle of an upload, against radiosim on
# a pseudo-terminal.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
SIM=$BUILD/radiosim
[ -x "$SIM" ] || { echo "FAIL: $SIM was not built"; exit 1; }
sim_pid=

stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=
    fi
}
trap 'stop_sim; e2e_cleanup' EXIT

start_sim() {   # options...
    stop_sim
    rm -f "$WORK/com1"
    "$SIM" --link "$WORK/com1" --image "$WORK/radio.zr5" "$@" >/dev/null 2>>"$WORK/radiosim.log" &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$WORK/com1" ] && break; sleep 0.05; done
    [ -e "$WORK/com1" ] || { echo "FAIL: radiosim did not start"; cat "$WORK/radiosim.log"; exit 1; }
    # The port in normal mode, as a terminal line would be.
    stty -F "$WORK/com1" sane 38400
}

# qm57 on its main screen, between two snapshots of the terminal's modes.
start_qm57() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    rm -f "$WORK"/{before,after,pid,status}
    e2e_start "ulimit -c 0; stty -g > before; bash -c 'echo \$\$ > pid; exec \"$QM57\"'; echo \$? > status; stty -g > after"
    e2e_wait_file "$WORK/pid" && e2e_wait_for "Press Any Key to Continue" || return 1
    e2e_keys Enter
    e2e_wait_for "F10 for Menus"
}

# Ends qm57 with the signal and checks the port and the terminal.
end_and_check() {   # case signal port-settings-before
    local name=$1 sig=$2 port_before=$3
    [ "$(stty -g -F "$WORK/com1")" != "$port_before" ] || e2e_fail "[$name] the port was not set up"
    kill -"$sig" "$(cat "$WORK/pid")"
    e2e_wait_file "$WORK/after" || { e2e_fail "[$name] qm57 did not end"; return; }
    [ "$(cat "$WORK/status")" = $((128 + $(kill -l "$sig"))) ] ||
        e2e_fail "[$name] exit status $(cat "$WORK/status")"
    local port_after
    port_after=$(stty -g -F "$WORK/com1")
    [ "$port_after" = "$port_before" ] ||
        e2e_fail "[$name] port settings changed: $port_before -> $port_after ($(stty -F "$WORK/com1" | tr '\n' ' '))"
    cmp -s "$WORK/before" "$WORK/after" || e2e_fail "[$name] terminal modes changed"
    e2e_wait_pane '#{alternate_on},#{mouse_any_flag},#{mouse_sgr_flag}' "0,0,0" ||
        e2e_fail "[$name] display not left"
}

cp "$DATA/DEFAULTV.ZR5" "$WORK/"
cp "$DATA/DEFAULTV.ZR5" "$WORK/radio.zr5"
printf 'com1 = %s/com1\nsound = off\n' "$WORK" >"$WORK/qm57.ini"
chmod 644 "$WORK/qm57.ini"

# At the power-on prompt of a download: the radio is off and stays off.
for sig in TERM HUP USR1 SEGV; do
    start_sim --state off --power-on never
    before=$(stty -g -F "$WORK/com1")
    start_qm57 || { e2e_fail "[prompt $sig] no main screen"; continue; }
    e2e_keys M-r
    e2e_wait_for "Download" || { e2e_fail "[prompt $sig] no radio menu"; continue; }
    e2e_keys d
    e2e_wait_for "Switch radio OFF, then" || { e2e_fail "[prompt $sig] no power-on prompt"; continue; }
    end_and_check "prompt $sig" "$sig" "$before"
done

# In the middle of an upload, each byte timed at the line rate.
start_sim --pace
before=$(stty -g -F "$WORK/com1")
if start_qm57; then
    e2e_keys M-r
    e2e_wait_for "Download" && e2e_keys u
    e2e_wait_for "U P L O A D" || e2e_fail "[transfer] no upload box"
    sleep 1
    e2e_screen | grep -qF "Upload is completed" && e2e_fail "[transfer] ended before the signal"
    end_and_check "transfer TERM" TERM "$before"
else
    e2e_fail "[transfer] no main screen"
fi

e2e_done
