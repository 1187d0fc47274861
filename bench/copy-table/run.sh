#!/usr/bin/env bash
# A 1,000,000-row local table pasted with its rows into the test PostgreSQL, against
# psql's \copy of the same rows.
# Usage: bench/copy-table/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-copy-table
bench_need_packages postgresql
bench_start_pg
bench_temp_dir program
QM_PROGRAM_DIR=$program "$build/bench/bench-copy-table"
