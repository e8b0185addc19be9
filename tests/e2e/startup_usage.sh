#!/usr/bin/env bash
# The command line's usage screen: text, place, colours, exit status.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"

BAD_COM="                 ***   Bad COM port   ***"
BAD_OPTION="                  ***   Bad Option   ***"
TWO_FILES="       ***  More than one data file specified  ***"
USAGE="QM57 [<datafl>] [-h/?] [-m] [-c<n>] [-l<n>]"
# The usage text inside the frame, one row a line; the tabs before "Press
# any key" stop at column 16 of the box.
USAGE_ROWS=(
    "$USAGE"
    ""
    "     <datafl> : Specifies data file to load"
    "     -? or -h: Gets this message"
    "     -m : Specify manufacturer privilege"
    "     -c : Specify COM port to use"
    "     -l : Specify LPT port to use"
    ""
    "              Press any key"
)

# The text between the side frames of the notice at row 3, column 3, from
# the second inner column, one line per row, blanks at the end removed.
notice_rows() {
    e2e_screen | python3 -c '
import sys
rows = sys.stdin.read().split("\n")[4:]
for r in rows:
    if not r.startswith("   \u2502 "):
        break
    print(r[5:r.rindex("\u2502")].rstrip())'
}

# arguments | first line of the notice
cases=(
    "-h|$USAGE"
    "/?|$USAGE"
    "-Hx|$USAGE"
    "-x|$BAD_OPTION"
    "-c2 -x|$BAD_OPTION"
    "-c5|$BAD_COM"
    "-c0|$BAD_COM"
    "-c|$BAD_COM"
    "-l3|$BAD_COM"
    "-c-1|$BAD_COM"
    "-c99999999999|$BAD_COM"
    "one.zr5 two|$TWO_FILES"
)

for case in "${cases[@]}"; do
    args="${case%%|*}"
    first="${case#*|}"
    rm -f "$WORK/exit"
    e2e_start "'$QM57' $args; echo \$? > exit"
    if ! e2e_wait_for "Press any key"; then
        e2e_fail "[$args] no usage screen"
        continue
    fi
    # The notice's top-left corner is at row 3, column 3 (0-based).
    line4=$(e2e_line 4)
    [ "${line4:0:4}" = "   ┌" ] || e2e_fail "[$args] frame corner not at row 3, column 3: '$line4'"
    line5=$(e2e_line 5)
    [ "${line5:0:6}" = "   │ ${first:0:1}" ] && [[ "$line5" == *"$first"* ]] ||
        e2e_fail "[$args] first line should be '$first': '$line5'"
    if [ "$first" != "$USAGE" ]; then
        [[ "$(e2e_line 7)" == *"$USAGE"* ]] || e2e_fail "[$args] usage text should follow a blank line"
        want=("$first" "" "${USAGE_ROWS[@]}")
    else
        want=("${USAGE_ROWS[@]}")
    fi
    got=$(notice_rows)
    [ "$got" = "$(printf '%s\n' "${want[@]}")" ] ||
        e2e_fail "[$args] notice text differs: $(diff <(printf '%s\n' "${want[@]}") <(echo "$got"))"
    e2e_screen | grep -qF "Press any key" || e2e_fail "[$args] no 'Press any key'"
    # Warning colours of a first run (monochrome defaults): black on white.
    colours=$(e2e_screen_colours | sed -n 5p)
    [[ "$colours" == *$'\e[30m'*$'\e[47m'* || "$colours" == *$'\e[30;47m'* ]] ||
        e2e_fail "[$args] notice not black on white: $(printf %q "$colours")"
    [ -e "$WORK/exit" ] && e2e_fail "[$args] ended before a key was pressed"
    e2e_keys Space
    if e2e_wait_file "$WORK/exit"; then
        [ "$(cat "$WORK/exit")" = 1 ] || e2e_fail "[$args] exit status $(cat "$WORK/exit"), not 1"
    else
        e2e_fail "[$args] did not end after a key"
    fi
    e2e_wait_pane '#{alternate_on}' 0 || e2e_fail "[$args] terminal left in the full-screen display"
done

e2e_done
