#!/usr/bin/env bash
# Sets up, builds and runs the main job: the driver plug-in libpyravex.so, found and loaded by
# velantis-host through its registration, against firesec-sim on loopback, on a site imported by
# the configurator plug-in libpyratune.so. Shows the host's live view (state changes and events as
# they happen) until Ctrl-C or the end of --for, then stops the host and the simulator cleanly.
# Everything it writes goes to the demo folder.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: scripts/run.sh [--for SECONDS] [--fsc FILE] [--portserver PORT] [--portclient PORT]
                      [--no-sim] [--rate STEPS_PER_SECOND]

  --for SECONDS      stop after this many seconds (default: run until Ctrl-C)
  --fsc FILE         the FireSec site to import and simulate (default: samples/site-small.fsc)
  --portserver PORT  the driver's notification server port (default: a free port)
  --portclient PORT  the port on which the FireSec client takes commands (default: a free port)
  --no-sim           start no firesec-sim: a FireSec peer of your own listens on 127.0.0.1 at
                     --portclient and pushes to --portserver
  --rate N           firesec-sim's random activity, steps per second (default: 1)

Environment: PYRAVEX_BUILD (build folder, default build), PYRAVEX_DEMO_DIR (demo folder,
default demo), PYRAVEX_JOBS (parallel build jobs, default 2).
EOF
}

seconds=""
site=samples/site-small.fsc
portserver=""
portclient=""
simulate=1
rate=1
while [ $# -gt 0 ]; do
  case "$1" in
    --for) seconds="$2"; shift 2 ;;
    --fsc) site="$2"; shift 2 ;;
    --portserver) portserver="$2"; shift 2 ;;
    --portclient) portclient="$2"; shift 2 ;;
    --no-sim) simulate=0; shift ;;
    --rate) rate="$2"; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

# The TCP ports somebody listens on, from the kernel's tables (no extra tools needed).
listening_ports() {
  local file address state
  for file in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$file" ] || continue
    while read -r _ address _ state _; do
      [ "$state" = "0A" ] && echo $((16#${address##*:}))
    done < <(tail -n +2 "$file")
    true
  done
}

# A port nobody listens on, other than the ones given.
free_port() {
  local taken port
  taken=" $(listening_ports | tr '\n' ' ') $* "
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 40000))
    if [[ "$taken" != *" $port "* ]]; then
      echo "$port"
      return
    fi
  done
  echo "run.sh: no free port found" >&2
  exit 1
}

scripts/setup.sh

build=${PYRAVEX_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" -j "${PYRAVEX_JOBS:-2}" --target velantis-host pyravex pyratune firesec-sim

demo=${PYRAVEX_DEMO_DIR:-$PWD/demo}
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
host="$build/bin/velantis-host"
simulator="$build/bin/firesec-sim"
db="$demo/site.db"
# The driver and the configurator (which the driver's command 0 opens) are registered in the demo's
# own registration store, not the user's.
export VELANTIS_REGISTRY="$demo/registry.ini"
export VELANTIS_LOG_DIR="$demo"

"$host" register "$build/bin/libpyravex.so"
"$host" register "$build/bin/libpyratune.so"
rm -f "$db" "$db-wal" "$db-shm" "$db.sock"
"$host" init --db "$db" --name "Рубеж: демонстрация"
[ -n "$portserver" ] || portserver=$(free_port)
[ -n "$portclient" ] || portclient=$(free_port "$portserver")
"$host" import --db "$db" "$site"
# The import gives the driver's settings node (member 0 of the driver node's member list 3) the
# default ports; the demo's are free ones.
settings=$("$host" tree --db "$db" --json | python3 -c '
import json, sys
nodes = json.load(sys.stdin)["nodes"]
driver = next(node for node in nodes if node["parent"] == 0)
print(driver["members"]["3"][0])')
"$host" set-param --db "$db" --node "$settings" --type int portserver "$portserver"
"$host" set-param --db "$db" --node "$settings" --type int portclient "$portclient"

simulator_pid=""
host_pid=""
stop_simulator() {
  if [ -n "$simulator_pid" ] && kill -0 "$simulator_pid" 2>/dev/null; then
    kill -TERM "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
  fi
}
trap 'stop_simulator' EXIT

if [ "$simulate" = 1 ]; then
  # Its own session: Ctrl-C reaches the host, which stops first; the simulator is stopped after.
  setsid "$simulator" --fsc "$site" --listen "127.0.0.1:$portclient" \
    --push-to "127.0.0.1:$portserver" --rate "$rate" --record "$demo/commands.log" \
    >"$demo/firesec-sim.log" 2>&1 &
  simulator_pid=$!
  echo "firesec-sim: commands on 127.0.0.1:$portclient, pushing to port $portserver" \
    "(log $demo/firesec-sim.log, commands received $demo/commands.log)"
else
  echo "no simulator: your FireSec peer takes commands on 127.0.0.1:$portclient and pushes to" \
    "port $portserver"
fi

"$host" run --db "$db" ${seconds:+--for "$seconds"} &
host_pid=$!
# Ctrl-C reaches the host too; SIGTERM to this script is passed on. Either way the host stops
# cleanly, and the script waits for it.
trap 'kill -INT "$host_pid" 2>/dev/null || true' INT TERM
status=0
while :; do
  if wait "$host_pid"; then status=0; else status=$?; fi
  kill -0 "$host_pid" 2>/dev/null || break
done
trap - INT TERM
stop_simulator

cat <<EOF

The demo database is $db. Look at it with:
  $host events --db $db --json
  $host tree --db $db --json
Run the host again on it (with a FireSec peer on 127.0.0.1:$portclient pushing to port $portserver):
  VELANTIS_REGISTRY=$VELANTIS_REGISTRY $host run --db $db
EOF
exit "$status"
