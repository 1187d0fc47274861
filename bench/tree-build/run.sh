#!/usr/bin/env bash
# Runs bench-tree-build under the offscreen platform (both sides paint the same way).
# Usage: bench/tree-build/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/bench-tree-build
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-tree-build" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$bench"
