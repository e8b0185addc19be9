#!/bin/bash
# The radio link in tmux against radiosim on a pseudo-terminal: upload a
# VHF and a UHF radio and compare the saved file with the radio byte for
# byte; edit a channel, download, and find the radio holding the saved
# file; a lead pulled mid-transfer; a lead to nothing; no radio at all,
# left with Esc.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
DATA=$BUILD/data
SIM=$BUILD/radiosim
[ -x "$SIM" ] || { echo "FAIL: $SIM was not built"; exit 1; }
fail=0
sim_pid=

waitfor() {   # text [seconds]
    e2e_wait_for "$1" "${2:-5}" && return 0
    e2e_fail "timed out waiting for: $1"; fail=1; return 1
}
check() { if ! "$@"; then echo "FAIL: $*"; fail=1; fi; }
same_image() { cmp -s -n 7296 "$1" "$2" || { echo "FAIL: images differ: $1 $2"; cmp -n 7296 "$1" "$2" | head -3; fail=1; }; }

stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=
    fi
}
trap 'stop_sim; e2e_cleanup' EXIT

start_sim() {   # image [options...]
    local image=$1; shift
    stop_sim
    rm -f "$WORK/com1"
    "$SIM" --link "$WORK/com1" --image "$image" "$@" >/dev/null 2>>"$WORK/radiosim.log" &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$WORK/com1" ] && return 0; sleep 0.05; done
    echo "FAIL: radiosim did not start"; cat "$WORK/radiosim.log"; exit 1
}

start_qm57() {
    e2e_start "'$QM57'"
    waitfor "Press Any Key to Continue" || exit 1
    e2e_keys Enter
    waitfor "F10 for Menus" || exit 1
}

alive() { e2e_screen | grep -qF "F10 for Menus"; }

upload() {
    e2e_keys M-r
    waitfor "Download" || return 1
    e2e_keys u
    waitfor "U P L O A D" || return 1
}

download() {
    e2e_keys M-r
    waitfor "Download" || return 1
    e2e_keys d
    waitfor "D O W N L O A D" || return 1
}

save_as() {   # name
    e2e_keys M-f
    waitfor "Save File" || return 1
    e2e_keys s
    waitfor "*.zr5" || return 1
    e2e_keys M-n
    for _ in $(seq 12); do e2e_keys DC; done
    e2e_keys -l "$1"
    e2e_keys Enter
    for _ in $(seq 100); do
        e2e_screen | grep -qF "exists! Overwrite?" && e2e_keys y
        e2e_screen | grep -qF "Saved OK" && break
        sleep 0.05
    done
    waitfor "Saved OK" || return 1
    sleep 1.5
}

cp "$DATA/DEFAULTV.ZR5" "$DATA/defaultu.zr5" "$WORK/"
printf 'com1 = %s/com1\nsound = off\n' "$WORK" >"$WORK/qm57.ini"
chmod 644 "$WORK/qm57.ini"

# A radio of each band whose carried bytes differ from the factory files.
for band in v u; do
    src=$WORK/DEFAULTV.ZR5; [ $band = u ] && src=$WORK/defaultu.zr5
    cp "$src" "$WORK/radio-$band.zr5"
    printf '\x12\x34' | dd of="$WORK/radio-$band.zr5" bs=1 seek=10 conv=notrunc status=none
    printf '\x56\x78' | dd of="$WORK/radio-$band.zr5" bs=1 seek=650 conv=notrunc status=none
done

start_qm57

for band in v u; do
    radio=$WORK/radio-$band.zr5
    # The radio is switched on: the prompt shows, then the transfer runs.
    start_sim "$radio"
    upload || break
    waitfor "Upload is completed" 30 || break
    e2e_keys Enter
    save_as "up-$band.zr5" || break
    same_image "$WORK/up-$band.zr5" "$radio"

    # Channel 1's receive frequency, then into the radio.
    freq=146.52000; [ $band = u ] && freq=446.52500
    [ $band = v ] && e2e_keys Right Right Right Right   # the column stays for the next
    e2e_keys -l "$freq"
    e2e_keys Enter
    sleep 0.3
    e2e_screen | grep -qF "$freq" || { e2e_fail "channel edit not shown"; fail=1; }
    download || break
    e2e_wait_for "☻" 90 || { e2e_fail "download of band $band did not finish"; fail=1; break; }
    e2e_wait_for "F10 for Menus" 6
    save_as "edited-$band.zr5" || break
    # radiosim writes its file once the last block is in.
    same_image "$WORK/edited-$band.zr5" "$radio"
    check alive
done
grep -q "auxiliary block rewritten" "$WORK/radiosim.log" || { echo "FAIL: the VHF auxiliary block was not rewritten"; fail=1; }

# The lead is pulled during an upload: the command ends with its message,
# the program carries on, and the gone device is reported next time.
start_sim "$WORK/radio-v.zr5" --state waiting --cut-at 20
upload
waitfor "Check that lead is" 20 && waitfor "connected to COM1"
e2e_keys Enter
waitfor "F10 for Menus"
check alive
e2e_keys M-r
waitfor "Download"
e2e_keys u
waitfor "Problem with COM port"
e2e_keys Enter
sleep 0.3
check alive

# A lead to nothing: said at once, without the power-on prompt.
start_sim "$WORK/radio-v.zr5" --no-lead
upload
waitfor "Check that lead is" 10 && waitfor "connected to COM1"
e2e_screen | grep -qF "back ON to start uploading" && { e2e_fail "the power-on prompt for a lead to nothing"; fail=1; }
e2e_keys Enter
waitfor "F10 for Menus"
check alive

# No radio at all: the prompt stays until Esc, which ends it silently.
start_sim "$WORK/radio-v.zr5" --state off --power-on never
upload
waitfor "Switch radio OFF, then"
sleep 3
e2e_screen | grep -qF "back ON to start uploading" || { e2e_fail "the prompt went away"; fail=1; }
e2e_keys Escape
sleep 0.5
e2e_screen | grep -qF "U P L O A D" && { e2e_fail "Esc did not end the upload"; fail=1; }
check alive

[ $fail = 0 ] && echo "radio link e2e: ok"
exit $fail
