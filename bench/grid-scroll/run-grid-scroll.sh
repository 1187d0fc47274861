#!/usr/bin/env bash
# Runs bench-grid-scroll on a private Xvfb display. The peer, sqlitebrowser, and
# xdotool (which sends the clicks and Ctrl+End to both programs) are installed by hand
# for the benchmark only.
# Ours is the database browser window unless a third argument names another mode
# (grid: the bare grid frame; see OursWindows.h).
# Usage: bench/grid-scroll/run-grid-scroll.sh [build folder] [rounds] [mode]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
mode=${3:-dbexplore}
bench=$build/bench/bench-grid-scroll
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-grid-scroll" >&2; exit 1; }
command -v sqlitebrowser >/dev/null || { echo "the peer is missing: apt-get install sqlitebrowser" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing: apt-get install xdotool" >&2; exit 1; }

display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
DISPLAY=$display QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$bench" "$rounds" "$mode"
