#!/bin/sh
# Usage: bench/repository/run.sh [build-dir]. Prints the figures, "ratio: X" last.
set -e
build=$(cd "${1:-build}" && pwd)
export QM_TEST_PROGRAM_SOURCE="$build/bin" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
exec "$build/bench/bench-repository"
