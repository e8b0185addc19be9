# Shared set-up of the qm57ctl end-to-end tests: a work directory, radiosim
# on a pseudo-terminal at $WORK/com1, and helpers that check a command's
# status and output.  Source it after "set -u" with the build directory in $1.
#
#   start_sim IMAGE [radiosim options]   a radio with that memory (stops the last)
#   stop_sim                             ends the running radio
#   ctl ARGS...                          qm57ctl on com1, output in ./out and ./err
#   status_is WANT GOT WHAT, has FILE TEXT, lacks FILE TEXT, same_image A B, check CMD...
#   plan.zr5                             the VHF factory file, channel 3 on 151.25 MHz, tag FLEET
#   radio_of IN OUT SERIAL [FILL [FINE]] IN with a radio's own data: serial number SERIAL
#                                        ("3C000042"), version and radio data bytes FILL,
#                                        one fine-tuning row of bytes FINE for 130..180 MHz
BUILD=$1
CTL=$BUILD/qm57ctl
SIM=$BUILD/radiosim
DATA=$BUILD/data
[ -x "$CTL" ] && [ -x "$SIM" ] || { echo "FAIL: qm57ctl or radiosim was not built"; exit 1; }
WORK=$(mktemp -d /tmp/qm57ctl-e2e-XXXXXX)
chmod 755 "$WORK"
export XDG_DATA_HOME=$WORK/xdg
cd "$WORK" || exit 1
fail=0
sim_pid=

check() { if ! "$@"; then echo "FAIL: $*"; fail=1; fi; }
same_image() { cmp -s -n 7296 "$1" "$2" || { echo "FAIL: images differ: $1 $2"; fail=1; }; }
status_is() {   # expected actual what
    [ "$1" = "$2" ] || { echo "FAIL: $3: status $2, expected $1"; cat err 2>/dev/null; fail=1; }
}
has() {   # file text
    grep -qF -- "$2" "$1" || { echo "FAIL: $1 lacks: $2"; cat "$1"; fail=1; }
}
lacks() {   # file text
    ! grep -qF -- "$2" "$1" || { echo "FAIL: $1 has: $2"; cat "$1"; fail=1; }
}
stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=
    fi
}
trap 'stop_sim; cd /; rm -rf "$WORK"' EXIT

start_sim() {   # image [options...]
    local image=$1; shift
    stop_sim
    rm -f "$WORK/com1"
    "$SIM" --link "$WORK/com1" --image "$image" --power-on 1000 "$@" >/dev/null 2>>"$WORK/radiosim.log" 3>&- &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$WORK/com1" ] && return 0; sleep 0.05; done
    echo "FAIL: radiosim did not start"; cat "$WORK/radiosim.log"; exit 1
}
ctl() { "$CTL" --device "$WORK/com1" "$@" >out 2>err; }

radio_of() {   # in out serial [fill [fine]]
    python3 - "$@" <<'PY'
import sys
src, dst, serial = sys.argv[1:4]
fill = int(sys.argv[4], 16) if len(sys.argv) > 4 else None
fine = int(sys.argv[5], 16) if len(sys.argv) > 5 else None
b = bytearray(open(src, "rb").read())
b[7289] = int(serial[0]) << 4 | (ord(serial[1]) - ord("B"))
for i in range(3):
    b[7292 + i] = int(serial[2 + 2 * i]) << 4 | int(serial[3 + 2 * i])
if fill is not None:
    for r in (range(0, 26), range(600, 768), range(7168, 7173), range(7285, 7289)):
        for i in r:
            b[i] = fill
if fine is not None:
    for i in range(11):   # limit 0 = 130, limit 1 = 180, the rest 0
        at = 7173 + i * 11
        b[at:at + 2] = (130 if i == 0 else 180 if i == 1 else 0).to_bytes(2, "big")
        if i < 10:
            b[at + 2:at + 11] = bytes([fine + i] * 9)
open(dst, "wb").write(b)
PY
}

# A plan: the VHF factory file with channel 3 on a new frequency and tag.
"$CTL" export "$DATA/defaultv.zr5" -o table.csv
python3 - <<'PY'
import csv
rows = list(csv.reader(open("table.csv", newline="")))
h = rows[0]
rows[3][h.index("rx_mhz")] = "151.25"
rows[3][h.index("tag")] = "FLEET"
csv.writer(open("plan.csv", "w", newline=""), lineterminator="\r\n").writerows(rows)
PY
"$CTL" import "$DATA/defaultv.zr5" plan.csv -o plan.zr5 || { echo "FAIL: import"; exit 1; }
