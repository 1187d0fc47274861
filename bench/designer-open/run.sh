#!/usr/bin/env bash
# Runs bench-designer-open under the offscreen platform (both sides paint the same way).
# Usage: bench/designer-open/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/bench-designer-open
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-designer-open" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$bench"
