#!/usr/bin/env bash
# Cross-builds the Windows x64 edition with MinGW-w64 into build-windows/:
# velkor.exe and the tests (run them with scripts/test-windows.sh); with
# --gui also wxMSW (once, into the cache) and VelkorPC.exe. Installs the
# Debian packages that are missing, and cross-builds GoogleTest once into a
# cache outside the tree.
#   scripts/build-windows.sh [--gui] [TARGET...]   only these targets (default: all)
# Environment: VELKOR_WINDOWS_CACHE (default ~/.cache/velkorpc-windows) holds
# the cross-built libraries, keyed by version and toolchain.
set -euo pipefail
cd "$(dirname "$0")/.."

with_gui=false
if [ "${1:-}" = --gui ]; then
  with_gui=true
  shift
fi

packages=(
  cmake
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  googletest
  wine wine64
  nsis
  unzip
)

install_missing() {
  local installed missing=() p
  installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/install ok installed$/ {print $1}' || true)"
  for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "build-windows.sh: run as root to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Another installation may hold dpkg's lock for a while: wait for it.
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
cache="${VELKOR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velkorpc-windows}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# The cache key: a library's version and the compiler that built it.
toolchain_key() {
  { x86_64-w64-mingw32-g++-posix --version | head -1; sha256sum "$toolchain" | cut -c1-16; } | sha256sum | cut -c1-12
}

# GoogleTest from Debian's own source (the googletest package keeps it in
# /usr/src/googletest), built with the MinGW toolchain. Prints its prefix.
build_googletest() {
  local version prefix work
  version="$(dpkg-query -W -f='${Version}' googletest)"
  prefix="$cache/googletest-$version-$(toolchain_key)"
  if [ ! -f "$prefix/.complete" ]; then
    work="$(mktemp -d)"
    cmake -S /usr/src/googletest -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF "${launcher[@]}" >&2
    cmake --build "$work" -j "$(nproc)" >&2
    cmake --install "$work" >&2
    rm -rf "$work"
    touch "$prefix/.complete"
  fi
  echo "$prefix"
}

install_missing
prefixes="$(build_googletest)"
gui=OFF
# wxMSW: scripts/build-wxmsw.sh builds (or finds in the same cache) the
# static wxWidgets for MSW and prints its install prefix as its last line of
# output; with it the desktop program is built too. Its first build takes
# about half an hour of a 2-core machine, so it is asked for.
if $with_gui; then
  wx_prefix="$(VELKOR_WINDOWS_CACHE="$cache" bash scripts/build-wxmsw.sh | tail -1)"
  prefixes="$prefixes;$wx_prefix"
  gui=ON
fi
wx_config=()
[ "$gui" = ON ] && wx_config=(-DwxWidgets_CONFIG_EXECUTABLE="$wx_prefix/bin/wx-config")

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_FIND_ROOT_PATH="$prefixes" -DVELKOR_BUILD_GUI="$gui" -DVELKOR_BUILD_TESTS=ON -DVELKOR_BUILD_BENCH=OFF \
  "${wx_config[@]}" "${launcher[@]}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-windows -j "$(nproc)" "${targets[@]}"
