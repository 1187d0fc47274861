#!/usr/bin/env bash
# Runs bench-form-open under the offscreen platform (both sides paint the same way).
# Usage: bench/form-open/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/bench-form-open
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-form-open" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$bench"
