#!/usr/bin/env bash
# The Windows edition's tests: cross-builds everything (scripts/build-windows.sh),
# runs the unit tests and the cross-built integration tests under Wine, then
# compares velkor.exe with the Linux velkor (scripts/compare-windows.sh) and
# runs its serial port against velkor-sim (scripts/test-windows-serial.sh);
# with the desktop program, drives it (scripts/smoke-windows-gui.sh) and
# installs and uninstalls its packages (scripts/test-windows-package.sh).
# Wine runs headless in a private prefix (build-windows/wine-prefix, or
# $VELKOR_WINEPREFIX), with one wine server kept up for the whole step: each
# process would otherwise pay seconds of Wine start-up.
set -euo pipefail
cd "$(dirname "$0")/.."

# The desktop program too where its wxMSW is built already (its first build
# takes half an hour of a 2-core machine), or where VELKOR_WINDOWS_GUI=1
# asks for it.
gui=()
if [ "${VELKOR_WINDOWS_GUI:-}" = 1 ] || bash scripts/build-wxmsw.sh --cached >/dev/null 2>&1; then
  gui=(--gui)
else
  echo "test-windows: wxMSW is not built on this machine: VelkorPC.exe and its smoke test are left out" \
    "(VELKOR_WINDOWS_GUI=1 builds them)" >&2
fi
bash scripts/build-windows.sh "${gui[@]}"

export WINEPREFIX="${VELKOR_WINEPREFIX:-$PWD/build-windows/wine-prefix}"
export WINEDEBUG=-all
# No Mono or Gecko installer asking for a click on the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i
fi
# A server still up (wineboot leaves one for a few seconds) would refuse to
# be made persistent: wait for it to go first.
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first program under a new server starts Wine's own services; pay that
# here rather than inside the tests' discovery.
timeout 300 wine cmd /c exit

# The Linux velkor the Windows one is compared with, the Linux velkor-sim
# that serves velkor.exe's COM port, and the Linux GBK table.
if [ ! -x build/cli/velkor ] || [ ! -x build/sim/velkor-sim ] || [ ! -x build/tests/common/gbk_table ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_BUILD_TESTS=ON "${launcher[@]}"
  cmake --build build -j "$(nproc)" --target velkor velkor-sim gbk_table
fi

ctest --test-dir build-windows --output-on-failure -j "$(nproc)" -LE gui
# The GBK conversion of both editions, input by input: every byte and byte
# pair to UTF-8, every character of the first two Unicode planes to GBK.
if ! diff <(build/tests/common/gbk_table) <(wine build-windows/tests/common/gbk_table.exe | tr -d '\r') \
    >build-windows/gbk-table.diff; then
  echo "test-windows: the GBK conversions differ between Linux and Windows:" >&2
  head -20 build-windows/gbk-table.diff >&2
  exit 1
fi
echo "test-windows: the GBK conversions agree for all $(build/tests/common/gbk_table | wc -l) inputs" >&2
bash scripts/compare-windows.sh build/cli/velkor build-windows/cli/velkor.exe
bash scripts/test-windows-serial.sh build build-windows

# The desktop program, on a virtual display of its own.
if [ ${#gui[@]} -gt 0 ]; then
  bash scripts/smoke-windows-gui.sh
  # The installer and the zip, installed and uninstalled.
  bash scripts/test-windows-package.sh build-windows
fi
