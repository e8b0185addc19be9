#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/NAME.cpp becomes fuzz_NAME) with
# clang, libFuzzer, ASan and UBSan, and runs each for the seconds given
# (default 60). Seeds: tests/fuzz/seeds/NAME/ when present; the data-file
# target also starts from the factory default files. Findings and the
# growing corpus stay in build-fuzz/; each target's output in
# build-fuzz/logs/.
set -euo pipefail
secs=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM57_FUZZ=ON -DQM57_WERROR=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

names=()
for src in "$root"/tests/fuzz/*.cpp; do names+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j"$jobs" --target default_files "${names[@]/#/fuzz_}"

# The targets run side by side, one a core; each one's output is kept
# apart and shown in the targets' order once all have ended.
logs=$build/logs
mkdir -p "$logs"
run_target() {
    local name=$1 corpus=$build/corpus/$1 seeds=()
    mkdir -p "$corpus" "$build/findings/$name"
    [ -d "$root/tests/fuzz/seeds/$name" ] && seeds+=("$root/tests/fuzz/seeds/$name")
    if [ "$name" = datafile_fuzz ] || [ "$name" = report_fuzz ]; then seeds+=("$build/data"); fi
    echo "== fuzz_$name for ${secs}s"
    cd "$build/findings/$name" &&
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/tests/fuzz_$name" -max_total_time="$secs" -max_len=8192 -print_final_stats=1 \
            "$corpus" "${seeds[@]}"
}

for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    rm -f "$logs/$name.rc"
    (
        rc=0
        run_target "$name" || rc=$?
        echo "$rc" >"$logs/$name.rc"
    ) >"$logs/$name.log" 2>&1 &
done
wait
status=0
for name in "${names[@]}"; do
    cat "$logs/$name.log"
    [ "$(cat "$logs/$name.rc" 2>/dev/null)" = 0 ] || status=1
done
exit $status
