#!/usr/bin/env bash
# Runs bench-chart-designer on a private X display (the designer shows a real
# window), gnuplot-nox as the peer.
# Usage: bench/chart-designer/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-chart-designer
bench_need_packages gnuplot-nox sqlite3
bench_start_xvfb
"$build/bench/bench-chart-designer"
