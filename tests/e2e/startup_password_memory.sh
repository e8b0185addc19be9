#!/usr/bin/env bash
# The manufacturer password as typed: no copy of the keys is left in the
# program's memory once the password is checked, and from the prompt on the
# program cannot be dumped (no core file, no reading of its memory by
# another process of the user).
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
PASSWD="$(cd "$BUILD_DIR" && pwd)/qm57-passwd"
SCAN="$SOURCE_DIR/tests/e2e/lib/memscan.py"

printf 'vq8xk\nVQ8XK\n' | "$PASSWD" "$WORK/qm57.ini" >/dev/null || e2e_fail "qm57-passwd failed"
hash=$(sed -n 's/^password = //p' "$WORK/qm57.ini")

# The program runs with the group nogroup. The kernel gives the /proc files
# of a process that is not dumpable (all but its directory) to root:root,
# so their group shows whether the process is dumpable.
cat > "$WORK/run" <<RUN
echo \$\$ > pid
exec setpriv --regid=65534 --clear-groups '$QM57' -m \$ARGS
RUN

not_dumpable() {
    local pid="$1" what="$2"
    [ "$(awk '/^Gid:/ { print $3 }' "/proc/$pid/status")" = 65534 ] ||
        { e2e_fail "[$what] the program does not run as group nogroup"; return; }
    [ "$(stat -c %g "/proc/$pid/status")" = 0 ] || e2e_fail "[$what] the program is dumpable"
}

# arguments after -m | keys typed, Enter with them | what shows once the
# password is checked. The right and two wrong passwords; the usage notice
# of -x follows the prompt with less of the stack used in between.
cases=(
    "|vq8xk|Press Any Key to Continue"
    "|vq8xkzj|Press Any Key to Continue"
    "|xk8vq|Press Any Key to Continue"
    "-x|vq8xk|Bad Option"
    "-x|vq8xkzj|Bad Option"
    "-x|xk8vq|Bad Option"
)
for case in "${cases[@]}"; do
    IFS='|' read -r args typed next <<<"$case"
    what="-m${args:+ $args}, keys $typed"
    rm -f "$WORK/pid"
    e2e_start "ARGS='$args' sh run"
    e2e_wait_for "Enter password" || { e2e_fail "[$what] no password prompt"; continue; }
    pid=$(cat "$WORK/pid")
    not_dumpable "$pid" "$what: at the prompt"
    e2e_keys -l "$typed"$'\r'
    e2e_wait_for "$next" || { e2e_fail "[$what] nothing after the prompt"; continue; }
    not_dumpable "$pid" "$what: after the prompt"
    out=$(python3 "$SCAN" "$pid" "$typed" "$hash")
    case $? in
    0) ;;
    2) echo "skipped the memory scan [$what]: $out (reading a process that is not dumpable needs CAP_SYS_PTRACE)" ;;
    *) e2e_fail "[$what] the typed keys are in the program's memory after the prompt:"$'\n'"$out" ;;
    esac
done

e2e_done
