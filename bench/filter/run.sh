#!/usr/bin/env bash
# Filters a million-row table in the grid frame against the sqlite3 shell's WHERE.
# Usage: bench/filter/run.sh [build folder]; the last line is "ratio: X" (goal <= 3.0).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/bench-filter
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-filter" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$bench"
