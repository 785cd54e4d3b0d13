#!/usr/bin/env bash
# Sets up, builds and runs the main job: a demo host database, shown as a tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=${PYRAVEX_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYRAVEX_BENCHMARKS=OFF
cmake --build "$build" -j "${PYRAVEX_JOBS:-2}" --target velantis-host

demo=${PYRAVEX_DEMO_DIR:-$PWD/demo}
mkdir -p "$demo"
db="$demo/site.db"
rm -f "$db" "$db-wal" "$db-shm"
"$build/bin/velantis-host" init --db "$db" --name "Рубеж: демонстрация"
"$build/bin/velantis-host" tree --db "$db"
