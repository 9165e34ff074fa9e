#!/usr/bin/env bash
# Screenshots of VelkorPC under Xvfb, without and with a window manager
# (openbox): the start-up picture, the main window with a program open, and
# every dialog (serial settings, the three downloads, progress, register
# settings, display characters, cut file, compile, info window, About, a file
# chooser, the save prompt).
# Usage: scripts/screenshots.sh [OUTPUT_DIR]   (default build/screenshots)
#        scripts/screenshots.sh --docs         the README's pictures in docs/
#   OUTPUT_DIR/*.png          bare Xvfb: splash, main, compile-dialog
#   OUTPUT_DIR/bare/*.png     every dialog, bare Xvfb
#   OUTPUT_DIR/wm/*.png       splash, main window and every dialog under openbox
# The programs are taken from $VELKOR_BUILD (default build/), and built there
# first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every wait below is for something to be on the screen (or gone from it),
# at most WAIT_SECONDS, never a guess at how long it takes.
WAIT_SECONDS=10

# wait_until COMMAND...: runs COMMAND until it succeeds; fails after WAIT_SECONDS.
wait_until() {
  local end=$((SECONDS + WAIT_SECONDS))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || { echo "screenshots.sh: gave up waiting for: $*" >&2; return 1; }
    sleep 0.05
  done
}

# Whether a window named exactly NAME is on the screen.
window_shown() { xdotool search --onlyvisible --name "^$1\$" | grep -q .; }
window_gone() { ! window_shown "$1"; }

# Whether program PID shows a window without a name: the start-up picture.
splash_shown() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] && return 0
  done
  return 1
}
splash_gone() { ! splash_shown "$1"; }

# Whether the window manager has taken over the display.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# The id of the window named exactly NAME, once it is on the screen.
window_id() {
  wait_until window_shown "$1"
  xdotool search --onlyvisible --name "^$1\$" | head -1
}

# The start-up picture and the main window, then the compile dialog (F8).
main_window() {
  local program="$1" out="$2"
  "$program" examples/blink.qzc &
  local pid=$!
  wait_until splash_shown "$pid"
  import -window root "$out/splash.png"
  local window
  window="$(window_id 'blink.qzc - VelkorPC')"
  wait_until splash_gone "$pid"   # the picture goes after 2000 ms
  import -window root "$out/main.png"
  xdotool windowfocus "$window"
  xdotool key F8
  wait_until window_shown 程序编译
  import -window root "$out/compile-dialog.png"
  xdotool key Escape
  wait_until window_gone 程序编译
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# Connects to velkor-sim through the Controller session menu (first item
# 串口设置, then 连接控制器) and opens 下载程序, the first enabled item after
# 串口设置 once connected.
connected() {
  local program="$1" out="$2" sim link="$out/.sim-link" log="$out/.sim-log"
  build_dir="$(dirname "$(dirname "$program")")"
  rm -f "$log"
  "$build_dir/sim/velkor-sim" --link "$link" --log "$log" >/dev/null &
  sim=$!
  wait_until test -e "$link"
  "$program" -Embedding --port "COM1=$link" examples/blink.qzc &
  local pid=$!
  local window
  window="$(window_id 'blink.qzc - VelkorPC')"
  xdotool windowfocus "$window"
  xdotool key alt+l Down Return
  # The controller's answer to the connect byte; the view's 500 ms link
  # timer turns it into the connected state at its next tick.
  wait_until grep -q ' out 01$' "$log"
  sleep 0.6
  xdotool key alt+l Down Return
  wait_until window_shown 下载程序
  import -window root "$out/download-program.png"
  xdotool key Escape
  wait_until window_gone 下载程序
  kill "$pid" "$sim"
  wait "$pid" "$sim" 2>/dev/null || true
  rm -f "$log"
}

# Runs inside the virtual display: scripts/screenshots.sh --inside PROGRAM SCREENS OUT
inner() {
  local program="$1" screens="$2" out="$3"
  mkdir -p "$out/bare" "$out/wm"
  main_window "$program" "$out"
  connected "$program" "$out"
  "$screens" "$out/bare" examples/blink.qzc
  openbox --sm-disable &
  local wm=$!
  wait_until wm_running
  main_window "$program" "$out/wm"
  "$screens" "$out/wm" examples/blink.qzc
  kill "$wm"
  wait "$wm" 2>/dev/null || true
}
if [ "${1:-}" = "--inside" ]; then
  inner "$2" "$3" "$4"
  exit 0
fi

# The README's pictures: the screenshots cut to their windows, and an LCD
# screen as the display shows it, all small.
if [ "${1:-}" = "--docs" ]; then
  shots="$(mktemp -d)"
  bash "$0" "$shots" >/dev/null
  for name in main compile-dialog download-program; do
    target="docs/$name.png"
    [ "$name" = main ] && target=docs/main-window.png
    convert "$shots/$name.png" -trim +repage -colors 64 -strip "$target"
  done
  build="${VELKOR_BUILD:-build}"
  convert -size 128x64 xc:white -fill black -pointsize 22 -gravity center -annotate 0 'VKR 200' "$shots/picture.png"
  convert "$shots/picture.png" -resize 128x64 -gravity center -background white -extent 128x64 \
          -rotate 90 -colorspace Gray -threshold 50% -type bilevel "BMP3:$shots/screen.bmp"
  "$build/cli/velkor" screen convert "$shots/screen.bmp" "$shots/screen.dat" --preview "$shots/screen.png" 2>/dev/null
  convert "$shots/screen.png" -scale 300% -strip docs/lcd-preview.png
  rm -rf "$shots"
  ls -l docs
  exit 0
fi

out="$(realpath -m "${1:-build/screenshots}")"
build="${VELKOR_BUILD:-build}"
program="$build/ui/VelkorPC"
screens="$build/tests/gui/velkor_dialog_screens"
if [ ! -x "$program" ] || [ ! -x "$screens" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target VelkorPC velkor_dialog_screens
fi
[ -x "$build/sim/velkor-sim" ] || cmake --build "$build" -j "$(nproc)" --target velkor-sim velkor
mkdir -p "$out"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1024x768x24 -br" bash "$0" --inside "$program" "$screens" "$out"
ls -R "$out"
