#!/usr/bin/env bash
# Sets up, builds a Release tree and runs every benchmark program of the project, then sums up
# each figure the programs are judged by against its goal. See --help.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: scripts/bench.sh [--filter REGEX] [--repetitions N]

Installs what is missing (scripts/setup.sh), builds the benchmark programs in a Release tree
(build-release: no sanitizers, no fuzz targets, ccache when present, PYRAVEX_JOBS jobs, default
2), runs each program and keeps its whole output in build-release/bench/<program>.txt. It ends
with one line per goal, gathered from the programs' goal lines:

  throughput, notification server / bare Beast server   0.91   goal >= 0.8   met

The figures are ratios against a baseline measured in the same run (a bare server, a bare
parse, the straightforward algorithm), or the memory per device; absolute times on a shared
machine are noisy. Lines marked "no goal" are shown for comparison only. Run it on a quiet
machine: other work disturbs the figures.

Options:
  --filter REGEX     run only the programs whose name matches REGEX (grep -E), for example
                     --filter 'link|reader'
  --repetitions N    run every benchmark N times, interleaved in random order; the
                     figures are then the medians (--benchmark_repetitions,
                     --benchmark_enable_random_interleaving)
  -h, --help         this text

The programs: the names of the executables in bench/*/CMakeLists.txt.
Exit status: 0 when everything was built and ran, whether or not every goal is met; non-zero
when the build or a program failed.
EOF
}

filter=
repetitions=
while (($#)); do
  case $1 in
    -h | --help)
      usage
      exit 0
      ;;
    --filter)
      (($# >= 2)) || { echo "--filter needs a regular expression" >&2; exit 2; }
      filter=$2
      shift 2
      ;;
    --filter=*)
      filter=${1#*=}
      shift
      ;;
    --repetitions)
      (($# >= 2)) || { echo "--repetitions needs a number" >&2; exit 2; }
      repetitions=$2
      shift 2
      ;;
    --repetitions=*)
      repetitions=${1#*=}
      shift
      ;;
    *)
      echo "unknown argument: $1 (scripts/bench.sh --help)" >&2
      exit 2
      ;;
  esac
done
if [[ -n $repetitions && ! $repetitions =~ ^[1-9][0-9]*$ ]]; then
  echo "--repetitions takes a positive whole number, not '$repetitions'" >&2
  exit 2
fi

# Every benchmark program of the project, by the names its CMakeLists give the executables.
mapfile -t programs < <(sed -n 's/^add_executable(\([A-Za-z0-9_]*\).*/\1/p' bench/*/CMakeLists.txt |
  sort | grep -E -- "${filter:-.}" || true)
if ((${#programs[@]} == 0)); then
  echo "no benchmark program matches '$filter'" >&2
  exit 2
fi

scripts/setup.sh

build="build-release"
jobs=${PYRAVEX_JOBS:-2}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Warnings stay warnings here: the test command's build judges them, and at -O3 GCC 12 warns of
# overlaps in inlined string code that cannot happen.
cmake -S . -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DPYRAVEX_SANITIZE=OFF \
  -DPYRAVEX_TSAN=OFF -DPYRAVEX_FUZZ=OFF -DPYRAVEX_WERROR=OFF -DBUILD_TESTING=ON \
  -DPYRAVEX_BENCHMARKS=ON
cmake --build "$build" -j "$jobs" --target "${programs[@]}"

# The configurator's programs draw widgets.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
arguments=()
# Repetitions run interleaved in random order, so that a baseline and what is measured against it
# share the busy and the quiet spells of the machine rather than each having their own.
[[ -n $repetitions ]] && arguments+=("--benchmark_repetitions=$repetitions"
  --benchmark_enable_random_interleaving=true)
mkdir -p "$build/bench"
failed=()
for program in "${programs[@]}"; do
  echo
  echo "=== $program"
  # Without colour codes, which a program's own reporter may write even into a pipe.
  if ! "$build/bin/$program" "${arguments[@]}" 2>&1 | sed -u 's/\x1b\[[0-9;]*m//g' |
    tee "$build/bench/$program.txt"; then
    failed+=("$program")
  fi
done

echo
echo "=== Goals (outputs in $build/bench/)"
outputs=()
for program in "${programs[@]}"; do
  outputs+=("$build/bench/$program.txt")
done
awk -f scripts/bench-goals.awk "${outputs[@]}"

if ((${#failed[@]} > 0)); then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
