#!/bin/bash
# An install into a scratch prefix: only programs named qm57..., each with
# its manual page, and the installed program, started in an empty
# directory, finds its factory default files and its help.
set -u
BUILD=$1
SOURCE_DIR=$2
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD"
PREFIX=$(mktemp -d /tmp/qm57-prefix.XXXXXX)
trap 'e2e_cleanup; rm -rf "$PREFIX"' EXIT
fail=0

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

for prog in "$PREFIX"/bin/*; do
    name=$(basename "$prog")
    case $name in
    qm57*) ;;
    *) echo "FAIL: $name installed in bin, not a qm57 name"; fail=1 ;;
    esac
    [ -f "$PREFIX/share/man/man1/$name.1" ] || { echo "FAIL: no manual page for $name"; fail=1; }
done
for want in qm57 qm57-passwd qm57-radiosim qm57ctl; do
    [ -x "$PREFIX/bin/$want" ] || { echo "FAIL: $want is not installed"; fail=1; }
done
[ -e "$PREFIX/bin/mkdefaults" ] && { echo "FAIL: the build-time mkdefaults is installed"; fail=1; }
for f in DEFAULTV.ZR5 defaultu.zr5 QM57.HLP; do
    [ -f "$PREFIX/share/qm57/$f" ] || { echo "FAIL: share/qm57/$f missing"; fail=1; }
done

# Shell completion where the shells look for it; the installed bash script
# completes the commands.
BASH_COMPLETION=$PREFIX/share/bash-completion/completions/qm57ctl
ZSH_COMPLETION=$PREFIX/share/zsh/vendor-completions/_qm57ctl
[ -f "$BASH_COMPLETION" ] || { echo "FAIL: no bash completion for qm57ctl"; fail=1; }
[ -f "$ZSH_COMPLETION" ] || { echo "FAIL: no zsh completion for qm57ctl"; fail=1; }
got=$(bash -c '. "$1"; COMP_WORDS=(qm57ctl ba); COMP_CWORD=1; _qm57ctl; echo "${COMPREPLY[*]}"' _ "$BASH_COMPLETION")
[ "$got" = "backups" ] || { echo "FAIL: the installed bash completion gives '$got' for 'ba'"; fail=1; }
head -1 "$ZSH_COMPLETION" | grep -qx '#compdef qm57ctl' || { echo "FAIL: the zsh completion has no #compdef line"; fail=1; }
if command -v zsh >/dev/null; then
    zsh -n "$ZSH_COMPLETION" || { echo "FAIL: the zsh completion does not parse"; fail=1; }
fi

# The installed program in an empty directory, with no build tree beside it.
mkdir -p "$WORK/empty"
HOME=$WORK e2e_start "cd '$WORK/empty' && HOME='$WORK' '$PREFIX/bin/qm57'"
e2e_wait_for "Press Any Key to Continue" 10 || e2e_fail "no start-up notice"
e2e_screen | grep -q "Problem opening file" && e2e_fail "the factory default file was not found"
e2e_keys Enter
e2e_wait_for "F1 for Help" 10 || e2e_fail "no main screen"
e2e_screen | grep -qi "defaultv.zr5" || e2e_fail "the header does not name the factory file"
e2e_keys F1
e2e_wait_for "CHN - CHANNEL NUMBER" || e2e_fail "no help on the channel list"

[ $fail -eq 0 ] && [ $E2E_FAILED -eq 0 ] && echo "PASS" && exit 0
exit 1
