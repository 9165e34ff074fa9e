#!/usr/bin/env bash
# The tests whose outcome depends on who runs them, as an ordinary user. The
# main run covers, as root, those only root can run (giving a file to another
# user, a velkor killed under another user's name); root writes into
# read-only folders and files, so the tests of those and of a user without
# write permission skip or take root's path there. This runs them as the user
# velkor-ci, made when missing, on the build where it is: its folders are
# readable to all, and nothing in them is written.
#   scripts/test-as-user.sh [BUILD_DIR]   (default build/); as root, or with
#                                         sudo that asks no password
set -euo pipefail
cd "$(dirname "$0")/.."

build="$(realpath "${1:-build}")"
TEST_USER=velkor-ci
# A test binary of the build, then the tests of it that need an ordinary user.
SUBSETS=(
  "tests/compiler/compiler_tests *ReadOnly*"
  "tests/files/files_tests *ReadOnly*"
  "tests/files/regs_command_tests *MayNotWrite*"
  "tests/link/link_test *ReadOnly*"
)

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -n bash "$0" "$@"
fi
id -u "$TEST_USER" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$TEST_USER"
as_user() { runuser -u "$TEST_USER" -- env HOME=/tmp TMPDIR=/tmp LANG=C.UTF-8 "$@"; }
if ! as_user test -x "$build/cli/velkor"; then
  echo "test-as-user.sh: $TEST_USER cannot reach $build/cli/velkor; every folder on the way must let others through" >&2
  exit 1
fi

failures=0
for subset in "${SUBSETS[@]}"; do
  binary="$build/${subset%% *}"
  filter="${subset#* }"
  echo "== as $TEST_USER: ${subset%% *} --gtest_filter=$filter"
  output="$(as_user "$binary" --gtest_filter="$filter" 2>&1)" && status=0 || status=$?
  printf '%s\n' "$output" | grep -E '^\[ +(OK|FAILED|SKIPPED|PASSED) +\]' || true
  # A renamed test must not drop out unnoticed, nor one that skips count as run.
  if [ "$status" -ne 0 ] || ! grep -q '^\[  PASSED  \] [1-9]' <<<"$output" || grep -q '^\[  SKIPPED \]' <<<"$output"; then
    echo "test-as-user.sh: ${subset%% *} $filter: failed, skipped or found nothing to run" >&2
    printf '%s\n' "$output" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
