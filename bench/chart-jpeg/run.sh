#!/usr/bin/env bash
# Runs bench-chart-jpeg offscreen (a picture needs no display), gnuplot-nox as the
# peer, with the machine's load before and after.
# Usage: bench/chart-jpeg/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-chart-jpeg
bench_need_packages gnuplot-nox sqlite3
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench-chart-jpeg")
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$out"
