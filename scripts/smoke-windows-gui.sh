#!/usr/bin/env bash
# The desktop program's smoke test under Wine on a virtual display: VelkorPC.exe
# starts with its Chinese texts and a program given on its command line,
# compiles it (the object file must equal what the Linux velkor makes of the
# same source), connects on COM1, which Wine maps to a Linux velkor-sim on a
# pseudo-terminal, and downloads the program, which the simulator must store
# byte for byte; then a second start hands another program to the running
# one. With --screens DIR it also photographs the main window and the
# dialogs into DIR.
#
#   scripts/smoke-windows-gui.sh [--screens DIR] [--dpi DPI]
#
# --dpi 144 runs it at 150 % scaling (96 is 100 %), as Windows' display
# setting does, to see that every dialog still shows its whole text.
#
# Environment: VELKOR_WINDOWS_BUILD (default build-windows) holds
# ui/VelkorPC.exe; VELKOR_BUILD (default build) the Linux sim/velkor-sim and
# cli/velkor, built there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

screens=""
dpi=""
while [ $# -gt 0 ]; do
  case "$1" in
    --screens) screens="$(realpath -m "$2")"; mkdir -p "$screens" ;;
    --dpi) dpi="$2" ;;
    *) echo "usage: $0 [--screens DIR] [--dpi DPI]" >&2; exit 2 ;;
  esac
  shift 2
done
windows_build="${VELKOR_WINDOWS_BUILD:-build-windows}"
linux_build="${VELKOR_BUILD:-build}"
exe="$(realpath "$windows_build/ui/VelkorPC.exe")"

# Every wait is for something to happen, at most WAIT_SECONDS.
WAIT_SECONDS=60
# The CJK font Wine's own fonts are linked to.
CJK_FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc

packages=(wine wine64 xvfb xdotool imagemagick x11-utils fonts-wqy-zenhei)

install_missing() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

fail() {
  echo "smoke-windows-gui: FAILED: $*" >&2
  [ -n "${work:-}" ] && import -window root "$work/failure.png" 2>/dev/null && echo "screen at failure: $work/failure.png" >&2
  keep_work=1
  exit 1
}

wait_until() {
  local end=$((SECONDS + WAIT_SECONDS))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || fail "gave up waiting for: $*"
    sleep 0.2
  done
}

window_shown() { xdotool search --onlyvisible --name "^$1\$" | grep -q .; }
window_gone() { ! window_shown "$1"; }
window_id() {
  wait_until window_shown "$1"
  xdotool search --onlyvisible --name "^$1\$" | head -1
}

# Focuses the window named NAME and sends it the keys that follow.
keys_to() {
  local id
  id="$(window_id "$1")"
  shift
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
  sleep 0.3
  xdotool key --delay 120 "$@"
}

snap() {
  [ -n "$screens" ] || return 0
  sleep 1  # painted
  import -window root "$screens/$1.png"
}

# A Windows path for a Linux one: Wine's drive Z: is the root folder.
windows_path() { echo "Z:${1//\//\\}"; }

# REG_MULTI_SZ data as a .reg file writes it: UTF-16LE bytes in hex, each
# string and the list ended by a zero character.
multi_sz_hex() {
  { printf '%s\0' "$@"; printf '\0'; } | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' |
    sed 's/^,//; s/,$//'
}

# The Chinese texts render only when Wine's UI fonts are linked to a font
# that has them: Wine's own fonts have none and it does not fall back to
# fontconfig's choice. One .reg file (UTF-16, as regedit reads Chinese
# names), since every Wine command costs seconds.
link_fonts() {
  cp "$CJK_FONT" "$WINEPREFIX/drive_c/windows/Fonts/"
  local link font reg="$work/fonts.reg"
  link="$(multi_sz_hex "$(basename "$CJK_FONT")" "WenQuanYi Zen Hei")"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for font in "Tahoma" "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI" \
        "Arial" "Courier New" "Lucida Console" "SimSun" "宋体"; do
      printf '"%s"=hex(7):%s\r\n' "$font" "$link"
    done
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for font in "SimSun" "宋体" "NSimSun" "新宋体"; do
      printf '"%s"="WenQuanYi Zen Hei"\r\n' "$font"
    done
  } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$reg"
  wine regedit /S "$(windows_path "$reg")"
}

# COM1 leads to DEVICE; Wine reads its port mapping when its server starts.
map_com1() {
  wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$1" /f >/dev/null
  wineserver -k || true
  wineserver -w || true
  wineserver -p 2>>"$work/wineserver.log"
}

cleanup() {
  set +e
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null
  WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -z "${keep_work:-}" ]; then rm -rf "$work"; else echo "kept: $work" >&2; fi
}

install_missing
[ -x "$linux_build/sim/velkor-sim" ] && [ -x "$linux_build/cli/velkor" ] ||
  cmake --build "$linux_build" -j "$(nproc)" --target velkor-sim velkor
work="$(mktemp -d)"
trap cleanup EXIT
started=$SECONDS

export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEARCH=win64
# Wine reads the command line's bytes in the locale's encoding: UTF-8, so a
# Chinese path arrives whole.
export LC_ALL=C.UTF-8
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
display=$((100 + $$ % 100))
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
wait_until xdpyinfo
wineboot -i >/dev/null 2>&1
# wineboot leaves its server up for a few seconds, and a server still up
# refuses to be made persistent: wait for it to go first.
wineserver -w
wineserver -p 2>>"$work/wineserver.log"
link_fonts
if [ -n "$dpi" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
fi

"$linux_build/sim/velkor-sim" --store "$work/store" --log "$work/line.log" >"$work/sim.out" &
sim_pid=$!
wait_until test -s "$work/sim.out"
map_com1 "$(head -1 "$work/sim.out")"
echo "smoke-windows-gui: Wine prefix ready in $((SECONDS - started)) s" >&2

# A program in a folder with a Chinese name: the path reaches the program
# through the wide-character command line.
folder="$work/程序"
mkdir -p "$folder"
cp examples/blink.qzc "$folder/blink.qzc"
"$linux_build/cli/velkor" compile "$folder/blink.qzc" -o "$work/expected.qzo" >/dev/null

wine "$exe" "$(windows_path "$folder/blink.qzc")" >"$work/program.out" 2>&1 &
program_pid=$!
main='blink.qzc - VelkorPC'
window_id "$main" >/dev/null
sleep 2.5  # the start-up picture goes after 2000 ms
snap main

# With --screens, the dialogs besides the workflow's, each opened from its
# menu and closed with Escape (or $close_key).
photograph() {
  [ -n "$screens" ] || return 0
  local name="$1" title="$2"
  shift 2
  keys_to "$main" "$@"
  window_id "$title" >/dev/null
  snap "$name"
  keys_to "$title" "${close_key:-Escape}"
  wait_until window_gone "$title"
}
photograph serial-settings 串行口参数设置 alt+l Return
photograph register-settings 寄存器设置 alt+t Down Down Return
photograph about '关于 VelkorPC' alt+h Return
close_key=alt+F4 photograph instructions 指令参考 alt+h Down Return
photograph open-chooser 打开 ctrl+o

# Compile: F8, then 程序编译 (the default button) on the target it proposes,
# the object file beside the program.
object="$folder/blink.qzo"
keys_to "$main" F8
window_id 程序编译 >/dev/null
snap compile
keys_to 程序编译 Return
wait_until test -s "$object"
window_id VelkorPC >/dev/null
snap compile-message
keys_to VelkorPC Return
wait_until window_gone VelkorPC
cmp "$work/expected.qzo" "$object" || fail "the object file differs from the Linux velkor's"

# Connect: the controller session menu's second item.
keys_to "$main" alt+l Down Return
wait_until grep -q ' out 01$' "$work/line.log"
sleep 1  # the view's 500 ms link timer takes the answer in

# Download the program as number 1.
keys_to "$main" alt+l Down Down Return
window_id 下载程序 >/dev/null
snap download-program
keys_to 下载程序 Return
wait_until test -s "$work/store/program-001.bin"
sleep 1  # the status bar's summary of the download
snap download-done
# The controller reads 16-byte blocks into one buffer: a short last block
# leaves the rest of the block before it there, and the simulator keeps it.
tail -c +21 "$object" >"$work/body.bin"
short=$(($(stat -c %s "$work/body.bin") % 16))
{
  cat "$work/body.bin"
  [ "$short" -eq 0 ] || tail -c 16 "$work/body.bin" | head -c $((16 - short))
} | cmp - "$work/store/program-001.bin" || fail "the simulator stored other bytes than the program's"

# A second start hands its file to the running VelkorPC over DDE and ends;
# the running one opens it.
cp examples/blink.qzc "$folder/第二.qzc"
timeout 60 wine "$exe" "$(windows_path "$folder/第二.qzc")" || fail "the second start did not hand its file over"
window_id '第二.qzc - VelkorPC' >/dev/null
snap handed-over

echo "smoke-windows-gui: passed in $((SECONDS - started)) s" >&2
