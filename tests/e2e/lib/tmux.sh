# Helpers for end-to-end tests that drive the real program in tmux.
# Source it from a test script:  . "$SOURCE_DIR/tests/e2e/lib/tmux.sh"
# Every test gets its own tmux server, work directory and 80x25 window.
#
#   e2e_setup BUILD_DIR            server, $WORK directory, $QM57 program
#   e2e_start 'command line'       runs the command in a fresh window (cd $WORK)
#   e2e_wait_for TEXT [SECONDS]    waits until TEXT shows in the window
#   e2e_screen / e2e_screen_colours  the window's text / with SGR colours
#   e2e_keys KEYS...               tmux send-keys
#   e2e_wait_pane FORMAT VALUE     waits until a tmux pane format reads VALUE
#   e2e_fail MESSAGE               prints the window and fails
#   e2e_expect TEXT [SECONDS]      e2e_wait_for, failing the test on a time-out
#   e2e_expect_cells ROW COL TEXT  fails unless the cells from ROW, COL read TEXT

if ! command -v tmux >/dev/null 2>&1; then
    echo "skipped: tmux is not installed"
    exit 0
fi

E2E_SOCKET="qm57-e2e-$$-0"
E2E_RUN=0
E2E_FAILED=0

e2e_tmux() { tmux -L "$E2E_SOCKET" "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

e2e_setup() {
    QM57="$(cd "$1" && pwd)/qm57"
    [ -x "$QM57" ] || { echo "FAIL: $QM57 was not built"; exit 1; }
    WORK=$(mktemp -d /tmp/qm57-e2e.XXXXXX)
    trap e2e_cleanup EXIT
}

e2e_start() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    E2E_RUN=$((E2E_RUN + 1))
    E2E_SOCKET="qm57-e2e-$$-$E2E_RUN"
    e2e_tmux -f /dev/null new-session -d -x 80 -y 25 -e TERM="${E2E_TERM:-tmux-256color}" \
        -e LANG=C.UTF-8 "cd '$WORK' && $1; sleep 600"
    e2e_tmux set-option -g status off >/dev/null
}

e2e_screen() { e2e_tmux capture-pane -p -t 0; }
e2e_screen_colours() { e2e_tmux capture-pane -p -e -t 0; }
e2e_keys() { e2e_tmux send-keys -t 0 "$@"; }
e2e_pane() { e2e_tmux display-message -p -t 0 "$1"; }

e2e_fail() {
    echo "FAIL: $*"
    echo "----- window -----"
    e2e_screen || true
    echo "------------------"
    E2E_FAILED=1
}

e2e_wait_for() {
    local text="$1" limit="${2:-5}" i
    for ((i = 0; i < limit * 20; i++)); do
        e2e_screen 2>/dev/null | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    return 1
}

e2e_wait_file() {
    local file="$1" limit="${2:-5}" i
    for ((i = 0; i < limit * 20; i++)); do
        [ -s "$file" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits until a tmux format of the pane (e.g. '#{cursor_x},#{cursor_y}')
# reads EXPECTED: the program's output may reach tmux in more than one piece.
e2e_wait_pane() {
    local format="$1" expected="$2" limit="${3:-3}" i
    for ((i = 0; i < limit * 20; i++)); do
        [ "$(e2e_pane "$format")" = "$expected" ] && return 0
        sleep 0.05
    done
    return 1
}

# Line N (1-based) of the window.
e2e_line() { e2e_screen | sed -n "$1p"; }

# LEN characters of row ROW from column COL (both 0-based), counted in
# characters, not bytes: frame pieces take several bytes in UTF-8.
e2e_cells() { e2e_line "$(($1 + 1))" | python3 -c "import sys; s=sys.stdin.read().rstrip('\\n'); print(s[$2:$2+$3])"; }

e2e_done() {
    if [ "$E2E_FAILED" -ne 0 ]; then exit 1; fi
    echo "PASS"
}

e2e_expect() {
    e2e_wait_for "$1" "${2:-5}" && return 0
    e2e_fail "timed out waiting for: $1"
    return 1
}

e2e_expect_cells() {
    local got
    got=$(e2e_cells "$1" "$2" "${#3}")
    [ "$got" = "$3" ] && return 0
    echo "FAIL: row $1 col $2: expected '$3', got '$got'"
    E2E_FAILED=1
    return 1
}
