#!/usr/bin/env bash
# Builds the programs and starts VelkorPC with its built-in simulated
# controller on COM1, for this run only: the configuration file is not
# touched, and no pseudo-terminal or second process is needed.
#   scripts/run.sh [FILE.qzc]              with the simulated controller
#   scripts/run.sh --hardware [FILE.qzc]   VelkorPC alone, for a real controller
# The simulated controller keeps what it receives in $VELKOR_SIM_STORE, by
# default ~/.local/share/VelkorPC/simulator (or under $XDG_DATA_HOME).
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
echo "COM1 is the built-in simulated controller; what it receives is kept in $store"
exec build/ui/VelkorPC --port COM1=sim "$@"
