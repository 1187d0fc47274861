#!/usr/bin/env bash
# Opens a million-row data snapshot from a database's repository in the data browser
# and the same rows in the peer browser (sqlitebrowser), timing from the start of each
# program to its first painted rows: the grid benchmark's program in its snapshot
# mode, on a private Xvfb display.
# Usage: bench/snapshot-open/run.sh [build folder] [rounds]; the last line is "ratio: X".
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
rounds=${2:-3}
bench_need_built bench/bench-grid-scroll
bench_need_packages sqlitebrowser xdotool sqlite3 time
bench_start_xvfb
"$build/bench/bench-grid-scroll" "$rounds" snapshot
