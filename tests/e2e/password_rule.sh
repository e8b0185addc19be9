#!/usr/bin/env bash
# The manufacturer password is one rule in all three programs: what
# qm57-passwd stores, qm57 -m and qm57ctl --manufacturer both take, and
# what one refuses the others refuse (five keys; a character above 0x7F
# counts with bit 7 cleared, as the screens' keyboard takes it; letters in
# either case).
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
BUILD=$(cd "$BUILD_DIR" && pwd)
PASSWD=$BUILD/qm57-passwd
CTL=$BUILD/qm57ctl

# qm57 -m with TYPED: "Manufacturer" or "Dealer" as the header says.
qm57_takes() {
    e2e_start "'$QM57' -m"
    e2e_expect "Enter password" || return 1
    e2e_keys -l "$1"
    e2e_keys Enter
    e2e_expect "Press Any Key" || return 1
    e2e_keys Space
    e2e_expect "F10 for Menus" || return 1
    if e2e_screen | grep -q "Privilege  Manufacturer"; then echo Manufacturer; else echo Dealer; fi
}

# qm57ctl --manufacturer with TYPED: "Manufacturer" when the password was
# taken (the write then goes on to a port that is not there).
ctl_takes() {
    rm -f "$WORK/exit" "$WORK/err"
    e2e_start "'$CTL' --manufacturer --device '$WORK/no-port' --no-backup --force write '$BUILD/data/defaultu.zr5' 2>err; echo \$? > exit"
    e2e_expect "Enter password" || return 1
    e2e_keys -l "$1"
    e2e_keys Enter
    e2e_wait_file "$WORK/exit" || { e2e_fail "qm57ctl did not end"; return 1; }
    if grep -q "wrong password" "$WORK/err"; then echo Dealer; else echo Manufacturer; fi
}

#      set with qm57-passwd   typed at the prompts   taken
rows=(
    "secrt"                   "SeCrT"                Manufacturer
    "secrt"                   "secr"                 Dealer
    "secrt"                   "secrtt"               Dealer
    "abcdá"                   "ABCD "                Manufacturer   # á is CP437 0xA0: a space once bit 7 is cleared
    "abcdá"                   "abcdá"                Manufacturer
    "abcdá"                   "abcda"                Dealer
    "PASS1"                   "PäSS1"                Dealer         # ä is 0x84: 0x04 once bit 7 is cleared
)
for ((i = 0; i < ${#rows[@]}; i += 3)); do
    set="${rows[i]}" typed="${rows[i + 1]}" want="${rows[i + 2]}"
    rm -f "$WORK/qm57.ini"
    printf '%s\n%s\n' "$set" "$set" | "$PASSWD" "$WORK/qm57.ini" >/dev/null 2>"$WORK/passwd-err" ||
        { e2e_fail "[$set] qm57-passwd refused it: $(cat "$WORK/passwd-err")"; continue; }
    got=$(qm57_takes "$typed")
    [ "$got" = "$want" ] || e2e_fail "[$set / $typed] qm57 -m: $got, not $want"
    got=$(ctl_takes "$typed")
    [ "$got" = "$want" ] || e2e_fail "[$set / $typed] qm57ctl --manufacturer: $got, not $want"
done

# What no prompt can take is not stored: a control character once bit 7
# is cleared, a wrong length, a line too long, no line at all.
refused() {
    local what="$1" why="$2"
    shift 2
    printf "$@" | "$PASSWD" >/dev/null 2>"$WORK/passwd-err" && e2e_fail "qm57-passwd stored $what"
    grep -q "$why" "$WORK/passwd-err" || e2e_fail "$what: $(cat "$WORK/passwd-err")"
}
refused "PäSS1" "printable characters" 'P\xc3\xa4SS1\nP\xc3\xa4SS1\n'
refused "a tab" "printable characters" 'PA\tS1\nPA\tS1\n'
refused "four characters with a stray byte" "exactly 5 characters" 'abcd\xe1\nabcd\xe1\n'
refused "100 characters" "exactly 5 characters" "%0100d\n%0100d\n" 0 0
refused "nothing" "no password given" ''

e2e_done
