#!/usr/bin/env bash
# Screenshots of VelkorPC under Xvfb: the start-up picture, the main window
# with a program open, and the compile dialog (opened with F8).
# Usage: scripts/screenshots.sh [OUTPUT_DIR]   (default build/screenshots)
# The program is taken from $VELKOR_BUILD/ui/VelkorPC (default build/), and
# built there first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs inside the virtual display: scripts/screenshots.sh --inside PROGRAM OUT
inner() {
  local program="$1" out="$2"
  "$program" examples/blink.qzc &
  local pid=$!
  sleep 0.8
  import -window root "$out/splash.png"
  sleep 2.5   # the picture goes after 2000 ms
  import -window root "$out/main.png"
  local window
  window="$(xdotool search --sync --name 'blink.qzc - VelkorPC' | head -1)"
  xdotool windowfocus "$window"
  xdotool key F8
  sleep 1      # the dialog comes up; no window manager names it for xdotool
  import -window root "$out/compile-dialog.png"
  xdotool key Escape
  sleep 0.3
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
if [ "${1:-}" = "--inside" ]; then
  inner "$2" "$3"
  exit 0
fi

out="$(realpath -m "${1:-build/screenshots}")"
build="${VELKOR_BUILD:-build}"
program="$build/ui/VelkorPC"
if [ ! -x "$program" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target VelkorPC
fi
mkdir -p "$out"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$program" "$out"
ls "$out"
