#!/usr/bin/env bash
# Builds and runs every test: the normal build with unit, screen and
# end-to-end tests, then an ASan+UBSan build of the unit and screen tests.
set -euo pipefail
cd "$(dirname "$0")"
. ./deps.sh
qm57_install_deps
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM57_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" -L 'unit|screen')

if [ -x tests/fuzz/run.sh ]; then
    tests/fuzz/run.sh "${QM57_FUZZ_SECONDS:-60}"
fi
