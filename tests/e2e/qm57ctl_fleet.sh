#!/bin/bash
# qm57ctl write --repeat against radiosim: three radios one after the
# other, the second one's lead cut half-way; each radio has its line, the
# failing one does not stop the run, and the summary counts them.
set -u
BUILD=$1
CTL=$BUILD/qm57ctl
SIM=$BUILD/radiosim
DATA=$BUILD/data
[ -x "$CTL" ] && [ -x "$SIM" ] || { echo "FAIL: qm57ctl or radiosim was not built"; exit 1; }
WORK=$(mktemp -d /tmp/qm57ctl-e2e-XXXXXX)
chmod 755 "$WORK"
export XDG_DATA_HOME=$WORK/xdg
cd "$WORK" || exit 1
fail=0
sim_pid=

check() { if ! "$@"; then echo "FAIL: $*"; fail=1; fi; }
same_image() { cmp -s -n 7296 "$1" "$2" || { echo "FAIL: images differ: $1 $2"; fail=1; }; }
status_is() {   # expected actual what
    [ "$1" = "$2" ] || { echo "FAIL: $3: status $2, expected $1"; cat err 2>/dev/null; fail=1; }
}
has() {   # file text
    grep -qF -- "$2" "$1" || { echo "FAIL: $1 lacks: $2"; cat "$1"; fail=1; }
}
stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=
    fi
}
trap 'stop_sim; cd /; rm -rf "$WORK"' EXIT

start_sim() {   # image [options...]
    local image=$1; shift
    stop_sim
    rm -f "$WORK/com1"
    "$SIM" --link "$WORK/com1" --image "$image" --power-on 1000 "$@" >/dev/null 2>>"$WORK/radiosim.log" 3>&- &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$WORK/com1" ] && return 0; sleep 0.05; done
    echo "FAIL: radiosim did not start"; cat "$WORK/radiosim.log"; exit 1
}
ctl() { "$CTL" --device "$WORK/com1" "$@" >out 2>err; }

# A plan: the VHF factory file with channel 3 on a new frequency and tag.
"$CTL" export "$DATA/defaultv.zr5" -o table.csv
python3 - <<'PY'
import csv
rows = list(csv.reader(open("table.csv", newline="")))
h = rows[0]
rows[3][h.index("rx_mhz")] = "151.25"
rows[3][h.index("tag")] = "FLEET"
csv.writer(open("plan.csv", "w", newline=""), lineterminator="\r\n").writerows(rows)
PY
"$CTL" import "$DATA/defaultv.zr5" plan.csv -o plan.zr5 || { echo "FAIL: import"; exit 1; }

rm -rf "$XDG_DATA_HOME"
mkfifo go
start_sim "$DATA/defaultv.zr5" --save r1.zr5
"$CTL" --device "$WORK/com1" --quiet write --repeat plan <go >fleet.out 2>fleet.err &
ctl_pid=$!
exec 3>go
wait_line() { for _ in $(seq 600); do grep -q "^radio $1:" fleet.out && return 0; sleep 0.1; done; echo "FAIL: no line for radio $1"; fail=1; }
wait_line 1
start_sim "$DATA/defaultv.zr5" --save r2.zr5 --cut-at 20
echo >&3
wait_line 2
start_sim "$DATA/defaultv.zr5" --save r3.zr5
echo >&3
wait_line 3
exec 3>&-
wait $ctl_pid
status_is 3 $? "fleet with a failing radio"
grep -q "^radio 1: 9D010001: backup .*/qm57/backups/9D010001-.*\.ZR5, verified$" fleet.out || { echo "FAIL: radio 1 line"; cat fleet.out; fail=1; }
has fleet.out "radio 2: Check that lead is connected to $WORK/com1 (the serial device went away"
grep -q "^radio 3: 9D010001: backup .*, verified$" fleet.out || { echo "FAIL: radio 3 line"; cat fleet.out; fail=1; }
has fleet.out "3 radios: 2 written and verified, 1 failed"
same_image r1.zr5 plan.zr5
same_image r3.zr5 plan.zr5
check test ! -e r2.zr5
check test "$(ls "$XDG_DATA_HOME"/qm57/backups | wc -l)" = 2
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl write --repeat"
exit $fail
