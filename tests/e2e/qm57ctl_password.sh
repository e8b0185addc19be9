#!/usr/bin/env bash
# qm57ctl --manufacturer: the password asked on the terminal without echo
# and checked against the hash of qm57.ini; with it every block goes to
# the radio with the manufacturer's header 0x25. A wrong password, or no
# terminal to ask on, ends with status 2 before the line is touched.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
BUILD=$(cd "$BUILD_DIR" && pwd)
CTL=$BUILD/qm57ctl
SIM=$BUILD/radiosim
sim_pid=
stop_sim() { [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=; }; }
trap 'stop_sim; e2e_cleanup' EXIT

printf 'secrt\nsecrt\n' | "$BUILD/qm57-passwd" "$WORK/qm57.ini" || e2e_fail "qm57-passwd failed"
cp "$BUILD/data/defaultu.zr5" "$WORK/radio.zr5"
"$SIM" --link "$WORK/com1" --image "$WORK/radio.zr5" --state waiting >/dev/null 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$WORK/com1" ] && break; sleep 0.05; done

run="'$CTL' --manufacturer --device com1 --trace trace.txt --no-backup --force --no-verify write --clone '$BUILD/data/defaultu.zr5'"

# A wrong password.
e2e_start "$run 2>err; echo \$? > exit"
e2e_wait_for "Enter password" || e2e_fail "no password prompt"
e2e_keys -l "guess"
sleep 0.2
e2e_screen | grep -qi "guess" && e2e_fail "the password was echoed"
e2e_keys Enter
e2e_wait_file "$WORK/exit" || e2e_fail "did not end after a wrong password"
[ "$(cat "$WORK/exit")" = 2 ] || e2e_fail "wrong password: status $(cat "$WORK/exit")"
grep -qF "qm57ctl: wrong password" "$WORK/err" || e2e_fail "no word of the wrong password: $(cat "$WORK/err")"
[ -e "$WORK/trace.txt" ] && e2e_fail "the line was used after a wrong password"

# No terminal to ask on: the password is not read from standard input.
(cd "$WORK" && echo secrt | setsid "$CTL" --manufacturer --device com1 --no-backup --force write "$BUILD/data/defaultu.zr5" >/dev/null 2>err2)
status=$?
[ "$status" = 2 ] || e2e_fail "no terminal: status $status"
grep -qF "the password needs a terminal" "$WORK/err2" || e2e_fail "no terminal: $(cat "$WORK/err2")"

# The right one, in lower case as the screens take it.
rm -f "$WORK/exit"
e2e_start "$run 2>err; echo \$? > exit"
e2e_wait_for "Enter password" || e2e_fail "no password prompt"
e2e_keys -l "SeCrT"
e2e_keys Enter
e2e_wait_file "$WORK/exit" 90 || e2e_fail "the write did not end"
[ "$(cat "$WORK/exit")" = 0 ] || e2e_fail "manufacturer write: status $(cat "$WORK/exit"): $(cat "$WORK/err")"
# The first byte sent of each block's frame is its header.
headers=$(awk '$2 == "sent" && $4 == "block" && prev != "block" { print $3 } { prev = $4 }' "$WORK/trace.txt" | sort | uniq -c | tr -s ' ')
[ "$headers" = " 57 25" ] || e2e_fail "block headers: $headers"
e2e_done
