#!/usr/bin/env bash
# The manufacturer password prompt on the plain console, with a hash made by
# qm57-passwd, and problems of qm57.ini reported on the console.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
PASSWD="$(cd "$BUILD_DIR" && pwd)/qm57-passwd"

printf 'com1 = /dev/ttyS0\nsound = loud\n' > "$WORK/qm57.ini"
printf 'sEcRt\nSECRT\n' | "$PASSWD" "$WORK/qm57.ini" || e2e_fail "qm57-passwd failed"
grep -q '^password = \$argon2' "$WORK/qm57.ini" || e2e_fail "no hash written: $(cat "$WORK/qm57.ini")"
grep -qi 'secrt' "$WORK/qm57.ini" && e2e_fail "the password itself is in qm57.ini"
grep -q '^com1 = /dev/ttyS0$' "$WORK/qm57.ini" || e2e_fail "qm57-passwd lost the other settings"
printf 'abcd\nabcd\n' | "$PASSWD" >/dev/null 2>&1 && e2e_fail "qm57-passwd took a 4-character password"
printf 'abcde\nabcdf\n' | "$PASSWD" >/dev/null 2>&1 && e2e_fail "qm57-passwd took two different passwords"

# -m asks on the console before the display opens; -x then shows the usage.
e2e_start "'$QM57' -m -x; echo \$? > exit"
if e2e_wait_for "Enter password"; then
    e2e_screen | grep -qF "qm57.ini:2: sound must be on or off" || e2e_fail "bad qm57.ini line not reported"
    [ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "display open during the password prompt"
    e2e_keys -l "secrt"
    e2e_wait_for "Enter password *****" || e2e_fail "no star per key"
    e2e_keys Enter
    e2e_wait_for "Bad Option" || e2e_fail "display did not follow the password"
    e2e_keys Enter
    e2e_wait_file "$WORK/exit" || e2e_fail "did not end"
else
    e2e_fail "no password prompt"
fi

# A hostile qm57.ini: binary junk, a 100 KB line, an unknown key. Each bad
# line is reported on the console, the good setting after them holds, and
# the program goes on to its display.
mkdir -p "$WORK/hostile"
python3 -c '
import sys
sys.stdout.buffer.write(b"\x00\x01\xfe\xff junk \x1b[2J\n" + b"com1 = " + b"x" * 100000 + b"\n"
                        + b"colour = red\nsound = off\n")' > "$WORK/hostile/qm57.ini"
chmod 644 "$WORK/hostile/qm57.ini"
rm -f "$WORK/exit"
e2e_start "cd hostile && '$QM57' -x; echo \$? > ../exit"
if e2e_wait_for "Bad Option"; then
    e2e_keys Enter
    e2e_wait_file "$WORK/exit" || e2e_fail "[hostile qm57.ini] did not end"
    console=$(e2e_screen)
    for line in "qm57.ini:1: " "qm57.ini:2: " "qm57.ini:3: unknown setting 'colour'"; do
        [[ "$console" == *"$line"* ]] || e2e_fail "[hostile qm57.ini] no report '$line'"
    done
    [ "$(grep -c 'qm57.ini:' <<<"$console")" = 3 ] || e2e_fail "[hostile qm57.ini] one line per bad line"
    [[ "$console" == *"qm57.ini:4"* ]] && e2e_fail "[hostile qm57.ini] the good line was reported"
else
    e2e_fail "[hostile qm57.ini] the program did not go on"
fi

e2e_done
