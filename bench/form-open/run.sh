#!/usr/bin/env bash
# Runs bench-form-open under the offscreen platform (both sides paint the same way).
# Usage: bench/form-open/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-form-open
QT_QPA_PLATFORM=offscreen "$build/bench/bench-form-open"
