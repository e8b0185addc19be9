#!/bin/bash
# qm57ctl's looks at a radio that change nothing, and the checks before a
# write: probe (as info shows a file, also as JSON), write --dry-run (the
# differences a write would make, in diff's words, the radio unchanged),
# write --expect-serial refusing another radio, read --repeat over two
# radios into files named by serial number without replacing one, diff and
# verify as JSON, and every one of them with its row in the log.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

rm -rf "$XDG_DATA_HOME"
radio_of "$DATA/defaultv.zr5" radio1.zr5 9D000001
radio_of "$DATA/defaultv.zr5" radio2.zr5 9D000002
radio_of plan.zr5 want1.zr5 9D000001
cp radio1.zr5 keep1.zr5
start_sim radio1.zr5

# ---- probe: what info shows of the radio's image, no file written ----
before=$(ls)
ctl probe
status_is 0 $? "probe"
"$CTL" info radio1.zr5 | tail -n +2 >info.txt
check cmp -s out info.txt
has out "Serial No:   9D000001"
check test "$(ls | grep -vx 'out\|err\|info.txt\|xdg')" = "$(echo "$before" | grep -vx 'out\|err')"
ctl probe --json
status_is 0 $? "probe --json"
"$CTL" info --json radio1.zr5 >info.json
check python3 - "$WORK/com1" <<'PY'
import json, sys
probe = [json.loads(l) for l in open("out")]
info = json.load(open("info.json"))
assert len(probe) == 1, probe
p = probe[0]
assert p.pop("device") == sys.argv[1], p
info.pop("file")
assert p == info, (p, info)
assert p["serial"] == "9D000001" and p["band"] == "VHF" and p["version"] == "1.00", p
assert p["groups"] == [{"group": 1, "size": 200, "first": 1, "last": 200, "tag": "GROUP-01"}], p["groups"]
PY

# ---- write --dry-run: the radio first, the plan as this radio would hold it ----
"$CTL" diff keep1.zr5 want1.zr5 >diff.txt
status_is 1 $? "diff"
ctl write --dry-run plan
status_is 1 $? "write --dry-run"
check cmp -s out diff.txt
has out "151.25"
has err "9D000001: a write of plan.zr5 would change"
same_image radio1.zr5 keep1.zr5
check test ! -e "$XDG_DATA_HOME/qm57/backups" -o -z "$(ls "$XDG_DATA_HOME/qm57/backups" 2>/dev/null)"
"$CTL" diff --json keep1.zr5 want1.zr5 >diff.json
ctl write --dry-run --json plan
status_is 1 $? "write --dry-run --json"
same_image radio1.zr5 keep1.zr5
check python3 - "$WORK/com1" <<'PY'
import json, sys
d = json.loads(open("diff.json").read())
assert d["a"] == "keep1.zr5" and d["b"] == "want1.zr5", d
assert d["differences"] == open("diff.txt").read().splitlines(), d
lines = open("out").read().splitlines()
assert len(lines) == 1, lines
r = json.loads(lines[0])
assert r == {"file": "plan.zr5", "device": sys.argv[1], "serial": "9D000001", "band": "VHF",
             "differences": d["differences"]}, r
PY
# A plan of the other band is refused as a write would refuse it.
ctl write --dry-run "$DATA/defaultu.zr5"
status_is 2 $? "write --dry-run of the other band"
has err "is for the UHF band, the radio is VHF"

# ---- --expect-serial: another radio is refused before anything is written ----
ctl write --expect-serial 9D000002 plan
status_is 2 $? "write --expect-serial of another radio"
has err "qm57ctl: the radio is 9D000001, not 9D000002 (--expect-serial); not written"
same_image radio1.zr5 keep1.zr5
ctl --quiet write --expect-serial 9D000001 plan
status_is 0 $? "write --expect-serial of this radio"
same_image radio1.zr5 want1.zr5

# ---- verify --json ----
ctl verify --json keep1.zr5
status_is 1 $? "verify --json of the radio as it was"
mv out verify.json
ctl verify --json plan
status_is 0 $? "verify --json of the plan written"
check python3 - "$WORK/com1" <<'PY'
import json, sys
same = json.loads(open("out").read())
assert same == {"file": "plan.zr5", "device": sys.argv[1], "serial": "9D000001", "differences": []}, same
other = json.loads(open("verify.json").read())
assert other["file"] == "keep1.zr5" and other["serial"] == "9D000001", other
assert any("151.25" in l for l in other["differences"]), other
PY

# ---- read --repeat: two radios, one of them twice, no file replaced ----
mkdir reads
echo "not a radio's" >reads/9D000002.ZR5
mkfifo go
"$CTL" --device "$WORK/com1" --quiet read --repeat reads <go >repeat.out 2>repeat.err &
ctl_pid=$!
exec 3>go
wait_line() { for _ in $(seq 600); do grep -q "^$1" repeat.out && return 0; sleep 0.1; done; echo "FAIL: no line $1"; cat repeat.err; fail=1; }
wait_line "radio 1:"
start_sim radio2.zr5
echo >&3
wait_line "radio 2:"
start_sim radio1.zr5
echo >&3
wait_line "radio 3:"
exec 3>&-
wait $ctl_pid
status_is 0 $? "read --repeat"
has repeat.out "radio 1: 9D000001: read into reads/9D000001.ZR5"
has repeat.out "radio 2: 9D000002: read into reads/9D000002-2.ZR5"
has repeat.out "radio 3: 9D000001: read into reads/9D000001-2.ZR5"
has repeat.out "3 radios: 3 read, 0 failed"
check test "$(cat reads/9D000002.ZR5)" = "not a radio's"
same_image reads/9D000001.ZR5 want1.zr5
same_image reads/9D000002-2.ZR5 radio2.zr5
same_image reads/9D000001-2.ZR5 want1.zr5
stop_sim

# ---- every operation has its finished row ----
"$CTL" log --json >log.json
status_is 0 $? "log --json"
check python3 - <<'PY'
import json
rows = [json.loads(l) for l in open("log.json")]
got = [(r["command"], r["serial"], r["result"], r["step"]) for r in rows]
want = [("probe", "9D000001", "read", ""), ("probe", "9D000001", "read", ""),
        ("dry-run", "9D000001", "read", ""), ("dry-run", "9D000001", "read", ""),
        ("dry-run", "9D000001", "failed", "band"),
        ("write", "9D000001", "failed", "serial"), ("write", "9D000001", "verified", ""),
        ("verify", "9D000001", "differs", ""), ("verify", "9D000001", "matched", ""),
        ("read", "9D000001", "read", ""), ("read", "9D000002", "read", ""), ("read", "9D000001", "read", "")]
assert got == want, got
assert all(r["ended"] for r in rows), rows
w = rows[6]
assert w["plan_file"] == "plan.zr5" and len(w["plan_sha256"]) == 64 and w["backup_path"], w
assert rows[5]["backup_path"] == "" and not rows[5]["part_written"], rows[5]
assert rows[10]["message"] == "read into reads/9D000002-2.ZR5", rows[11]
PY

[ $fail = 0 ] && echo "PASS: qm57ctl probe, dry-run, expect-serial, read --repeat, JSON"
exit $fail
