#!/bin/bash
# qm57ctl write's backups: three radios of one serial number written in
# parallel keep three backups; a link planted at a backup's name is left
# alone; a backup directory (or a level above it) of another user, or one
# that other users can write, stops the write before the radio is touched.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"
backups=$XDG_DATA_HOME/qm57/backups

# ---- three writes at once, one serial number ----
rm -rf "$XDG_DATA_HOME"
sims=
for n in 1 2 3; do
    cp "$DATA/defaultv.zr5" par$n.zr5
    "$SIM" --link "$WORK/par$n" --image par$n.zr5 --state waiting >/dev/null 2>>radiosim.log &
    sims="$sims $!"
done
for n in 1 2 3; do for _ in $(seq 100); do [ -e "$WORK/par$n" ] && break; sleep 0.05; done; done
pids=
for n in 1 2 3; do "$CTL" --device "$WORK/par$n" --no-verify write plan >par$n.out 2>par$n.err & pids="$pids $!"; done
for p in $pids; do wait $p; status_is 0 $? "parallel write"; done
kill $sims 2>/dev/null; wait $sims 2>/dev/null
check test "$(ls "$backups" | wc -l)" = 3
for n in 1 2 3; do
    b=$(sed -n 's/^backup of radio 9D010001: //p' par$n.err)
    check test -f "$b"
    [ -f "$b" ] && same_image "$b" "$DATA/defaultv.zr5"
done

# ---- a link racing for the backup's name is never followed ----
# Links to the user's file come and go at the names the backup may take
# for as long as the write runs.
echo "the user's own file" > victim
chmod 600 victim
touch racing
python3 - "$backups" "$WORK/victim" <<'PY' &
import os, sys, time
d, victim = sys.argv[1:3]
while os.path.exists("racing"):
    now = time.time()
    for t in (now, now + 1):
        stamp = time.strftime("%Y%m%dT%H%M%SZ", time.gmtime(t))
        for suffix in ("", "-2", "-3"):
            name = "%s/9D010001-%s%s.ZR5" % (d, stamp, suffix)
            try:
                os.symlink(victim, name)
            except OSError:
                continue
            os.unlink(name)
PY
racer=$!
cp "$DATA/defaultv.zr5" radio.zr5
start_sim radio.zr5
ctl --no-verify write plan
status_is 0 $? "write beside racing links"
rm racing
wait $racer
check test "$(cat victim)" = "the user's own file"
check test "$(stat -c %a victim)" = 600
b=$(sed -n 's/^backup of radio 9D010001: //p' err)
check test -f "$b"
check test ! -L "$b"
[ -f "$b" ] && same_image "$b" "$DATA/defaultv.zr5"
stop_sim

# ---- refused directories: status 4, why, and the radio not touched ----
refused() {   # what message set-up...
    local what=$1 message=$2; shift 2
    rm -rf "$XDG_DATA_HOME"
    mkdir -p "$backups"
    "$@"
    cp "$DATA/defaultv.zr5" radio.zr5
    start_sim radio.zr5 --state waiting
    ctl write "$DATA/defaultu.zr5" --force
    status_is 4 $? "$what"
    has err "$message"
    has err "qm57ctl: no radio was changed"
    same_image radio.zr5 "$DATA/defaultv.zr5"
    stop_sim
}
if [ "$(id -u)" = 0 ]; then
    refused "another user's backup directory" "the backup directory is refused: $backups belongs to user $(id -u nobody), not to you" chown nobody "$backups"
    refused "another user's data directory" "the backup directory is refused: $XDG_DATA_HOME/qm57 belongs to user $(id -u nobody)" chown nobody "$XDG_DATA_HOME/qm57"
else
    echo "SKIP: another user's directory (needs root to give one away)"
fi
refused "a backup directory others can write" "the backup directory is refused: $backups can be written by other users (mode 0777)" chmod 777 "$backups"
refused "a data directory others can write" "the backup directory is refused: $XDG_DATA_HOME can be written by other users (mode 1777)" chmod 1777 "$XDG_DATA_HOME"
refused "a link for a level" "the backup directory is refused: $XDG_DATA_HOME/qm57 is no directory of its own" \
    sh -c "mv '$XDG_DATA_HOME/qm57' '$WORK/elsewhere' && ln -s '$WORK/elsewhere' '$XDG_DATA_HOME/qm57'"

# A missing directory is made for the user alone, at every level.
rm -rf "$XDG_DATA_HOME"
cp "$DATA/defaultv.zr5" radio.zr5
start_sim radio.zr5
ctl --no-verify write plan
status_is 0 $? "write with no backup directory"
check test "$(stat -c %a "$XDG_DATA_HOME" "$XDG_DATA_HOME/qm57" "$backups" | tr '\n' ' ')" = "700 700 700 "
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl backups"
exit $fail
