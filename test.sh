#!/usr/bin/env bash
# Builds and runs every test: the normal build with unit, screen and
# end-to-end tests, an ASan+UBSan build of the unit and screen tests, a
# ThreadSanitizer build of the core tests labelled tsan (two personalities
# in two threads), and every fuzz target for a fixed time
# (QM57_FUZZ_SECONDS, default 60 each). The last line sums them all up.
set -uo pipefail
cd "$(dirname "$0")"
. ./deps.sh
qm57_install_deps || exit 1
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0

# Runs ctest in a build tree, shows its output and adds up its counts.
run_ctest() {
    local dir=$1
    shift
    (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@") 2>&1 | tee "$logs/ctest.log"
    local rc=${PIPESTATUS[0]}
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/ctest.log" | tail -n 1)
    if [ -n "$line" ]; then
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    fi
    [ "$rc" -eq 0 ] || [ -n "$line" ] || failed=$((failed + 1))
}

build_tree() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

# The end-to-end tests spend their time waiting on the radio's protocol
# and on the terminal, not on a core, so they run several at once even
# on a small machine; each has its own directory, tmux server and ports.
e2e_jobs=$((jobs > 6 ? jobs : 6))
if build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
    run_ctest build -LE e2e
    run_ctest build -L e2e -j"$e2e_jobs"
else
    echo "test.sh: the build failed" >&2
    failed=$((failed + 1))
fi

if build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DQM57_SANITIZE=ON; then
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-asan -L 'unit|screen'
else
    echo "test.sh: the sanitizer build failed" >&2
    failed=$((failed + 1))
fi

# Only the tsan-labelled test programs are built in this tree.
if cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM57_SANITIZE=thread >/dev/null &&
    cmake --build build-tsan -j"$jobs" --target tsan_tests; then
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest build-tsan -L tsan
else
    echo "test.sh: the thread sanitizer build failed" >&2
    failed=$((failed + 1))
fi

if [ -x tests/fuzz/run.sh ]; then
    if tests/fuzz/run.sh "${QM57_FUZZ_SECONDS:-60}" >"$logs/fuzz.log" 2>&1; then
        grep -E '^== fuzz_|stat::number_of_executed_units' "$logs/fuzz.log"
        passed=$((passed + $(grep -c '^== fuzz_' "$logs/fuzz.log")))
    else
        tail -n 80 "$logs/fuzz.log"
        echo "test.sh: a fuzz target found a fault (see above)" >&2
        failed=$((failed + 1))
    fi
fi

echo "qm57: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
