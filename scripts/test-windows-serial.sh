#!/usr/bin/env bash
# The Windows serial layer exercised for real: velkor.exe under Wine talks
# through Wine's COM mapping to a pseudo-terminal served by the Linux
# velkor-sim, and must do what the Linux velkor does against the same
# simulator: the same exit status, the same messages, the same bytes in the
# simulator's store.
#   scripts/test-windows-serial.sh LINUX_BUILD VELKOR_EXE
# LINUX_BUILD holds the Linux velkor and velkor-sim (cli/velkor,
# sim/velkor-sim). WINEPREFIX is used when set (its wineserver is restarted
# to take the COM mapping, and left running), else a private one is made.
# Exit 0 when every case held; each case's time is printed.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 LINUX_BUILD VELKOR_EXE" >&2
  exit 2
fi
linux_velkor=$(realpath "$1/cli/velkor")
sim=$(realpath "$1/sim/velkor-sim")
velkor_exe=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/..")

work=$(mktemp -d /tmp/velkor-wine-serial.XXXXXX)
link=$work/vkr200s
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- Wine, with COM1 and COM12 leading to the simulator's link -------------
# A bare dosdevices/com1 link is reset when Wine starts; the registry value
# is what it maps the port from, read when its server starts.
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
for port in COM1 COM12; do
  wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /t REG_SZ /d "$link" /f >/dev/null 2>&1
done
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p

# --- the files the downloads send --------------------------------------------
cd "$work"
cp "$source_dir/examples/blink.qzc" .
"$linux_velkor" compile blink.qzc >/dev/null
"$linux_velkor" regs new par.dat
"$linux_velkor" regs set par.dat S0=12 S23=-7 S24=3 >/dev/null
# A 64 x 128 one-bit bitmap of diagonal stripes (bottom-up rows, index 1 white).
python3 - <<'EOF'
import struct
pixels = bytearray(1024)
for y in range(128):
    for x in range(64):
        if (x + y) // 4 % 2 == 0:
            pixels[(127 - y) * 8 + x // 8] |= 0x80 >> (x % 8)
header = b"BM" + struct.pack("<IHHI", 1086, 0, 0, 62)
info = struct.pack("<IiiHHIIiiII", 40, 64, 128, 1, 1, 0, 1024, 0, 0, 0, 0)
palette = struct.pack("<II", 0x000000, 0xFFFFFF)
open("screen.bmp", "wb").write(header + info + palette + bytes(pixels))
EOF
# The Linux velkor reaches the simulator through the same COM names.
mkdir -p config/VelkorPC
printf '[Ports]\nCOM1=%s\nCOM12=%s\n' "$link" "$link" >config/VelkorPC/VelkorPC.conf

# --- running the simulator and the two programs ------------------------------
# start_sim STORE [OPTION]...: serves the link until stop_sim.
start_sim() {
  local store=$1
  shift
  "$sim" --link "$link" --store "$store" --log "$store.log" "$@" >/dev/null &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -L "$link" ] && return 0
    sleep 0.05
  done
  fail "velkor-sim did not publish $link"
}

stop_sim() {
  kill "$sim_pid"
  wait "$sim_pid" || true
  sim_pid=""
}

# run SIDE NAME ARG...: one run of velkor (SIDE linux) or velkor.exe (SIDE
# windows); its stdout, stderr and exit status in NAME.SIDE.{out,err,status}.
run() {
  local side=$1 name=$2 status=0
  shift 2
  if [ "$side" = linux ]; then
    XDG_CONFIG_HOME=$work/config "$linux_velkor" "$@" >"$name.$side.out" 2>"$name.$side.err" || status=$?
  else
    wine "$velkor_exe" "$@" >"$name.$side.out" 2>"$name.$side.err" || status=$?
  fi
  echo "$status" >"$name.$side.status"
}

# What may differ between two runs that did the same: the time a download
# took, and the device behind a COM name in an open failure.
normalized() {
  sed -e 's/[0-9][0-9.]* 秒/N 秒/' -e "s|$link|COM1|g" "$1"
}

# same_as_linux CASE "SIM OPTIONS" ARG...: a fresh simulator for each side,
# then the exit status, stdout, stderr and store must agree.
same_as_linux() {
  local name=$1 sim_options=$2 started side
  shift 2
  for side in windows linux; do
    started=$EPOCHREALTIME
    # shellcheck disable=SC2086
    start_sim "$name.$side.store" $sim_options
    run "$side" "$name" "$@"
    stop_sim
    printf '  %-28s %-8s %5.1f s\n' "$name" "$side" "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')"
  done
  cmp -s "$name.windows.status" "$name.linux.status" ||
    fail "$name: exit status $(cat "$name.windows.status") on Windows, $(cat "$name.linux.status") on Linux"
  for stream in out err; do
    diff <(normalized "$name.windows.$stream") <(normalized "$name.linux.$stream") >"$name.$stream.diff" ||
      fail "$name: std$stream differs (< Windows, > Linux):"$'\n'"$(cat "$name.$stream.diff")"
  done
  diff -r "$name.windows.store" "$name.linux.store" >/dev/null 2>&1 || fail "$name: the simulator stored other bytes"
}

# expect NAME STATUS STDOUT STDERR: what the last Windows run of NAME gave.
expect() {
  local name=$1
  [ "$(cat "$name.windows.status")" = "$2" ] || fail "$name: exit status $(cat "$name.windows.status"), not $2"
  [ "$(cat "$name.windows.out")" = "$3" ] || fail "$name: stdout '$(cat "$name.windows.out")', not '$3'"
  [ "$(cat "$name.windows.err")" = "$4" ] || fail "$name: stderr '$(cat "$name.windows.err")', not '$4'"
}

stored() {
  [ -s "$1" ] || fail "nothing stored in $1"
}

# --- the cases ---------------------------------------------------------------
echo "== velkor.exe against velkor-sim through Wine's COM1 (each side's time)"
same_as_linux connect "" connect --port COM1
expect connect 0 "controller answered on COM1" ""
same_as_linux connect-com12 "" connect --port COM12 --baud 19200
expect connect-com12 0 "controller answered on COM12" ""

same_as_linux program "" download program --port COM1 blink.qzo --number 3
stored program.windows.store/program-003.bin
same_as_linux params "" download params --port COM1 par.dat --page 2
stored params.windows.store/params-page-002.bin
same_as_linux screen "" download screen --port COM1 screen.bmp --kind param --number 5 --regs 1,2,3,4
stored screen.windows.store/screen-param-005.dat

same_as_linux glitched-byte "--flip-byte 40" download program --port COM1 blink.qzo --number 4
stored glitched-byte.windows.store/program-004.bin
same_as_linux stray-byte "--stray-byte" connect --port COM1
same_as_linux silent "--silent-after 5" download program --port COM1 blink.qzo

# A port held by one velkor.exe is busy for a second one.
start_sim busy.store --delay 3000
wine "$velkor_exe" connect --port COM1 >busy.holder.out 2>&1 &
holder=$!
for _ in $(seq 200); do
  grep -q ' in 01' busy.store.log 2>/dev/null && break
  sleep 0.05
done
run windows busy connect --port COM1
wait "$holder" || fail "busy: the velkor.exe that held the port failed: $(cat busy.holder.out)"
stop_sim
expect busy 1 "" "串口 COM1 打开失败"$'\n'"COM1: device busy (used by another program)"

run windows missing connect --port COM97
expect missing 1 "" "串口 COM97 打开失败"$'\n'"COM97: no such device"

if [ "$failures" -ne 0 ]; then
  echo "== $failures case(s) failed"
  exit 1
fi
echo "== every case held"
