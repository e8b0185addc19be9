#!/bin/bash
# qm57ctl against radiosim on a pseudo-terminal: read, write with its
# backup and read-back, verify finding a difference, and the faults (NAK,
# bad checksum, silence, a cut lead, no lead, a block left out, a busy
# port, no permission, the signals a user sends, the exclusive mode a
# killed run leaves): each ends with status 3 and its message, leaves no
# file and the port's settings as they were.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

# ---- read ----
cp "$DATA/defaultu.zr5" radio.zr5
start_sim radio.zr5
ctl read got
status_is 0 $? "read"
same_image got.ZR5 "$DATA/defaultu.zr5"
has err "radio 9D010001 read into got.ZR5"
ctl read got
status_is 4 $? "read over an existing file"
has err "got.ZR5 exists (--force replaces it)"
stop_sim

# ---- write: backup, write, read-back ----
cp "$DATA/defaultv.zr5" radio.zr5
start_sim radio.zr5
ctl write plan
status_is 0 $? "write"
same_image radio.zr5 plan.zr5
backup=$(ls "$XDG_DATA_HOME"/qm57/backups/9D010001-*Z.ZR5 2>/dev/null | head -1)
check test -n "$backup"
[ -n "$backup" ] && same_image "$backup" "$DATA/defaultv.zr5"
has err "backup of radio 9D010001: $backup"
has err "radio 9D010001: backup $backup, verified"
check test "$(stat -c %a "$XDG_DATA_HOME/qm57/backups")" = 700

# ---- write of the other band is refused ----
ctl write --no-verify "$DATA/defaultu.zr5"
status_is 2 $? "write of the other band"
has err "is for the UHF band, the radio is VHF (--force writes it anyway)"
same_image radio.zr5 plan.zr5

# ---- verify finds the difference ----
ctl verify "$DATA/defaultv.zr5"
status_is 1 $? "verify of another file"
check test "$(cat out)" = "channel 3 tag: CHAN-003 -> FLEET   
channel 3 rx_mhz: 150.00000 -> 151.25000"
ctl verify plan
status_is 0 $? "verify of the file written"
check test ! -s out
stop_sim

# ---- faults of a read: status 3, the message, no file, the port as it was ----
fault() {   # what message sim-options...
    local what=$1 message=$2; shift 2
    start_sim "$DATA/defaultv.zr5" "$@"
    local before; before=$(stty -g -F "$WORK/com1")
    rm -f faulty.ZR5
    ctl --wait 5 read faulty
    status_is 3 $? "$what"
    has err "$message"
    check test ! -e faulty.ZR5
    if [ -e "$WORK/com1" ]; then
        check test "$(stty -g -F "$WORK/com1")" = "$before"
    fi
    stop_sim
}
fault "bad checksum" "qm57ctl: Upload Error (ten damaged or unanswered blocks in a row)" --bad-checksum 5:12
# A radio that falls silent sends the read back to the power-on prompt.
fault "silence" "qm57ctl: the radio did not answer within 5 seconds" --silent-at 5
fault "cut lead" "qm57ctl: Check that lead is connected to $WORK/com1" --cut-at 5
has err "the radio was only read and is unchanged"
has err "qm57ctl: Check that lead is connected to $WORK/com1 (the serial device went away)"
# Nothing on the far end: said at once, not after the wait for power-on.
fault "no lead" "qm57ctl: Check that lead is connected to $WORK/com1 (nothing came back on the line: no lead, or a lead to nothing)" --no-lead
lacks err "Switch radio OFF"
fault "a block left out" "qm57ctl: Upload Error (the radio never sent block 12)" --state waiting --leave-out 12

# The same lead cut during a write, and no lead at all: the words of a read.
for case in "cut:--cut-at 5:the serial device went away" \
            "none:--no-lead:nothing came back on the line: no lead, or a lead to nothing"; do
    IFS=: read -r what opts why <<<"$case"
    cp "$DATA/defaultv.zr5" radio.zr5
    # shellcheck disable=SC2086
    start_sim radio.zr5 $opts
    ctl write --no-backup --force --no-verify plan
    status_is 3 $? "write, lead $what"
    has err "qm57ctl: Check that lead is connected to $WORK/com1 ($why)"
    check test "$(grep -c "Check that lead" err)" = 1
    stop_sim
done

# A NAK, again and again: the write gives up.
cp "$DATA/defaultv.zr5" radio.zr5
start_sim radio.zr5 --nak 7:40
before=$(stty -g -F "$WORK/com1")
ctl write --no-backup --force --no-verify plan
status_is 3 $? "NAK"
has err "qm57ctl: the radio refused block 7 10 times (NAK)"
has err "the radio may hold part of the new data"
check test "$(stty -g -F "$WORK/com1")" = "$before"
same_image radio.zr5 "$DATA/defaultv.zr5"
stop_sim

# A busy port, and one this user may not open.
start_sim "$DATA/defaultv.zr5"
dev=$(readlink -f "$WORK/com1")
flock "$dev" sleep 30 &
holder=$!
sleep 0.2
ctl read faulty
status_is 3 $? "busy port"
has err "qm57ctl: Problem with COM port: $WORK/com1: in use by another program (by flock, process $holder)"
check test ! -e faulty.ZR5
kill $holder; wait $holder 2>/dev/null
if [ "$(id -u)" = 0 ]; then
    chmod 660 "$dev"
    chgrp tty "$dev" 2>/dev/null
    mkdir -m 777 "$WORK/nobody"
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        bash -c "cd '$WORK/nobody' && '$CTL' --device '$WORK/com1' read faulty" >out 2>err
    status_is 3 $? "no permission"
    has err "qm57ctl: Problem with COM port: $WORK/com1: permission denied: join group tty"
    check test ! -e "$WORK/nobody/faulty.ZR5"
else
    echo "SKIP: no permission (needs root to run as another user)"
fi
stop_sim

# A stop signal in the middle of a read.
start_sim "$DATA/defaultv.zr5" --pace
before=$(stty -g -F "$WORK/com1")
"$CTL" --device "$WORK/com1" read stopped >out 2>err &
pid=$!
for _ in $(seq 100); do grep -q "reading: 20%" err && break; sleep 0.05; done
kill -TERM $pid
wait $pid
status_is 3 $? "SIGTERM"
has err "qm57ctl: stopped by SIGTERM"
has err "qm57ctl: the radio was only read and is unchanged"
check test ! -e stopped.ZR5
check test "$(stty -g -F "$WORK/com1")" = "$before"
stop_sim

# Ctrl-C in the middle of a write, and the other signals a user sends
# (those once the first blocks are in).
for sig in INT QUIT USR1; do
    mark="writing: 20%"; [ $sig = INT ] || mark="writing: 10%"
    cp "$DATA/defaultv.zr5" radio.zr5
    start_sim radio.zr5 --pace
    before=$(stty -g -F "$WORK/com1")
    "$CTL" --device "$WORK/com1" --no-backup --force --no-verify write plan >out 2>err &
    pid=$!
    for _ in $(seq 600); do grep -q "$mark" err && break; sleep 0.05; done
    kill -$sig $pid
    wait $pid
    status_is 3 $? "SIG$sig"
    has err "qm57ctl: stopped by SIG$sig"
    has err "qm57ctl: the radio may hold part of the new data: write it again before it is used"
    check test "$(stty -g -F "$WORK/com1")" = "$before"
    stop_sim
done

# A read killed outright (kill -9) cannot give the port's exclusive mode
# back; the far end keeps the device open, so the mode stays. The next run
# is not told of a program using the port, since none holds its lock;
# one that may open the port anyway (the administrator) gives it back.
start_sim "$DATA/defaultv.zr5" --pace
"$CTL" --device "$WORK/com1" read killed >out 2>err &
pid=$!
for _ in $(seq 100); do grep -q "reading: 20%" err && break; sleep 0.05; done
kill -KILL $pid
wait $pid 2>/dev/null
unprivileged() {   # qm57ctl without the capability that ignores the mode
    if [ "$(id -u)" = 0 ]; then setpriv --bounding-set -sys_admin "$CTL" --device "$WORK/com1" "$@" >out 2>err
    else ctl "$@"; fi
}
unprivileged --wait 2 read after
status_is 3 $? "after kill -9"
has err "qm57ctl: Problem with COM port: $WORK/com1: in exclusive mode, but no program holds its lock (kept so while radiosim, process $sim_pid, has it open)"
lacks err "in use by another program"
if [ "$(id -u)" = 0 ]; then
    ctl --wait 2 read after
    lacks err "Problem with COM port"
    unprivileged --wait 2 read after
    lacks err "Problem with COM port"
fi
rm -f after.ZR5 killed.ZR5
stop_sim

# The trace: every byte with its direction and step.
start_sim "$DATA/defaultv.zr5" --state waiting
ctl --trace trace.txt read traced
status_is 0 $? "read with a trace"
check grep -qE '^ +[0-9]+ sent 70 ' trace.txt
check grep -qE '^ +[0-9]+ recv 82 ' trace.txt
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl radio commands"
exit $fail
