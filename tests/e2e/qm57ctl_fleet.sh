#!/bin/bash
# qm57ctl write --repeat against radiosim: radios one after the other, the
# second one refusing a block again and again; each radio
# has its line on standard output (with its backup and, after a fault in
# the write, the state it was left in), a failing radio does not stop the
# run, and the summary counts them.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

rm -rf "$XDG_DATA_HOME"
for n in 1 2 3; do radio_of "$DATA/defaultv.zr5" radio$n.zr5 "9D00000$n"; done
mkfifo go
start_sim radio1.zr5 --save r1.zr5
"$CTL" --device "$WORK/com1" --quiet --no-verify write --repeat plan <go >fleet.out 2>fleet.err &
ctl_pid=$!
exec 3>go
wait_line() { for _ in $(seq 600); do grep -q "^$1" "${2:-fleet.out}" && return 0; sleep 0.1; done; echo "FAIL: no line $1"; fail=1; }
wait_line "radio 1:"
start_sim radio2.zr5 --save r2.zr5 --nak 7:40
echo >&3
wait_line "radio 2:"
start_sim radio3.zr5 --save r3.zr5
echo >&3
wait_line "radio 3:"
exec 3>&-
wait $ctl_pid
status_is 3 $? "fleet with failing radios"
grep -q "^radio 1: 9D000001: backup .*/qm57/backups/9D000001-.*\.ZR5, written, not verified$" fleet.out || { echo "FAIL: radio 1 line"; cat fleet.out; fail=1; }
backup2=$(ls "$XDG_DATA_HOME"/qm57/backups/9D000002-*.ZR5)
has fleet.out "radio 2: 9D000002: backup $backup2, the radio refused block 7 10 times (NAK); the radio may hold part of the new data: write it again before it is used"
grep -q "^radio 3: 9D000003: backup .*, written, not verified$" fleet.out || { echo "FAIL: radio 3 line"; cat fleet.out; fail=1; }
has fleet.out "3 radios: 2 written and not verified, 1 failed"
# Each radio keeps its own serial number; the rest is the plan.
radio_of plan.zr5 want1.zr5 9D000001
radio_of plan.zr5 want3.zr5 9D000003
same_image r1.zr5 want1.zr5
same_image r3.zr5 want3.zr5
check test ! -e r2.zr5
check test "$(ls "$XDG_DATA_HOME"/qm57/backups | wc -l)" = 3
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl write --repeat"
exit $fail
