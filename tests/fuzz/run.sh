#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/NAME.cpp becomes fuzz_NAME) with
# clang, libFuzzer, ASan and UBSan, and runs each for the seconds given
# (default 60). Seeds: tests/fuzz/seeds/NAME/ when present; the data-file
# target also starts from the factory default files. Findings and the
# growing corpus stay in build-fuzz/.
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

status=0
for name in "${names[@]}"; do
    corpus=$build/corpus/$name
    mkdir -p "$corpus" "$build/findings/$name"
    seeds=()
    [ -d "$root/tests/fuzz/seeds/$name" ] && seeds+=("$root/tests/fuzz/seeds/$name")
    [ "$name" = datafile_fuzz ] || [ "$name" = report_fuzz ] && seeds+=("$build/data")
    echo "== fuzz_$name for ${secs}s"
    (cd "$build/findings/$name" &&
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/tests/fuzz_$name" -max_total_time="$secs" -max_len=8192 -print_final_stats=1 \
            "$corpus" "${seeds[@]}") || status=1
done
exit $status
