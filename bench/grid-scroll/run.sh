#!/usr/bin/env bash
# A 1,000,000-row local table in the database browser window against sqlitebrowser on
# the same file, both on one private Xvfb display; xdotool sends the clicks and
# Ctrl+End to both programs. A third argument shows ours in another window (grid: the
# bare grid frame; see OursWindows.h).
# Usage: bench/grid-scroll/run.sh [build folder] [rounds] [mode]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
rounds=${2:-3}
bench_need_built bench/bench-grid-scroll
bench_need_packages sqlitebrowser xdotool
bench_start_xvfb
"$build/bench/bench-grid-scroll" "$rounds" "${3:-dbexplore}"
