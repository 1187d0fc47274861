#!/usr/bin/env bash
# A 10,000,000-row local table opened, jumped in and copied, against the sqlite3 shell
# on the same file.
# Usage: bench/open-table/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-open-table
bench_need_packages sqlite3
"$build/bench/bench-open-table"
