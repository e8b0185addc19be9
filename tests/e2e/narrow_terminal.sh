#!/usr/bin/env bash
# A terminal whose character set is not UTF-8 (LANG=C, no locale at all, a
# client that is not UTF-8): frames and the scroll bar in the terminal's
# line-drawing set, never UTF-8 bytes it cannot show.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
SO=$'\x0e'
SI=$'\x0f'
INNER="qm57-e2e-$$-inner"
trap 'tmux -L "$INNER" kill-server >/dev/null 2>&1; e2e_cleanup' EXIT

# The start-up notice's frame as capture-pane shows a pane in the
# line-drawing set: the VT100 letters, shifted out (SO) and back in (SI).
expect_notice_frame() {
    local what="$1" top bottom
    top=$(e2e_screen_colours | sed -n 7p)
    bottom=$(e2e_screen_colours | sed -n 15p)
    [[ "$top" == *"${SO}lqqqq"*"qqk${SI}"* && "$bottom" == *"${SO}mqqqq"*"qqj${SI}"* ]] ||
        e2e_fail "[$what] frame not in the line-drawing set: $(cat -v <<<"$top") / $(cat -v <<<"$bottom")"
    [ "$(e2e_line 8)" = "                    x Under some circumstance, QM57 may  x" ] ||
        e2e_fail "[$what] first notice line: '$(e2e_line 8)'"
}

# Nothing but ASCII reached the pane.
expect_ascii_only() {
    e2e_screen | LC_ALL=C grep -q $'[\x80-\xff]' && e2e_fail "[$1] bytes above 0x7F in the pane"
    return 0
}

for locale in "LANG=C LC_ALL=C" "-u LANG -u LC_ALL -u LC_CTYPE"; do
    e2e_start "env $locale '$QM57'"
    if e2e_wait_for "Press Any Key"; then
        expect_notice_frame "$locale"
        expect_ascii_only "$locale"
        e2e_keys Space
        if e2e_wait_for "F10 for Menus"; then
            # the channel list's scroll bar: up arrow, slider, track, down arrow
            bar=""
            for row in $(seq 12 23); do bar+=$(e2e_cells "$row" 79 1); done
            [ "$bar" = "-0aaaaaaaaa." ] || e2e_fail "[$locale] scroll bar: '$bar'"
            [[ "$(e2e_screen_colours | sed -n 13p)" == *"${SO}-" ]] ||
                e2e_fail "[$locale] scroll arrow not in the line-drawing set"
            expect_ascii_only "$locale main screen"
        else
            e2e_fail "[$locale] no main screen"
        fi
    else
        e2e_fail "[$locale] no start-up notice"
    fi
done

# --- a UTF-8 locale of decimal commas: UTF-8 frames, numbers with points ---
if mkdir -p "$WORK/locales" && localedef -i de_DE -f UTF-8 "$WORK/locales/de_DE.UTF-8" >/dev/null 2>&1; then
    e2e_start "env LOCPATH='$WORK/locales' LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 '$QM57'"
    if e2e_wait_for "Press Any Key"; then
        [[ "$(e2e_line 7)" == "                    ╔═"*"╗" ]] || e2e_fail "[de_DE] frame: '$(e2e_line 7)'"
        e2e_keys Space
        e2e_expect "F10 for Menus" && e2e_expect_cells 13 17 "150.00000"
        e2e_screen | grep -q "150,0" && e2e_fail "[de_DE] a frequency with a decimal comma"
    else
        e2e_fail "[de_DE] no start-up notice"
    fi
else
    echo "skipped: no de_DE locale could be made (localedef)"
fi

# --- a client that is not UTF-8 attached to the program's pane ---
# The inner server runs qm57; a client with LC_ALL=C (and no TMUX, which
# would make it assume UTF-8) is attached in the outer window, which then
# holds what that client's terminal shows.
tmux -L "$INNER" -f /dev/null new-session -d -x 80 -y 25 -e TERM=tmux-256color \
    "cd '$WORK' && env LANG=C LC_ALL=C '$QM57'; sleep 600"
tmux -L "$INNER" set-option -g status off >/dev/null
e2e_start "env -u TMUX LANG=C LC_ALL=C tmux -L '$INNER' attach"
if e2e_wait_for "Press Any Key"; then
    expect_notice_frame "client"
    expect_ascii_only "client"
else
    e2e_fail "[client] no start-up notice"
fi

e2e_done
