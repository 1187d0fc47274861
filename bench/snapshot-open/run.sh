#!/usr/bin/env bash
# Opens a million-row data snapshot in the data browser and the same rows in the peer
# browser (sqlitebrowser), timing from the start of each program to its first painted
# rows: the grid benchmark's program in its snapshot mode, on its private display.
# Usage: bench/snapshot-open/run.sh [build folder] [rounds]; last line "ratio: X" (goal <= 1.0).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/bench/grid-scroll/run-grid-scroll.sh" "${1:-$root/build}" "${2:-3}" snapshot
