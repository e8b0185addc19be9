#!/bin/bash
# qm57ctl write --repeat against radiosim: three radios one after the
# other, the second one's lead cut half-way; each radio has its line, the
# failing one does not stop the run, and the summary counts them.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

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
