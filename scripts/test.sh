#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test
# (unit, integration over pseudo-terminals, GUI under Xvfb).
#   scripts/test.sh              the normal build in build/, then the Debian
#                                package (build/velkorpc_*.deb) and its check
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/,
#                                every test, the GUI ones under Xvfb; leaks
#                                that GTK, GLib and fontconfig keep on purpose
#                                are suppressed (scripts/lsan-gtk.supp)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# A warm ccache makes a fresh clone's build minutes shorter.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON -DVELKOR_BUILD_TESTS=ON \
    -DVELKOR_BUILD_BENCH=OFF "${launcher[@]}"
  cmake --build build-asan -j "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Whole allocation stacks (GTK and its kin keep no frame pointers): only
  # they show that a leak is the libraries' own, and so match a suppression.
  export ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-gtk.supp:print_suppressions=0:fast_unwind_on_malloc=0"
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-asan --output-on-failure -j "$jobs"
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_BUILD_TESTS=ON -DVELKOR_BUILD_BENCH=ON "${launcher[@]}"
  cmake --build build -j "$jobs"
  # GUI tests need a display; the others do not mind having one.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$jobs"
  (cd build && cpack -G DEB >/dev/null)
  bash scripts/check-package.sh
fi
