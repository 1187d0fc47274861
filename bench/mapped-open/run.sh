#!/usr/bin/env bash
# A 200,000-row table read through OpenQuery with and without field mappings, against
# the sqlite3 shell on the same file.
# Usage: bench/mapped-open/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-mapped-open
bench_need_packages sqlite3
"$build/bench/bench-mapped-open"
