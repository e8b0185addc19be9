#!/bin/bash
# The zsh completion of qm57ctl, loaded by compinit from fpath as zsh loads
# it, and asked the way a user asks: the line typed into an interactive
# zsh on a pseudo-terminal (zsh/zpty), Tab pressed, and the listing or the
# completed line read back from the screen.
set -u
SOURCE_DIR=$1
if ! command -v zsh >/dev/null 2>&1; then
    echo "skipped: zsh is not installed"
    exit 0
fi
export LC_ALL=C
. "$SOURCE_DIR/tests/completion/fixture.sh"

# The screen after typing LINE and Tab, without the terminal's controls.
screen_after() {
    timeout 20 zsh -f -c '
        zmodload zsh/zpty || exit 1
        zpty -b z "TERM=dumb zsh -f -i"
        zpty -w z "PS1=\"%% \"; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; LISTMAX=100000; print -r -- __RE\"\"ADY__"
        zpty -r -m z out "*__READY__*"
        zpty -w -n z "$2"$'"'"'\t'"'"'
        zpty -w z $'"'"'\x15'"'"'"print -r -- __DO\"\"NE__"
        zpty -r -m z out "*__DONE__*"
        print -r -- "$out"
        zpty -d z' zsh "$SOURCE_DIR/data/completion" "$1" |
        tr -d '\r' | sed -e 's/\x1b\[[0-9;?]*[a-zA-Z]//g' -e 's/\x07//g'
}

# expect LINE WORD...: each word shows, as a whole word, after LINE and Tab.
expect() {
    local line=$1 got w
    shift
    got=$(screen_after "$line")
    for w in "$@"; do
        grep -qE "(^|[[:space:]])$w([[:space:]]|\$)" <<<"$got" ||
            { echo "FAIL: '$line<Tab>' does not show $w:"; echo "$got"; fail=1; }
    done
    grep -q "bad option\|command not found\|_qm57ctl:" <<<"$got" &&
        { echo "FAIL: '$line<Tab>' gives an error:"; echo "$got"; fail=1; }
}
# refuse LINE WORD...: none of the words shows after LINE and Tab.
refuse() {
    local line=$1 got w
    shift
    got=$(screen_after "$line")
    for w in "$@"; do
        grep -qE "(^|[[:space:]])$w([[:space:]]|\$)" <<<"$got" &&
            { echo "FAIL: '$line<Tab>' shows $w:"; echo "$got"; fail=1; }
    done
}

expect "qm57ctl " backups diff export import info log probe read restore show verify write
expect "qm57ctl wr" "qm57ctl write"
expect "qm57ctl log --js" "qm57ctl log --json"
expect "qm57ctl write --dry" "qm57ctl write --dry-run"
expect "qm57ctl write plans/" A.ZR5 b.zr5 c.Zr5 sub.d/
refuse "qm57ctl write plans/" zr5.txt ch.CSV
expect "qm57ctl import plans/A.ZR5 plans/" ch.CSV sub.d/
refuse "qm57ctl import plans/A.ZR5 plans/" b.zr5 other.csv.bak
expect "qm57ctl --port 2 --trace t.log verify -q plans/" A.ZR5 b.zr5 c.Zr5
expect "qm57ctl import plans/A.ZR5 --format csv plans/" ch.CSV
refuse "qm57ctl log " plans/
expect "qm57ctl read --repeat plans/s" "qm57ctl read --repeat plans/sub.d/"
expect "qm57ctl export --format " chirp csv toml
# Ports: all four without a qm57.ini, else those the first one found names.
expect "qm57ctl --port " 1 2 3 4
mkdir -p home/.config/qm57
printf '# the leads\nCOM2 = /dev/ttyUSB7   # left bench\ncom4=/dev/ttyACM0\nlpt1 = /dev/lp0\n' \
    >home/.config/qm57/qm57.ini
expect "qm57ctl --port " 2 4
refuse "qm57ctl --port " 1 3
expect "qm57ctl --device /dev/ttyU" "qm57ctl --device /dev/ttyUSB7"

[ $fail -eq 0 ] && echo PASS && exit 0
exit 1
