#!/usr/bin/env bash
# Builds the static wxWidgets for Windows (wxMSW) that VelkorPC.exe links,
# cross-compiled with the posix-thread MinGW-w64 compilers from Debian's own
# source packages: wxWidgets 3.2.2 (the version the Linux build uses), and
# expat and libpng, which Debian's wx source leaves out (zlib comes from the
# MinGW zlib package). The result is installed into a cache folder outside the
# source tree, named after the versions and the compiler, so a second run (and
# CI on the same machine) reuses it.
#
#   bash scripts/build-wxmsw.sh            build if not cached; print the prefix
#   bash scripts/build-wxmsw.sh --cached   print the prefix if it is cached,
#                                          else fail; never builds
# Environment: VELKOR_WINDOWS_CACHE (default ~/.cache/velkorpc-windows), the
# cache of every cross-built library, shared with scripts/build-windows.sh.
#
# The last line printed on stdout is the install prefix; its bin/wx-config
# is what CMake's FindwxWidgets needs (wxWidgets_CONFIG_EXECUTABLE).
set -euo pipefail

readonly WX_VERSION=3.2.2
# The source versions of the release's own suite, tried first so every
# machine builds the same code. The security suite's index may name a source
# whose files the mirror no longer has; where the pinned one is gone too (a
# point release replaced it), every other version the archive lists is tried,
# newest first, and the one taken is said.
readonly WX_SOURCE_VERSION=3.2.2+dfsg-2
readonly EXPAT_SOURCE_VERSION=2.5.0-1+deb12u2
readonly LIBPNG_SOURCE_VERSION=1.6.39-2+deb12u5
readonly HOST=x86_64-w64-mingw32
readonly CC_POSIX=${HOST}-gcc-posix
readonly CXX_POSIX=${HOST}-g++-posix
readonly JOBS=${JOBS:-$(nproc)}
readonly APT_WAIT=(-o DPkg::Lock::Timeout=900)
# Sources are unpacked by root; apt's own user need not read them.
readonly APT_SOURCE=(-o APT::Sandbox::User=root)

log() { echo "build-wxmsw: $*" >&2; }

install_missing_packages() {
  local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev dpkg-dev make cmake)
  local missing=()
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  log "installing ${missing[*]}"
  apt-get "${APT_WAIT[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive apt-get "${APT_WAIT[@]}" install -y -qq "${missing[@]}" >&2
}

# Source entries for the Debian archives the machine already uses, where it
# has none: the same URIs, suites and components, as deb-src.
readonly SOURCE_ENTRIES=/etc/apt/sources.list.d/velkorpc-deb-src.sources

debian_binary_stanzas_as_source() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file && $file != "$SOURCE_ENTRIES" ]] || continue
    # deb822: one stanza per blank-line separated block; keep Debian's own.
    awk 'BEGIN { RS = ""; FS = "\n" }
         { binary = 0; debian = 0
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^Types:/ && (" " $i " ") ~ / deb /) binary = 1
             if ($i ~ /^URIs:/ && $i ~ /debian/) debian = 1 }
           if (!binary || !debian) next
           for (i = 1; i <= NF; i++) print ($i ~ /^Types:/ ? "Types: deb-src" : $i)
           print "" }' "$file"
  done
  [[ -f /etc/apt/sources.list ]] || return 0
  awk '$1 == "deb" && /debian/ { $1 = ""; printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3;
       for (i = 4; i <= NF; i++) printf " %s", $i; printf "\n\n" }' /etc/apt/sources.list |
    sed 's/URIs: \[[^]]*\] /URIs: /'
}

ensure_source_entries() {
  if apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Package:'; then return 0; fi
  log "adding deb-src entries for the Debian archives in use ($SOURCE_ENTRIES)"
  debian_binary_stanzas_as_source >"$SOURCE_ENTRIES"
  apt-get "${APT_WAIT[@]}" update -qq
}

listed_source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -rV -u
}

# fetch_source PACKAGE VERSION DIR: unpacks the source package into DIR and
# echoes the unpacked folder.
fetch_source() {
  local package=$1 pinned=$2 dir=$3 version
  mkdir -p "$dir"
  for version in "$pinned" $(listed_source_versions "$package" | grep -vxF "$pinned"); do
    if (cd "$dir" && apt-get "${APT_SOURCE[@]}" source -qq --only-source "$package=$version" >"$dir/apt-source.log" 2>&1); then
      [[ $version == "$pinned" ]] || log "$package $pinned is not served; built from $version"
      find "$dir" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
      return 0
    fi
  done
  log "no source of $package could be fetched:"
  cat "$dir/apt-source.log" >&2
  return 1
}

gcc_version() { "$CXX_POSIX" -dumpversion; }

configure_flags_common() {
  echo --host="$HOST" --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --prefix="$PREFIX" \
    --disable-shared --enable-static
}

build_expat() {
  local source
  source=$(fetch_source expat "$EXPAT_SOURCE_VERSION" "$WORK/expat") || return 1
  log "expat from $source"
  # Debian's expat source is the upstream tree without a generated configure:
  # its CMake build, as a static library named libexpat.a. Without DTD
  # support: the resources need none, and Debian's patches test XML_DTD for
  # the value 1 that only the autotools build gives it.
  cmake -S "$source/expat" -B "$WORK/expat-build" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER="$CC_POSIX" -DCMAKE_RC_COMPILER="$HOST-windres" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_DTD=OFF \
    -DEXPAT_RELEASE_POSTFIX= >&2
  cmake --build "$WORK/expat-build" -j"$JOBS" >&2
  cmake --install "$WORK/expat-build" >&2
}

build_libpng() {
  local source
  source=$(fetch_source libpng1.6 "$LIBPNG_SOURCE_VERSION" "$WORK/libpng") || return 1
  log "libpng from $source"
  (
    cd "$source"
    CC=$CC_POSIX CPPFLAGS="-I/usr/$HOST/include" LDFLAGS="-L/usr/$HOST/lib" \
      ./configure $(configure_flags_common) --disable-tools >&2
    make -j"$JOBS" >&2
    make install >&2
  )
}

# What VelkorPC uses: stc xrc html adv core xml net base (ui/CMakeLists.txt),
# the printing framework, IPC for the single instance, PNG images. Everything
# else is switched off, which also keeps the build short.
readonly WX_UNUSED=(--disable-webview --disable-mediactrl --disable-propgrid --disable-ribbon
  --disable-richtext --disable-aui --disable-webrequest --disable-glcanvasegl --without-opengl
  --without-libjpeg --without-libtiff --without-liblzma --without-libcurl --without-sdl
  --disable-sound --disable-joystick --disable-debugreport --disable-svg --disable-tests)

build_wx() {
  local source
  source=$(fetch_source wxwidgets3.2 "$WX_SOURCE_VERSION" "$WORK/wx") || return 1
  log "wxWidgets from $source"
  mkdir -p "$WORK/wx-build"
  (
    cd "$WORK/wx-build"
    CC=$CC_POSIX CXX=$CXX_POSIX CPPFLAGS="-DXML_STATIC -I$PREFIX/include -I/usr/$HOST/include" \
      LDFLAGS="-L$PREFIX/lib -L/usr/$HOST/lib" PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" \
      "$source/configure" --host="$HOST" --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" \
      --prefix="$PREFIX" --disable-shared --with-msw --enable-unicode \
      --with-zlib=sys --with-expat=sys --with-libpng=sys --with-regex=builtin \
      "${WX_UNUSED[@]}" >&2
    make -j"$JOBS" >&2
    make install >&2
  )
}

cached_prefix() {
  [[ -x $PREFIX/bin/wx-config && -f $PREFIX/.complete ]] || return 1
  log "cached: $PREFIX"
  echo "$PREFIX"
}

main() {
  local cache_root=${VELKOR_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velkorpc-windows}
  if [[ ${1:-} == --cached ]]; then
    command -v "$CXX_POSIX" >/dev/null || return 1
    PREFIX="$cache_root/wxmsw-$WX_VERSION-gcc$(gcc_version)-posix"
    cached_prefix
    return
  fi
  install_missing_packages
  PREFIX="$cache_root/wxmsw-$WX_VERSION-gcc$(gcc_version)-posix"
  cached_prefix && return 0
  ensure_source_entries
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/wxmsw-build.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX"
  local started=$SECONDS
  build_expat
  build_libpng
  build_wx
  touch "$PREFIX/.complete"
  log "built in $((SECONDS - started)) s: $PREFIX"
  echo "$PREFIX"
}

main "$@"
