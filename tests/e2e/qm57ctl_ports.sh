#!/bin/bash
# qm57ctl on several ports at once against four radiosims: write --repeat
# over eight radios (one port's lead cut in the middle of its second write,
# one radio of the other band), each line named by its port and the
# summary per port and in total; a stop signal stops every port, each
# saying what its radio may hold; a busy port fails alone.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

# Eight radios, serial numbers 9D010011..9D010018; the eighth is UHF.
python3 - "$DATA" <<'PY'
import sys
for k in range(1, 9):
    src = sys.argv[1] + ("/defaultu.zr5" if k == 8 else "/defaultv.zr5")
    d = bytearray(open(src, "rb").read())
    d[7294] = 0x10 + k
    open("r%d.zr5" % k, "wb").write(d)
PY
cp r1.zr5 r1.orig; cp r8.zr5 r8.orig

pids=()
start_port() {   # n image next-image [options]
    local n=$1 image=$2 next=$3; shift 3
    "$SIM" --link "$WORK/com$n" --image "$image" --next-image "$next" --power-on 1000 "$@" \
        >/dev/null 2>>"$WORK/radiosim$n.log" 3>&- &
    pids[$n]=$!
    for _ in $(seq 100); do [ -e "$WORK/com$n" ] && return 0; sleep 0.05; done
    echo "FAIL: radiosim $n did not start"; exit 1
}
stop_ports() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; pids=(); }
trap 'stop_ports; stop_sim; cd /; rm -rf "$WORK"' EXIT
# Waits for a line (grep -E) in a file.
wait_for() {   # file pattern [count]
    for _ in $(seq 1800); do
        [ "$(grep -cE -- "$2" "$1")" -ge "${3:-1}" ] && return 0
        sleep 0.1
    done
    echo "FAIL: $1 never had ${3:-1} of: $2"; cat "$1"; fail=1; return 1
}

# --- Four ports, eight radios -------------------------------------------
rm -rf "$XDG_DATA_HOME"
for n in 1 2 3 4; do start_port $n r$n.zr5 r$((n + 4)).zr5 --state waiting; done
"$CTL" --device "$WORK/com1" --device "$WORK/com2" --device "$WORK/com3" --device "$WORK/com4" \
    write --repeat plan >fleet.out 2>fleet.err &
ctl_pid=$!
# Each port's first radio done: the next one is plugged in.
for n in 1 2 3 4; do
    wait_for fleet.out "^\[$WORK/com$n\] radio 1: 9D01001$n: backup .*, verified$" && kill -USR2 "${pids[$n]}"
done
# The third port's lead is cut while its second radio is being written.
wait_for fleet.err "^\[$WORK/com3\] backup of radio 9D010017: "
writes=$(grep -c "\[$WORK/com3\] write " fleet.err)
wait_for fleet.err "\[$WORK/com3\] write " $((writes + 1)) && kill "${pids[3]}"
for n in 1 2 4; do wait_for fleet.out "^\[$WORK/com$n\] radio 2: "; done
wait_for fleet.out "^\[$WORK/com3\] radio 2: "
# The ports wait for their next radios; the radio just done is read
# again (it is switched off and on) but not written twice.
wait_for fleet.err "^\[$WORK/com1\] radio 9D0100[0-9]{2}: the radio just done on this port, not written again"
kill -INT $ctl_pid
wait $ctl_pid
status_is 3 $? "four ports, one lead cut, one radio of the other band"

for k in 1 2 4 5 6; do grep -q "^\[$WORK/com[0-9]\] radio [12]: 9D01001$k: backup .*/qm57/backups/9D01001$k-.*, verified$" fleet.out ||
    { echo "FAIL: radio $k not verified"; cat fleet.out; fail=1; }; done
has fleet.out "[$WORK/com3] radio 1: 9D010013: backup"
has fleet.out "[$WORK/com3] radio 2: 9D010017: "
has fleet.err "[$WORK/com3] qm57ctl: the radio may hold part of the new data: write it again before it is used"
has fleet.out "[$WORK/com4] radio 2: 9D010018: other band, not written"
has fleet.out "$WORK/com1: 2 radios: 2 verified, 0 written, 0 failed"
has fleet.out "$WORK/com2: 2 radios: 2 verified, 0 written, 0 failed"
has fleet.out "$WORK/com3: 2 radios: 1 verified, 0 written, 1 failed (exit status 3)"
has fleet.out "$WORK/com4: 2 radios: 1 verified, 0 written, 1 failed (exit status 3)"
has fleet.out "all 4 ports: 8 radios: 6 verified, 0 written, 2 failed"
# Every line a port wrote names it; progress lines are timestamped.
if grep -vE "^\[$WORK/com[1-4]\] |^$WORK/com[1-4]: |^all 4 ports: " fleet.out | grep -q .; then
    echo "FAIL: a line without its port"; cat fleet.out; fail=1; fi
if grep -vE "^\[$WORK/com[1-4]\] |^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z \[$WORK/com[1-4]\] (backup|write|verify) [0-9]+%, [0-9-]+:[0-9-]+ left$" fleet.err | grep -q .; then
    echo "FAIL: an error line without its port"; cat fleet.err; fail=1; fi
wait_for fleet.err "^[0-9T:-]*Z \[$WORK/com2\] write 50%, "
# The written radios hold the plan (its channel 3).
for k in 1 2 4 5 6; do "$CTL" export r$k.zr5 | grep -q "FLEET *\",151.25" || { echo "FAIL: radio $k lacks the plan"; fail=1; }; done
cmp -s r8.zr5 r8.orig || { echo "FAIL: the radio of the other band was changed"; fail=1; }
check test "$(grep -c "9D010015: backup" fleet.out)" = 1
stop_ports

# --- A stop signal in the middle of the writes ---------------------------
for n in 1 2; do cp r1.orig s$n.zr5; start_port $n s$n.zr5 r5.zr5 --state waiting; done
"$CTL" --device "$WORK/com1" --device "$WORK/com2" write plan >stop.out 2>stop.err &
ctl_pid=$!
for n in 1 2; do wait_for stop.err "\[$WORK/com$n\] write "; done
kill -INT $ctl_pid
wait $ctl_pid
status_is 3 $? "stopped in the middle"
for n in 1 2; do
    has stop.err "[$WORK/com$n] qm57ctl: stopped by SIGINT"
    has stop.err "[$WORK/com$n] qm57ctl: the radio may hold part of the new data: write it again before it is used"
    has stop.out "$WORK/com$n: 1 radio: 0 verified, 0 written, 1 failed (exit status 3)"
done
has stop.out "all 2 ports: 2 radios: 0 verified, 0 written, 2 failed"
stop_ports

# --- A busy port fails alone ---------------------------------------------
for n in 1 2; do cp r1.orig b$n.zr5; start_port $n b$n.zr5 r5.zr5 --state waiting; done
# Another program holds the device's lock (as flock(1) would), until killed.
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1])
fcntl.flock(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(600)' "$WORK/com2" >held 2>&1 &
flock_pid=$!
wait_for held "^held$"
"$CTL" --device "$WORK/com1" --device "$WORK/com2" write plan >busy.out 2>busy.err
status_is 3 $? "a busy port"
kill $flock_pid; wait $flock_pid 2>/dev/null
has busy.err "[$WORK/com2] qm57ctl: Problem with COM port"
has busy.out "$WORK/com1: 1 radio: 1 verified, 0 written, 0 failed"
has busy.out "$WORK/com2: 1 radio: 0 verified, 0 written, 1 failed (exit status 3)"
"$CTL" export b1.zr5 | grep -q "FLEET *\",151.25" || { echo "FAIL: the free port's radio lacks the plan"; fail=1; }
cmp -s b2.zr5 r1.orig || { echo "FAIL: the busy port's radio was changed"; fail=1; }
stop_ports

# --- Usage ---------------------------------------------------------------
"$CTL" --device "$WORK/com1" --device "$WORK/com1" write plan >out 2>err
status_is 2 $? "a device named twice"
has err "is named twice"

[ $fail = 0 ] && echo "PASS: qm57ctl on several ports"
exit $fail
