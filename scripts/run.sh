#!/usr/bin/env bash
# Builds the three programs and starts VelkorPC with a simulated controller
# (velkor-sim on a pseudo-terminal) on COM1, for this run only: the
# configuration file is not touched. Closing VelkorPC ends the simulator.
#   scripts/run.sh [FILE.qzc]              with the simulated controller
#   scripts/run.sh --hardware [FILE.qzc]   VelkorPC alone, for a real controller
# The simulator keeps what it receives in $VELKOR_SIM_STORE, by default
# ~/.local/share/VelkorPC/simulator (or under $XDG_DATA_HOME).
set -euo pipefail
cd "$(dirname "$0")/.."

hardware=false
if [ "${1:-}" = "--hardware" ]; then
  hardware=true
  shift
fi

bash scripts/install-deps.sh
# Configured once; after that the build itself configures again when a
# CMakeLists.txt or a source folder changed, and a start with nothing to
# rebuild goes straight to the program.
if [ ! -f build/CMakeCache.txt ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build build -j "$(nproc)" --target VelkorPC velkor velkor-sim >/dev/null

if $hardware; then
  exec build/ui/VelkorPC "$@"
fi

store="${VELKOR_SIM_STORE:-${XDG_DATA_HOME:-$HOME/.local/share}/VelkorPC/simulator}"
mkdir -p "$store"
work="$(mktemp -d)"
link="$work/COM1"
sim_pid=""
finish() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

build/sim/velkor-sim --link "$link" --store "$store" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do
  [ -e "$link" ] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -e "$link" ]; then
  echo "run.sh: the simulated controller did not start:" >&2
  cat "$work/sim.err" >&2
  exit 1
fi

echo "COM1 is a simulated controller (velkor-sim); what it receives is kept in $store"
build/ui/VelkorPC --port "COM1=$link" "$@"
