#!/bin/bash
# qm57ctl restore and the programming log as a write's precondition: the
# backup a write kept, found in the log and written back byte for byte
# (refused for a radio of another serial number, for a time before any
# backup, and for a backup changed since); a log locked by another process
# or damaged stops a write before the radio is touched, exit 4, and is left
# as it was, while a probe goes on unlogged.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"
log=$XDG_DATA_HOME/qm57/log.sqlite

rm -rf "$XDG_DATA_HOME"
radio_of "$DATA/defaultv.zr5" radio1.zr5 9D000001 5A
radio_of "$DATA/defaultv.zr5" radio2.zr5 9D000002
radio_of plan.zr5 want1.zr5 9D000001 5A
cp radio1.zr5 orig1.zr5
cp radio2.zr5 keep2.zr5
start_sim radio1.zr5

# ---- a write, then its backup back ----
ctl --quiet --no-verify write plan
status_is 0 $? "write"
same_image radio1.zr5 want1.zr5
kept=$(ls "$XDG_DATA_HOME"/qm57/backups/9D000001-*.ZR5)
ctl restore 9D000001 --at 2000-01-01
status_is 4 $? "restore with no backup that old"
has err "qm57ctl: the programming log knows no backup of radio 9D000001 kept at or before 2000-01-01T00:00:00Z"
ctl restore 9D000001
status_is 0 $? "restore"
has err "restoring the backup of radio 9D000001 kept "
has err "$kept"
grep -q "^radio 9D000001: backup .*, cloned from $kept (serial number 9D000001), verified$" err || { echo "FAIL: restore's line"; cat err; fail=1; }
same_image radio1.zr5 orig1.zr5
check cmp -s radio1.zr5 orig1.zr5
"$CTL" log --json --serial 9D000001 >log.json
check python3 - "$kept" <<'PY'
import hashlib, json, sys
kept = sys.argv[1]
rows = [json.loads(l) for l in open("log.json")]
assert [(r["command"], r["result"]) for r in rows] == [("write", "written"), ("restore", "verified")], rows
w, r = rows
assert w["backup_path"] == kept and w["backup_sha256"] == hashlib.sha256(open(kept, "rb").read()).hexdigest(), w
assert r["plan_file"] == kept and r["plan_sha256"] == w["backup_sha256"], r
# The restore kept the radio as it held the plan.
assert r["backup_path"] and r["backup_path"] != kept, r
assert open(r["backup_path"], "rb").read()[:7296] == open("want1.zr5", "rb").read()[:7296]
PY

# ---- refused: another radio, a backup changed since ----
start_sim radio2.zr5
ctl restore 9D000001
status_is 2 $? "restore to another radio"
has err "qm57ctl: the radio is 9D000002, not 9D000001 (--expect-serial); not written"
same_image radio2.zr5 keep2.zr5
newest=$("$CTL" backups --json 9D000001 | tail -1 | python3 -c 'import json,sys; print(json.load(sys.stdin)["path"])')
chmod u+w "$newest"
printf 'X' | dd of="$newest" bs=1 seek=4000 conv=notrunc 2>/dev/null
ctl restore 9D000001
status_is 4 $? "restore of a changed backup"
has err "qm57ctl: the backup $newest of radio 9D000001 kept "
has err "is changed since it was kept; no radio was changed"
same_image radio2.zr5 keep2.zr5

# ---- a log another process holds locked ----
rm -f locked
python3 - "$log" <<'PY' &
import sqlite3, sys, time, os
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("BEGIN EXCLUSIVE")
open("locked", "w").close()
while os.path.exists("locked"):
    time.sleep(0.05)
c.execute("ROLLBACK")
PY
holder=$!
for _ in $(seq 200); do [ -e locked ] && break; sleep 0.05; done
rows_before=$("$CTL" log | wc -l)
ctl write plan
status_is 4 $? "write with the log locked"
has err "the programming log $log is locked by another program"
has err "qm57ctl: no radio was changed"
same_image radio2.zr5 keep2.zr5
rm -f locked
wait $holder
check test "$("$CTL" log | wc -l)" = "$rows_before"

# ---- a damaged log: refused, left as it is; a probe goes on ----
stop_sim
rm -f "$log-wal" "$log-shm"
head -c 8192 /dev/urandom >damaged
cp damaged "$log"
start_sim radio2.zr5
ctl write plan
status_is 4 $? "write with a damaged log"
has err "the programming log $log is damaged"
has err "qm57ctl: no radio was changed"
same_image radio2.zr5 keep2.zr5
check cmp -s damaged "$log"
ctl probe
status_is 0 $? "probe with a damaged log"
has out "Serial No:   9D000002"
has err "qm57ctl: warning: the programming log $log is damaged"
has err "this probe is not logged"
check cmp -s damaged "$log"
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl restore and log faults"
exit $fail
