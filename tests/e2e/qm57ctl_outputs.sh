#!/bin/bash
# Where qm57ctl writes, against radiosim: read makes its file new and tries
# its place before the radio; a file that appears during the read is kept;
# links planted by another user, at the file or on a directory of the
# path, are refused; the trace is written only once the line is open and
# then as it goes, each frame naming its block; a standard output that
# takes nothing (a full disk, a closed pipe) and a file over the size limit
# give status 4.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

# Runs qm57ctl with its standard output on a pipe nobody reads; prints the
# exit status (the death of a signal shows as a negative one).
closed_pipe() {
    python3 - "$CTL" "$@" <<'PY'
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
p = subprocess.run(sys.argv[1:], stdout=w, stderr=open("err", "wb"))
print(p.returncode)
PY
}
# Waits until file $1 holds text $2.
wait_for() { for _ in $(seq 600); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done; echo "FAIL: $1 never got: $2"; fail=1; }

# ---- the file name gets ".ZR5", whatever dots its directories have ----
start_sim "$DATA/defaultv.zr5" --state waiting
mkdir dir.v2
ctl read dir.v2/radio
status_is 0 $? "read into dir.v2/radio"
same_image dir.v2/radio.ZR5 "$DATA/defaultv.zr5"
check test ! -e dir.v2/radio

# ---- the file's place is tried before the radio, and no trace is left ----
ctl --trace early.txt read nowhere/radio
status_is 4 $? "read into a missing directory"
has err "qm57ctl: Problem writing to file nowhere/radio.ZR5: No such file or directory"
check test "$(grep -c reading err)" = 0
check test ! -e early.txt
stop_sim

# ---- a port that never opens leaves no trace, and an old one as it was ----
echo "old trace" > old.txt
"$CTL" --device "$WORK/nothing" --trace old.txt read never >out 2>err
status_is 3 $? "read on a missing port"
"$CTL" --device "$WORK/nothing" --trace none.txt read never >out 2>err
check test ! -e none.txt
check test "$(cat old.txt)" = "old trace"
check test ! -e never.ZR5

# ---- a file that appears during the read is kept ----
start_sim "$DATA/defaultv.zr5" --pace
"$CTL" --device "$WORK/com1" read appear >out 2>err &
pid=$!
wait_for err "reading: 20%"
echo precious > appear.ZR5
wait $pid
status_is 4 $? "read while the file appeared"
check test "$(cat appear.ZR5)" = precious
same_image appear.save.ZR5 "$DATA/defaultv.zr5"
has err "qm57ctl: appear.ZR5 appeared meanwhile and is kept; the data went into appear.save.ZR5"
stop_sim

# ---- a trace of a transfer cut in the middle has its frames on disk ----
start_sim "$DATA/defaultv.zr5" --pace
"$CTL" --device "$WORK/com1" --trace cut.txt read cut >out 2>err &
pid=$!
wait_for err "reading: 30%"
kill -KILL $pid
wait $pid 2>/dev/null
stop_sim
check test -s cut.txt
blocks=$(grep -oE ' frame \[block [0-9]+\]$' cut.txt | sort -u | wc -l)
check test "$blocks" -ge 10
check test "$(grep ' frame' cut.txt | grep -vc '\[block [0-9]*\]$')" = 0
check grep -qE '^ +[0-9]+ recv 82 frame \[block 0\]$' cut.txt
check grep -qE '^ +[0-9]+ sent 06 answer$' cut.txt

# ---- links planted by another user in a directory all may write ----
if [ "$(id -u)" = 0 ]; then
    mkdir -m 777 pub victim
    chmod 777 pub
    echo mine > victim/table.csv
    ln -s "$WORK/victim/table.csv" pub/table.csv
    ln -s "$WORK/victim" pub/sub
    chown -h nobody pub/table.csv pub/sub
    "$CTL" export --force plan.zr5 -o pub/table.csv >out 2>err
    status_is 4 $? "export through a planted link"
    has err "qm57ctl: Problem writing to file pub/table.csv: another user's link in a directory others may write"
    "$CTL" export plan.zr5 -o pub/sub/new.csv >out 2>err
    status_is 4 $? "export through a planted directory link"
    has err "another user's link in a directory others may write"
    start_sim "$DATA/defaultv.zr5" --state waiting
    ctl --trace pub/sub/trace.txt read mine
    status_is 4 $? "trace through a planted directory link"
    has err "qm57ctl: Problem writing to file pub/sub/trace.txt: another user's link"
    ctl read pub/sub/radio
    status_is 4 $? "read through a planted directory link"
    check test "$(grep -c reading err)" = 0
    stop_sim
    check test "$(ls victim)" = table.csv
    check test "$(cat victim/table.csv)" = mine
    check test ! -e mine.ZR5
else
    echo "SKIP: planted links (needs root to give a link to another user)"
fi

# ---- standard output that takes nothing ----
start_sim plan.zr5 --state waiting
"$CTL" --device "$WORK/com1" verify "$DATA/defaultv.zr5" >/dev/full 2>err
status_is 4 $? "verify to /dev/full"
has err "qm57ctl: Problem writing to file standard output: No space left on device"
check test "$(closed_pipe --device "$WORK/com1" verify "$DATA/defaultv.zr5")" = 4
has err "qm57ctl: Problem writing to file standard output: Broken pipe"
check test "$(closed_pipe show plan.zr5)" = 4
has err "qm57ctl: Problem writing to file standard output: Broken pipe"
"$CTL" --device "$WORK/com1" --quiet --no-backup --force --no-verify write --repeat plan </dev/null >/dev/full 2>err
status_is 4 $? "write --repeat to /dev/full"
has err "qm57ctl: Problem writing to file standard output: No space left on device"
# the radio is read first even without a backup (its own data is kept)
has err "radio 1: "
has err ": written, not verified"
stop_sim

# ---- the file size limit (SIGXFSZ) ends no command ----
(ulimit -f 1; "$CTL" export plan.zr5 -o big.csv >out 2>err)
status_is 4 $? "export over the file size limit"
has err "qm57ctl: Problem writing to file big.csv: File too large"
check test ! -e big.csv
(ulimit -f 1; "$CTL" show plan.zr5 >big.txt 2>err)
status_is 4 $? "show over the file size limit"
has err "qm57ctl: Problem writing to file standard output: File too large"

[ $fail = 0 ] && echo "PASS: qm57ctl outputs"
exit $fail
