#!/usr/bin/env bash
# A repository folder of 20,000 documents listed in the explorer (offscreen), against
# the sqlite3 shell selecting the same columns of the same rows.
# Usage: bench/explorer/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-explorer
bench_need_packages sqlite3
QT_QPA_PLATFORM=offscreen "$build/bench/bench-explorer"
