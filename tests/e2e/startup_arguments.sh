#!/usr/bin/env bash
# What the command line sets, as the main screen's header shows it: the
# data file, the COM and LPT ports, and the privilege from the password.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
PASSWD="$(cd "$BUILD_DIR" && pwd)/qm57-passwd"
printf 'ABCDE\nabcde\n' | "$PASSWD" "$WORK/qm57.ini" >/dev/null || e2e_fail "qm57-passwd failed"
mkdir -p "$WORK/sub"

# arguments | keys typed at the password prompt (or -) | file named in the
# "Problem opening file" notice (".ZR5" added to a file name without a dot,
# whatever dots its directories have) | COM port | printer | privilege
cases=(
    "-C3 radio|-|radio.ZR5|COM3|LPT1|Dealer"
    "/c3 -l2 radio.|-|radio.|COM3|LPT2|Dealer"
    "-c2 -c03 $WORK/sub/radio|-|$WORK/sub/radio.ZR5|COM3|LPT1|Dealer"
    "'-c +4x' -L1 ../up|-|../up.ZR5|COM4|LPT1|Dealer"
    "-m x|abcde|x.ZR5|COM1|LPT1|Manufacturer"
    "-m x|abcd|x.ZR5|COM1|LPT1|Dealer"
    "-m x|abcdef|x.ZR5|COM1|LPT1|Dealer"
    "-m x|ab\bcde|x.ZR5|COM1|LPT1|Dealer"
)

for case in "${cases[@]}"; do
    IFS='|' read -r args typed file com printer privilege <<<"$case"
    e2e_start "'$QM57' $args"
    if [ "$typed" != - ]; then
        e2e_wait_for "Enter password" || { e2e_fail "[$args] no password prompt"; continue; }
        e2e_keys -l "$(printf "$typed")"
        e2e_keys Enter
    fi
    e2e_wait_for "Press Any Key to Continue" || { e2e_fail "[$args] no start-up notice"; continue; }
    e2e_keys Space
    e2e_wait_for "Problem opening file" || { e2e_fail "[$args] no notice for the missing file"; continue; }
    e2e_screen | grep -qF -- "$file" || e2e_fail "[$args] the notice should name '$file'"
    e2e_keys Space
    e2e_wait_for "COM Port" || { e2e_fail "[$args] no main screen"; continue; }
    header=$(e2e_screen | sed -n 4,7p)
    [[ "$header" == *"COM Port   $com"* ]] || e2e_fail "[$args] COM port should be $com"
    [[ "$header" == *"Printer    $printer"* ]] || e2e_fail "[$args] printer should be $printer"
    [[ "$header" == *"Privilege  $privilege"* ]] || e2e_fail "[$args] privilege should be $privilege"
done

e2e_done
