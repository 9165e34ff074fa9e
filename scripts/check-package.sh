#!/usr/bin/env bash
# Checks a built Debian package of VelkorPC: that it carries the three
# programs with their resources, desktop file, MIME type and icons, nothing
# outside /usr, and declares the libraries the programs need.
# Usage: scripts/check-package.sh [velkorpc_VERSION_ARCH.deb]   (default: the one in build/)
set -euo pipefail
cd "$(dirname "$0")/.."

deb="${1:-}"
if [ -z "$deb" ]; then
  deb="$(ls -t build/velkorpc_*.deb 2>/dev/null | head -1 || true)"
  [ -n "$deb" ] || { echo "check-package.sh: no build/velkorpc_*.deb; make one with: (cd build && cpack -G DEB)" >&2; exit 2; }
fi

failures=0
fail() {
  echo "check-package.sh: $deb: $*" >&2
  failures=$((failures + 1))
}

expected_files=(
  ./usr/bin/VelkorPC
  ./usr/bin/velkor
  ./usr/bin/velkor-sim
  ./usr/share/velkorpc/VelkorPC.xrc
  ./usr/share/velkorpc/ControllerLink.xrc
  ./usr/share/velkorpc/Registers.xrc
  ./usr/share/velkorpc/splash.png
  ./usr/share/velkorpc/toolbar.png
  ./usr/share/velkorpc/velkorpc.png
  ./usr/share/velkorpc/velkorpc-document.png
  ./usr/share/applications/velkorpc.desktop
  ./usr/share/mime/packages/velkorpc-mime.xml
  ./usr/share/icons/hicolor/48x48/apps/velkorpc.png
  ./usr/share/icons/hicolor/48x48/mimetypes/velkorpc-document.png
  ./usr/share/bash-completion/completions/velkor
)
# Libraries the programs link; dpkg-shlibdeps has to have turned each into a dependency.
expected_depends=(libc6 'libstdc\+\+6' libgtk-3-0 'libwxgtk3\.2' 'libwxbase3\.2')

files="$(dpkg-deb --fsys-tarfile "$deb" | tar -t)"
for f in "${expected_files[@]}"; do
  grep -qxF "$f" <<<"$files" || fail "missing $f"
done
while read -r f; do
  case "$f" in
    ./ | ./usr/ | ./usr/*) ;;
    *) fail "a file outside /usr: $f" ;;
  esac
done <<<"$files"

[ "$(dpkg-deb -f "$deb" Package)" = velkorpc ] || fail "the package is not named velkorpc"
depends="$(dpkg-deb -f "$deb" Depends)"
for d in "${expected_depends[@]}"; do
  grep -Eq "(^|, |\| )($d)[^,]*" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# A .qzc from the file manager: the desktop file takes a file and names the
# MIME type that the package's MIME file gives *.qzc.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop="$unpacked/usr/share/applications/velkorpc.desktop"
mime="$unpacked/usr/share/mime/packages/velkorpc-mime.xml"
if [ -f "$desktop" ] && [ -f "$mime" ]; then
  grep -qx 'Exec=VelkorPC %f' "$desktop" || fail "the desktop file does not start VelkorPC with the file (%f)"
  type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")"
  grep -q '<glob pattern="\*\.qzc"/>' "$mime" || fail "the MIME file does not claim *.qzc"
  grep -qx "MimeType=$type;" "$desktop" || fail "the desktop file does not name the MIME type $type"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop file"
  fi
fi
# Every program finds all the libraries it needs on this machine.
for program in VelkorPC velkor velkor-sim; do
  if [ -x "$unpacked/usr/bin/$program" ] && ldd "$unpacked/usr/bin/$program" | grep -q 'not found'; then
    fail "$program needs a library this machine lacks: $(ldd "$unpacked/usr/bin/$program" | grep 'not found')"
  fi
done

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "check-package.sh: $deb: $(wc -l <<<"$files") entries, Depends: $depends"
