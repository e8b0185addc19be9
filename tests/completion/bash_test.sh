#!/bin/bash
# The bash completion of qm57ctl, sourced as bash-completion sources it and
# asked as readline asks: COMP_WORDS and COMP_CWORD set, the function
# called, COMPREPLY read.
set -u
SOURCE_DIR=$1
export LC_ALL=C
. "$SOURCE_DIR/data/completion/qm57ctl" || { echo "FAIL: the script does not load"; exit 1; }
[[ $(complete -p qm57ctl) == "complete -F _qm57ctl qm57ctl" ]] || { echo "FAIL: not registered"; exit 1; }
. "$SOURCE_DIR/tests/completion/fixture.sh"

# The words of the line; the last one is the word being completed.
complete_words() {
    COMP_WORDS=(qm57ctl "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _qm57ctl
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' '
}

# expect WANT WORD...: the completions, sorted and joined by spaces.
expect() {
    local want=$1 got
    shift
    got=$(complete_words "$@")
    [[ $got == "$want" ]] || { echo "FAIL: qm57ctl $*: got '$got', want '$want'"; fail=1; }
}

expect "backups diff export import info log probe read restore show verify write " ""
expect "write " wr
expect "--no-backup --no-verify " --no
expect "--json " log --js
expect "plans/A.ZR5 plans/b.zr5 plans/c.Zr5 plans/sub.d " write plans/
expect "plans/A.ZR5 plans/b.zr5 plans/c.Zr5 plans/sub.d " --port 2 --trace t.log verify plans/
expect "plans/ch.CSV plans/sub.d " import plans/A.ZR5 plans/
expect "plans/A.ZR5 plans/b.zr5 plans/c.Zr5 plans/sub.d " diff plans/b.zr5 plans/
expect "" log ""
expect "" probe ""
expect "" restore ""
expect "--dry-run " write --dry
expect "" write --expect-serial ""
expect "plans/sub.d " read --repeat plans/
expect "plans/A.ZR5 plans/b.zr5 plans/c.Zr5 plans/sub.d " read plans/
expect "chirp csv toml " export --format ""
expect "" --since ""
expect "plans/A.ZR5 plans/b.zr5 plans/c.Zr5 plans/ch.CSV plans/other.csv.bak plans/sub.d plans/zr5.txt " \
    export plans/A.ZR5 -o plans/

# Ports: all four without a qm57.ini, else those the first one found names.
expect "1 2 3 4 " --port ""
mkdir -p home/.config/qm57
printf '# the leads\nCOM2 = /dev/ttyUSB7   # left bench\ncom4=/dev/ttyACM0\nlpt1 = /dev/lp0\ncom9 = /dev/x\n' \
    >home/.config/qm57/qm57.ini
expect "2 4 " --port ""
got=$(complete_words --device "")
for want in /dev/ttyUSB7 /dev/ttyACM0; do
    [[ " $got " == *" $want "* ]] || { echo "FAIL: --device offers '$got', not $want"; fail=1; }
done
[[ " $got " == *" /dev/lp0 "* || " $got " == *" /dev/x "* ]] && { echo "FAIL: --device offers a printer or com9"; fail=1; }
expect "/dev/ttyUSB7 " --device /dev/ttyUSB7
printf 'com1 = /dev/ttyS9\n' >qm57.ini
expect "1 " --port ""

[ $fail -eq 0 ] && echo PASS && exit 0
exit 1
