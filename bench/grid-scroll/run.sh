#!/usr/bin/env bash
# A 1,000,000-row local table in the data grid frame against sqlitebrowser on the same
# file, both on one private Xvfb display; xdotool sends the clicks and Ctrl+End to
# both programs.
# Usage: bench/grid-scroll/run.sh [build folder] [rounds]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
rounds=${2:-3}
bench_need_built bench/bench-grid-scroll
bench_need_packages sqlitebrowser xdotool
bench_start_xvfb
"$build/bench/bench-grid-scroll" "$rounds"
