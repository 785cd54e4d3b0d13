#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-format.sh

build=${PYRAVEX_TEST_BUILD:-build-test}
jobs=${PYRAVEX_JOBS:-2}
fuzz=OFF
command -v clang++ >/dev/null && fuzz=ON
# Repeated runs (and CI on a developer's machine) compile only what changed when ccache is there.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRAVEX_WERROR=ON \
  -DPYRAVEX_SANITIZE=ON -DPYRAVEX_FUZZ="$fuzz"
cmake --build "$build" -j "$jobs"

# The driver link's concurrency test (notifications while the host rebuilds the registry) once
# more under ThreadSanitizer, which cannot share a build with AddressSanitizer: a build of just
# that program, run before the suite so that the suite's summary stays the last word.
# PYRAVEX_SKIP_TSAN=1 leaves it out.
if [[ "${PYRAVEX_SKIP_TSAN:-0}" != 1 ]]; then
  tsan=${PYRAVEX_TSAN_BUILD:-build-tsan}
  cmake -S . -B "$tsan" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRAVEX_WERROR=ON \
    -DPYRAVEX_TSAN=ON -DPYRAVEX_BENCHMARKS=OFF
  cmake --build "$tsan" -j "$jobs" --target driver_link_concurrency_tests
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    timeout 600 "$tsan/bin/driver_link_concurrency_tests"
fi

export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the leak checker of Debian's GCC 12 sometimes takes a plug-in's
# dynamic thread-local block for one of an older glibc layout and crashes scanning it at exit
# ("Tracer caught signal 11"), depending only on where the heap happened to put it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
