#!/bin/bash
# A plan made on another radio, written to a radio of a fleet: the radio
# keeps its serial number, software version, radio data and factory block,
# and every channel's fine-tuning bytes come from its own table; verify
# compares on the same terms. --clone sends the file as it is. A radio's
# backup is written back to that radio only, unless --force.
set -u
. "$2/tests/e2e/lib/qm57ctl.sh"

# The plan's radio and the radio written, each with its own factory data;
# the plan's channel 3 was entered on the plan's radio (its table's bytes).
radio_of "$DATA/defaultv.zr5" planradio.zr5 1C234567 A5 11
"$CTL" import planradio.zr5 plan.csv -o other.zr5 || { echo "FAIL: import"; exit 1; }
radio_of "$DATA/defaultv.zr5" radio.zr5 3C000042 5A 71
cp radio.zr5 radio-before.zr5

# The bytes of an image at the given ranges, and channel n's fine-tuning
# bytes (rx_fine, tx_fine, tuning 2..5).
bytes() { python3 -c '
import sys
b = open(sys.argv[1], "rb").read()
print(" ".join(b[int(a):int(z) + 1].hex() for a, z in (r.split("-") for r in sys.argv[2:])))' "$@"; }
fine_of() { local at=$((768 + 32 * ($2 - 1))); bytes "$1" $((at + 9))-$((at + 9)) $((at + 15))-$((at + 15)) $((at + 20))-$((at + 23)); }

start_sim radio.zr5
ctl write other
status_is 0 $? "write of another radio's plan"
has err "radio 3C000042: backup "
check test "$(bytes radio.zr5 0-25 600-767 7168-7295)" = "$(bytes radio-before.zr5 0-25 600-767 7168-7295)"
# Row 0 of the radio's table: 0x71 in every byte.
for n in 1 3; do check test "$(fine_of radio.zr5 $n)" = "71 71 71717171"; done
check test "$(fine_of other.zr5 3 | cut -c1-2)" = 11
ctl verify other
status_is 0 $? "verify of the plan written"
check test ! -s out

# The plan's own bytes (the factory data of the plan's radio), as they are.
ctl --no-backup --force --no-verify write --clone other
status_is 0 $? "write --clone"
has err "cloning other.zr5: the radio gets the file's bytes as they are, with serial number 1C234567"
has err "cloned from other.zr5 (serial number 1C234567), written, not verified"
same_image radio.zr5 other.zr5
ctl verify --clone other
status_is 0 $? "verify --clone"
stop_sim

# A backup goes back to its own radio only.
backup=$(ls "$XDG_DATA_HOME"/qm57/backups/3C000042-*.ZR5 | head -1)
radio_of "$DATA/defaultv.zr5" third.zr5 5E000099 33 44
start_sim third.zr5
ctl --no-backup write "$backup"
status_is 2 $? "a backup written to another radio"
has err "is the backup of radio 3C000042, the radio is 5E000099 (--force writes it anyway)"
radio_of "$DATA/defaultv.zr5" third-before.zr5 5E000099 33 44
same_image third.zr5 third-before.zr5
ctl --no-backup --force --no-verify write "$backup"
status_is 0 $? "a backup written to another radio with --force"
check test "$(bytes third.zr5 7168-7295)" = "$(bytes third-before.zr5 7168-7295)"
stop_sim

[ $fail = 0 ] && echo "PASS: qm57ctl write of a plan from another radio"
exit $fail
