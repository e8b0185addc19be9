#!/bin/bash
# qm57ctl write --repeat on a terminal: an Enter typed while a radio is
# still being written is not taken as the go-ahead for the next one, and
# the summary starts on a line of its own after Ctrl-D or Ctrl-C at the
# question.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"
. "$2/tests/e2e/lib/tmux.sh"
trap 'stop_sim; e2e_tmux kill-server >/dev/null 2>&1; cd /; rm -rf "$WORK"' EXIT

radio_of "$DATA/defaultv.zr5" radio1.zr5 9D000001
run="'$CTL' --device '$WORK/com1' --no-verify write --repeat plan; echo status \$?"
prompt="Connect the next radio, switch it on and press Enter (Ctrl-D ends):"

for key in C-d C-c; do
    # The radio goes away after its backup and its write: a second radio
    # started by an early Enter would fail at once.
    start_sim radio1.zr5 --exit-after 2
    e2e_start "$run"
    e2e_wait_for "writing" 120 || e2e_fail "$key: the write did not start"
    e2e_keys Enter
    e2e_wait_for "$prompt" 120 || e2e_fail "$key: no question for the next radio"
    e2e_keys "$key"
    e2e_wait_for "status " 30 || e2e_fail "$key: did not end"
    e2e_screen | grep -q "^radio 1: 9D000001: backup .*" || e2e_fail "$key: no line for radio 1"
    e2e_screen | grep -q "^radio 2:" && e2e_fail "$key: the early Enter started a second radio"
    e2e_screen | grep -q "^1 radios: 1 written and not verified, 0 failed$" ||
        e2e_fail "$key: the summary is not on a line of its own"
    e2e_screen | grep -q "^status 0$" || e2e_fail "$key: status"
    stop_sim
done
e2e_done
