#!/usr/bin/env bash
# Filters a million-row table in the grid frame against the sqlite3 shell's WHERE on
# the same file. Usage: bench/filter/run.sh [build folder]; the last line is "ratio: X".
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
bench_need_built bench/bench-filter
bench_need_packages sqlite3
QT_QPA_PLATFORM=offscreen "$build/bench/bench-filter"
