#!/usr/bin/env bash
# Builds VelkorPC and starts it; arguments go to the program (a .qzc file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target VelkorPC
exec build/ui/VelkorPC "$@"
