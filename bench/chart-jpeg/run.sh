#!/usr/bin/env bash
# Runs bench-chart-jpeg offscreen (a picture needs no display): it releases a site
# from the build's program folder, starts qmweb-host on it and asks for the
# picture; gnuplot-nox is the peer. The machine's load is printed before and after.
# Usage: bench/chart-jpeg/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-chart-jpeg bin/qmweb-host bin/Web/qmweb/qmweb.so
bench_need_packages gnuplot-nox sqlite3
bench_temp_dir work
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$(TMPDIR=$work QT_QPA_PLATFORM=offscreen QM_TEST_PROGRAM_SOURCE=$build/bin "$build/bench/bench-chart-jpeg")
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$out"
