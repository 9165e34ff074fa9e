#!/usr/bin/env bash
# Runs velkor.exe under Wine and the Linux velkor side by side on the same
# inputs (the examples, the fuzz corpora, a table of programs below, a
# Chinese folder and file name) and compares what each prints (stdout,
# stderr), its exit status and every file it writes, byte for byte.
#   scripts/compare-windows.sh [LINUX_VELKOR [VELKOR_EXE]]
# Defaults: build/cli/velkor and build-windows/cli/velkor.exe. Wine must be
# set up (WINEPREFIX); scripts/test-windows.sh calls this with a running
# wine server.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_velkor=$(realpath "${1:-build/cli/velkor}")
windows_velkor=$(realpath "${2:-build-windows/cli/velkor.exe}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }

# The inputs, in a folder each run gets a copy of.
inputs="$work/inputs"
mkdir -p "$inputs/程序"
cp examples/*.qzc "$inputs/"
for f in tests/fuzz/corpus/compiler/*; do cp "$f" "$inputs/corpus-$(basename "$f").qzc"; done
for f in tests/fuzz/corpus/object_reader/*; do cp "$f" "$inputs/object-$(basename "$f").qzo"; done
for f in tests/fuzz/corpus/bitmap/*; do cp "$f" "$inputs/bitmap-$(basename "$f").bmp"; done
for f in tests/fuzz/corpus/register_file/*; do cp "$f" "$inputs/regs-$(basename "$f").dat"; done
# Programs that show each kind of answer: success, faults, a missing END,
# Chinese comments in GBK, CR LF and LF line ends, an empty file.
printf 'SPEED 1,100\r\nEND\r\n' >"$inputs/crlf.qzc"
printf 'SPEED 1,100\nEND\n' >"$inputs/lf.qzc"
printf 'SPEED 1,100\r\n' >"$inputs/no-end.qzc"
printf 'FOO 1\r\nEND\r\n' >"$inputs/unknown.qzc"
printf 'SPEED\r\nEND\r\n' >"$inputs/missing-operand.qzc"
printf 'SPEED 1,99999999999\r\nEND\r\n' >"$inputs/out-of-range.qzc"
printf 'SPEED 1,1.5E3\r\nSPEED 2,-2D2\r\nEND\r\n' >"$inputs/exponent.qzc"
: >"$inputs/empty.qzc"
{ gbk "'注释：速度"; printf '\r\nSPEED 1,100 '; gbk "；分号"; printf '\r\nEND\r\n'; } >"$inputs/chinese.qzc"
{ gbk "速度"; printf ' 1,100\r\nEND\r\n'; } >"$inputs/chinese-fault.qzc"
cp "$inputs/chinese.qzc" "$inputs/程序/测试.qzc"
cp "$inputs/no-end.qzc" "$inputs/程序/无结束.qzc"
printf '\xff\xfe\r\nEND\r\n' >"$inputs/not-gbk.qzc"
mkdir "$inputs/folder.qzc"

cases=()
for f in "$inputs"/*.qzc "$inputs"/程序/*.qzc; do
  name=${f#"$inputs/"}
  cases+=("compile $name" "compile $name --json" "compile $name --list" "compile $name -o out.qzo")
done
cases+=("compile missing.qzc" "compile" "compile a.qzc b.qzc" "compile crlf.qzc -o 程序/目标.qzo" "compile crlf.qzc -o nofolder/x.qzo")
for f in "$inputs"/*.qzo; do cases+=("disasm ${f#"$inputs/"}"); done
for f in "$inputs"/*.bmp; do cases+=("screen convert ${f#"$inputs/"} screen.dat"); done
for f in "$inputs"/*.dat; do name=${f#"$inputs/"}; cases+=("regs get $name" "regs get $name 0 30" "regs get $name --json"); done
cases+=("regs new new.dat" "regs new 程序/寄存器.dat" "regs set regs-$(ls tests/fuzz/corpus/register_file | head -1).dat S0=5 S30=-7 S100=abc"
  "regs get missing.dat" "--help" "--version" "help" "compile --help" "regs --help" "download --help" "screen --help"
  "help instructions" "nosuch")

# run DIR VELKOR ARGS...: the outputs of one run in DIR/out, err, rc.
run() {
  local dir=$1 program=$2
  shift 2
  (cd "$dir/files" && "$program" "$@" >"$dir/out" 2>"$dir/err"; echo $? >"$dir/rc")
}

failures=0
for index in "${!cases[@]}"; do
  read -r -a words <<<"${cases[$index]}"
  for side in linux windows; do
    rm -rf "$work/$side"
    mkdir -p "$work/$side"
    cp -a "$inputs" "$work/$side/files"
  done
  run "$work/linux" "$linux_velkor" "${words[@]}"
  run "$work/windows" wine "$windows_velkor" "${words[@]}"
  if ! diff -r "$work/linux" "$work/windows" >"$work/diff" 2>&1; then
    echo "DIFFERS: velkor ${cases[$index]}"
    head -20 "$work/diff"
    failures=$((failures + 1))
  fi
done
echo "${#cases[@]} cases, $failures differ"
[ "$failures" -eq 0 ]
