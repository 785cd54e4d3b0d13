#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=${PYRAVEX_TEST_BUILD:-build-test}
jobs=${PYRAVEX_JOBS:-2}
fuzz=OFF
command -v clang++ >/dev/null && fuzz=ON

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRAVEX_SANITIZE=ON -DPYRAVEX_FUZZ="$fuzz"
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
