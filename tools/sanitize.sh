#!/usr/bin/env bash
# Builds everything with the address, undefined-behaviour and leak sanitizers in
# build-sanitize/ and runs the whole test suite there.
#   tools/sanitize.sh [ctest arguments ...]      e.g. tools/sanitize.sh -R tst_localtables
# QM_JOBS sets the build's and the suite's parallelism (default 2); QM_SANITIZE_TARGETS
# (space-separated) builds only those targets, for a run of their tests. Leaks inside Qt's
# font set-up and the database drivers are left out by tools/lsan.supp; everything
# else the sanitizers find fails its test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QM_SANITIZE_DIR:-$root/build-sanitize}"
jobs=${QM_JOBS:-2}
start=$(date +%s)
if [[ ! -f "$build/build.ninja" ]]; then
  # -O1 and line tables only: the reports keep file and line, the build is much lighter.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQM_SANITIZE=ON
fi
read -r -a targets <<< "${QM_SANITIZE_TARGETS:-}"
cmake --build "$build" --parallel "$jobs" ${targets[@]:+--target "${targets[@]}"}
built=$(date +%s)
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600 "$@" || status=$?
end=$(date +%s)
echo "sanitize: build $((built - start)) s, tests $((end - built)) s"
exit $status
