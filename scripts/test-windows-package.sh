#!/usr/bin/env bash
# The Windows packages: makes the installer and the zip in build-windows
# (cpack), installs the installer silently under Wine for the current user,
# checks what it put where (both programs, their resources, the Start menu
# entry, the .qzc file type), runs the installed velkor.exe, uninstalls, and
# checks that nothing of it is left. Uses a fresh Wine prefix of its own.
#   scripts/test-windows-package.sh [BUILD_DIR]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-windows}"
work="$(mktemp -d)"
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "test-windows-package: FAILED: $*" >&2
  exit 1
}

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
(cd "$build" && cpack >/dev/null)
installer="$build/VelkorPC-$version-win64.exe"
[ -f "$installer" ] || fail "no installer $installer"
unzip -l "$build/VelkorPC-$version-win64.zip" | grep -q "bin/VelkorPC.exe" || fail "the zip lacks bin/VelkorPC.exe"

wineboot -i >/dev/null 2>&1
wineserver -w
timeout 300 wine "$installer" /S
wineserver -w
user_dir="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData | grep -v /Public/ | head -1)"
installed="$user_dir/Local/Programs/VelkorPC"
for file in bin/VelkorPC.exe bin/velkor.exe share/velkorpc/VelkorPC.xrc share/velkorpc/ControllerLink.xrc \
    share/velkorpc/Registers.xrc share/velkorpc/splash.png Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -f "$user_dir/Roaming/Microsoft/Windows/Start Menu/Programs/VelkorPC/VelkorPC.lnk" ] || fail "no Start menu entry"
command="$(wine reg query 'HKCU\Software\Classes\Velkor.Document\shell\open\command' /ve | tr -d '\r' |
  sed -n 's/.*REG_SZ *//p')"
case "$command" in
  '"C:\users\'*'\AppData\Local\Programs\VelkorPC\bin\VelkorPC.exe" "%1"') ;;
  *) fail "the open command of .qzc is: $command" ;;
esac
[ "$(timeout 60 wine "$installed/bin/velkor.exe" --version | tr -d '\r')" = "velkor $version" ] ||
  fail "the installed velkor.exe does not run"

timeout 300 wine "$installed/Uninstall.exe" /S
wineserver -w
[ ! -e "$installed/bin" ] || fail "the uninstaller left $installed/bin"
! wine reg query 'HKCU\Software\Classes\Velkor.Document' >/dev/null 2>&1 || fail "the uninstaller left the file type"
echo "test-windows-package: installer and zip hold, install and uninstall for the user" >&2
