#!/usr/bin/env bash
# Unsaved edits outlive SIGHUP, SIGTERM and a closed window: they go to a
# rescue file beside the data file (radio.zr5 -> radio.save.zr5, then
# radio.save.1.zr5 ...), which holds the same bytes as a save of the same
# edit would; the data file stays as it was, the terminal is given back,
# standard error says where the edits are, and the program ends as the
# signal would. Without edits nothing is written.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
DATA=$BUILD_DIR/data

DISPLAY_LEFT="0,0,0,0,1"   # alternate screen, any-motion and SGR mouse, button mouse off; cursor shown
DISPLAY_FORMAT='#{alternate_on},#{mouse_any_flag},#{mouse_sgr_flag},#{mouse_button_flag},#{cursor_flag}'

for f in DEFAULTV.ZR5 QM57.HLP; do
    [ -f "$DATA/$f" ] || { echo "FAIL: no $DATA/$f"; exit 1; }
done
cp "$DATA/QM57.HLP" "$WORK/"
cp "$DATA/DEFAULTV.ZR5" "$WORK/radio.zr5"
ORIGINAL=$(md5sum < "$WORK/radio.zr5")
WORKDIR=$(cd "$WORK" && pwd -P)

# Starts qm57 with the arguments under a shell that keeps the terminal's
# modes before and after, its exit status and its standard error, and
# waits for the main screen.
start() {   # label args...
    local label=$1; shift
    e2e_tmux kill-server >/dev/null 2>&1 || true
    rm -f "$WORK"/{before,after,pid,status,err}
    e2e_start "ulimit -c 0; stty -g > before; bash -c 'echo \$\$ > pid; exec \"$QM57\" $*' 2> err; echo \$? > status; stty -g > after"
    e2e_wait_file "$WORK/pid" || { e2e_fail "[$label] qm57 did not start"; return 1; }
    pid=$(cat "$WORK/pid")
    e2e_wait_for "Press Any Key to Continue" || { e2e_fail "[$label] no start-up notice"; return 1; }
    e2e_keys Enter
    if [ -n "${MISSING:-}" ]; then
        e2e_wait_for "Problem opening file" || { e2e_fail "[$label] no word of the missing file"; return 1; }
        e2e_keys Enter
    fi
    e2e_wait_for "F10 for Menus" || { e2e_fail "[$label] no main screen"; return 1; }
}

# Channel 1's receive frequency, typed into its cell.
edit_channel1() {   # label
    e2e_keys Right Right Right Right
    e2e_keys -l "146.52"
    e2e_keys Enter
    local i
    for ((i = 0; i < 60; i++)); do
        [ "$(e2e_cells 12 17 9)" = "146.52000" ] && return 0
        sleep 0.05
    done
    e2e_fail "[$1] the edit did not show: '$(e2e_cells 12 17 9)'"
    return 1
}

# The program ended as the signal would and gave the terminal back.
check_ended() {   # label signal
    e2e_wait_file "$WORK/after" || { e2e_fail "[$1] program did not end"; return 1; }
    [ "$(cat "$WORK/status")" = $((128 + $(kill -l "$2"))) ] ||
        e2e_fail "[$1] exit status $(cat "$WORK/status"): SIG$2 should end it"
    cmp -s "$WORK/before" "$WORK/after" ||
        e2e_fail "[$1] terminal modes changed: $(cat "$WORK/before") -> $(cat "$WORK/after")"
    e2e_wait_pane "$DISPLAY_FORMAT" "$DISPLAY_LEFT" ||
        e2e_fail "[$1] display not left: $(e2e_pane "$DISPLAY_FORMAT")"
}

rescue_files() { (cd "$WORK" && ls -1 | grep -i '\.save\.' || true); }

# --- no edit: nothing is written ---------------------------------------------
for sig in HUP TERM; do
    start "no edit $sig" radio.zr5 || continue
    kill -"$sig" "$pid"
    check_ended "no edit $sig" "$sig"
    [ -z "$(rescue_files)" ] || e2e_fail "[no edit $sig] rescue file written: $(rescue_files)"
    [ ! -s "$WORK/err" ] || e2e_fail "[no edit $sig] said: $(cat "$WORK/err")"
done

# --- the same edit saved by hand, as the reference; saved, nothing is unsaved -
if start "saved" radio.zr5 && edit_channel1 "saved"; then
    e2e_keys M-f
    e2e_wait_for "Save File" || e2e_fail "[saved] no Files menu"
    e2e_keys s
    e2e_wait_for "*.zr5" || e2e_fail "[saved] no file dialog"
    e2e_keys M-n
    for _ in $(seq 12); do e2e_keys DC; done
    e2e_keys -l "ref.zr5"
    e2e_keys Enter
    e2e_wait_for "Saved OK" || e2e_fail "[saved] not saved"
    e2e_keys Enter
    e2e_wait_for "F10 for Menus" || e2e_fail "[saved] no main screen after the save"
    kill -TERM "$pid"
    check_ended "saved" TERM
    [ -z "$(rescue_files)" ] || e2e_fail "[saved] rescue file written after a save: $(rescue_files)"
fi
[ -s "$WORK/ref.zr5" ] || { e2e_fail "no reference save"; e2e_done; }
cmp -s "$WORK/ref.zr5" "$WORK/radio.zr5" && e2e_fail "the reference save does not hold the edit"

# --- SIGHUP, then SIGTERM: the first rescue file, then the next number ------
declare -A KEPT=()
for case in "HUP radio.save.zr5" "TERM radio.save.1.zr5"; do
    read -r sig name <<<"$case"
    start "$sig" radio.zr5 || continue
    edit_channel1 "$sig" || continue
    kill -"$sig" "$pid"
    check_ended "$sig" "$sig"
    [ -f "$WORK/$name" ] || { e2e_fail "[$sig] no $name: $(rescue_files)"; continue; }
    cmp -s "$WORK/$name" "$WORK/ref.zr5" || e2e_fail "[$sig] $name does not hold what a save of the edit holds"
    [ "$(md5sum < "$WORK/radio.zr5")" = "$ORIGINAL" ] || e2e_fail "[$sig] the data file changed"
    [ "$(cat "$WORK/err")" = "qm57: unsaved edits written to $WORKDIR/$name" ] ||
        e2e_fail "[$sig] said: '$(cat "$WORK/err")'"
    for kept in "${!KEPT[@]}"; do
        [ "$(md5sum < "$WORK/$kept")" = "${KEPT[$kept]}" ] || e2e_fail "[$sig] the earlier $kept changed"
    done
    KEPT[$name]=$(md5sum < "$WORK/$name")
    [ "$(stat -c %a "$WORK/$name")" = 600 ] || e2e_fail "[$sig] $name has mode $(stat -c %a "$WORK/$name")"
done

# --- the window closed: a real hang-up --------------------------------------
if start "window closed" radio.zr5 && edit_channel1 "window closed"; then
    e2e_tmux kill-server >/dev/null 2>&1
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && { e2e_fail "[window closed] still running"; kill -KILL "$pid"; }
    [ -f "$WORK/radio.save.2.zr5" ] || e2e_fail "[window closed] no radio.save.2.zr5: $(rescue_files)"
    cmp -s "$WORK/radio.save.2.zr5" "$WORK/ref.zr5" || e2e_fail "[window closed] the rescue file differs"
    [ "$(md5sum < "$WORK/radio.zr5")" = "$ORIGINAL" ] || e2e_fail "[window closed] the data file changed"
fi

# --- during a transfer: its waiting serves the rescue too ------------------
# The simulated radio never answers: the upload waits at its prompt.
SIM=$BUILD_DIR/radiosim
if [ -x "$SIM" ]; then
    printf 'com1 = %s/com1\nsound = off\n' "$WORK" > "$WORK/qm57.ini"
    chmod 644 "$WORK/qm57.ini"
    "$SIM" --link "$WORK/com1" --image "$WORK/radio.zr5" --state off --power-on never \
        >/dev/null 2>"$WORK/radiosim.log" &
    sim_pid=$!
    for _ in $(seq 100); do [ -e "$WORK/com1" ] && break; sleep 0.05; done
    if start "transfer" radio.zr5 && edit_channel1 "transfer"; then
        e2e_keys M-r
        e2e_wait_for "Download" || e2e_fail "[transfer] no Radio menu"
        e2e_keys u
        if e2e_wait_for "Switch radio OFF, then"; then
            kill -TERM "$pid"
            check_ended "transfer" TERM
            cmp -s "$WORK/radio.save.3.zr5" "$WORK/ref.zr5" ||
                e2e_fail "[transfer] radio.save.3.zr5 does not hold the edit: $(rescue_files)"
            [ "$(md5sum < "$WORK/radio.zr5")" = "$ORIGINAL" ] || e2e_fail "[transfer] the data file changed"
        else
            e2e_fail "[transfer] the upload did not wait for the radio"
        fi
    fi
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    rm -f "$WORK/qm57.ini"
else
    echo "skipping the transfer: no $SIM"
fi

# --- no data file loaded: QM57.save.ZR5 -------------------------------------
if MISSING=1 start "no file" missing.zr5 && edit_channel1 "no file"; then
    kill -TERM "$pid"
    check_ended "no file" TERM
    [ "$(stat -c %s "$WORK/QM57.save.ZR5" 2>/dev/null)" = 7304 ] ||
        e2e_fail "[no file] no QM57.save.ZR5: $(rescue_files)"
    [ "$(cat "$WORK/err")" = "qm57: unsaved edits written to $WORKDIR/QM57.save.ZR5" ] ||
        e2e_fail "[no file] said: '$(cat "$WORK/err")'"
fi

e2e_done
