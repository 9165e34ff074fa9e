#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and
# runs them, one at a time, each over its seed corpus.
#   scripts/fuzz.sh [TARGET] [SECONDS]   fuzz TARGET (all when omitted or "all")
#                                        for SECONDS each (default 60)
#   scripts/fuzz.sh --regress            CI's short regression run: every seed of
#                                        every target, then REGRESS_SECONDS of
#                                        fuzzing each from a fixed seed
# New inputs go to build-fuzz/corpus/TARGET, findings to build-fuzz/findings/;
# the seed corpora in the tree are only read. Extra libFuzzer options may be
# given in FUZZ_OPTIONS (for example FUZZ_OPTIONS=-runs=10000000).
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(compiler object_reader register_file char_table bitmap sim_controller
         program_download param_download screen_download gbk ini editor_text)
# Seconds of fuzzing per target in the regression step, after its seeds.
REGRESS_SECONDS=20

# The first clang++ here that links a libFuzzer program: the plain name, then
# the versioned ones, newest first. Prints its name; fails when none does.
find_fuzzing_clang() {
  local probe cxx
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
  for cxx in clang++ $(compgen -c clang++- | grep -E '^clang\+\+-[0-9]+$' | sort -u -t- -k2,2rn); do
    command -v "$cxx" >/dev/null || continue
    if "$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
      rm -rf "$probe"
      echo "$cxx"
      return 0
    fi
  done
  rm -rf "$probe"
  return 1
}

# The distribution's clang and its runtime libraries (libFuzzer among them),
# only when no clang here can build a fuzzer.
install_clang() {
  find_fuzzing_clang >/dev/null && return
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
}

build() {
  bash scripts/install-deps.sh
  install_clang
  local cxx
  cxx="$(find_fuzzing_clang)" || { echo "fuzz.sh: no clang here links libFuzzer (-fsanitize=fuzzer)" >&2; exit 1; }
  echo "== building the fuzz targets with $cxx"
  CC="${cxx/clang++/clang}" CXX="$cxx" cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_FUZZ=ON \
    -DVELKOR_BUILD_GUI=OFF -DVELKOR_BUILD_TESTS=OFF -DVELKOR_BUILD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$(nproc)" --target fuzzers
}

# run TARGET LIBFUZZER-OPTIONS...
run() {
  local target=$1
  shift
  local corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "== fuzz_$target $*"
  # The targets write a few files per execution: keep them in memory.
  TMPDIR=/dev/shm ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/tests/fuzz/fuzz_$target" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$@" ${FUZZ_OPTIONS:-} "$corpus" "tests/fuzz/corpus/$target"
}

if [ "${1:-}" = "--regress" ]; then
  build
  for target in "${TARGETS[@]}"; do
    # Each regression run starts from the seeds alone, so it sees the same
    # inputs every time.
    rm -rf "build-fuzz/corpus/$target"
    run "$target" -runs=0
    run "$target" -seed=1 -max_total_time="$REGRESS_SECONDS"
  done
  exit 0
fi

selected=("${TARGETS[@]}")
if [ -n "${1:-}" ] && [ "$1" != all ]; then
  [[ " ${TARGETS[*]} " == *" $1 "* ]] || { echo "unknown fuzz target: $1 (one of: ${TARGETS[*]})" >&2; exit 2; }
  selected=("$1")
fi
seconds=${2:-60}
build
for target in "${selected[@]}"; do
  run "$target" -max_total_time="$seconds"
done
