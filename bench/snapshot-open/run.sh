#!/usr/bin/env bash
# Opens a million-row data snapshot in the data browser and the same rows in the peer
# browser (sqlitebrowser), both watched on a private Xvfb display, timing from the
# start of each program to its first painted rows. The peer and xdotool are installed
# by hand for the benchmark only.
# Usage: bench/snapshot-open/run.sh [build folder] [rounds]; last line "ratio: X" (goal <= 1.0).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
bench=$build/bench/bench-grid-scroll
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-grid-scroll" >&2; exit 1; }
command -v sqlitebrowser >/dev/null || { echo "the peer is missing: apt-get install sqlitebrowser" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }

display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
DISPLAY=$display QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$bench" "$rounds" snapshot
