#!/bin/bash
# qm57ctl write --repeat: a radio with the serial number of the radio just
# written on the port gets a warning, and is written again only after a
# second Enter; the end of input at that question writes nothing.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

rm -rf "$XDG_DATA_HOME"
radio_of "$DATA/defaultv.zr5" radio1.zr5 9D000001
mkfifo go
wait_line() { for _ in $(seq 600); do grep -q "^$1" "${2:-fleet.out}" && return 0; sleep 0.1; done; echo "FAIL: no line $1"; fail=1; }
start_sim radio1.zr5 --save again.zr5
"$CTL" --device "$WORK/com1" --quiet --no-verify write --repeat plan <go >again.out 2>again.err &
ctl_pid=$!
exec 3>go
wait_line "radio 1:" again.out
rm -f again.zr5
echo >&3
wait_line "qm57ctl: warning: radio 9D000001 is the radio just written on this port" again.err
has again.err "Press Enter to write it again (Ctrl-D ends): "
check test ! -e again.zr5
check test "$(grep -c '^radio' again.out)" = 1
echo >&3
wait_line "radio 2:" again.out
grep -q "^radio 2: 9D000001: backup .*, written, not verified$" again.out || { echo "FAIL: radio 2 written again"; cat again.out; fail=1; }
check test -e again.zr5
rm -f again.zr5
echo >&3
for _ in $(seq 600); do [ "$(grep -c "is the radio just written" again.err)" = 2 ] && break; sleep 0.1; done
exec 3>&-
wait $ctl_pid
status_is 0 $? "the same radio, not written the third time"
has again.out "radio 3: 9D000001: the radio just written, not written again"
has again.out "3 radios: 2 written and not verified, 0 failed, 1 not written again"
check test ! -e again.zr5
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl write --repeat of the radio just written"
exit $fail
