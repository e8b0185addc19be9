#!/usr/bin/env bash
# Terminal input on the main screen: mouse reports, Esc alone, Alt+letter,
# Ctrl-C, and a window that becomes too small and large again.
set -u
BUILD_DIR="$1"
SOURCE_DIR="$2"
. "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
e2e_setup "$BUILD_DIR"
[ -f "$BUILD_DIR/data/DEFAULTV.ZR5" ] && cp "$BUILD_DIR/data/DEFAULTV.ZR5" "$WORK/"

click() {   # column row, 1-based
    e2e_keys -l $'\e'"[<0;$1;$2M"
    e2e_keys -l $'\e'"[<0;$1;$2m"
}

E2E_TERM=xterm-256color e2e_start "'$QM57'; echo \$? > exit"
e2e_wait_for "Press Any Key to Continue" || e2e_fail "no start-up notice"
e2e_keys Space
e2e_wait_for "F10 for Menus" || { e2e_fail "no main screen"; e2e_done; }
e2e_screen | grep -qF "Problem opening" && { e2e_keys Space; sleep 0.3; }

# a click on "Files" in the menu bar opens its menu; Esc alone closes it
click 3 1
e2e_wait_for "Open File" 3 || e2e_fail "a click on Files did not open its menu"
e2e_keys Escape
for _ in $(seq 20); do e2e_screen | grep -qF "Open File" || break; sleep 0.05; done
e2e_screen | grep -qF "Open File" && e2e_fail "Esc alone did not close the menu"

# Alt+C (Esc and c at once) opens the Common menu
e2e_keys M-c
e2e_wait_for "Hardware" 3 || e2e_fail "Alt+C did not open the Common menu"
e2e_keys Escape
sleep 0.3

# a click in the channel list moves the cursor to that row
click 30 16
e2e_wait_pane '#{cursor_y}' 15 || e2e_fail "click on a channel row: cursor at row $(e2e_pane '#{cursor_y}')"

# Ctrl-C is the break key, never the end
e2e_keys C-c
sleep 0.3
[ -e "$WORK/exit" ] && e2e_fail "Ctrl-C ended the program"

# too small: a plain message; large again: the page comes back
e2e_tmux resize-window -t 0 -x 60 -y 20
e2e_wait_for "needs at least 80x25" 3 || e2e_fail "no message in a 60x20 window"
e2e_tmux resize-window -t 0 -x 100 -y 30
e2e_wait_for "F10 for Menus" 3 || e2e_fail "the page did not come back at 100x30"
[[ "$(e2e_line 1)" == " Files  Common"* ]] || e2e_fail "page not at the top left: '$(e2e_line 1)'"

e2e_done
