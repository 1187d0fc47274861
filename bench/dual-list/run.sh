#!/usr/bin/env bash
# Runs bench-dual-list on a private Xvfb display (offscreen when there is no Xvfb).
# Usage: bench/dual-list/run.sh [build folder] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
bench=$build/bench/bench-dual-list
[[ -x $bench ]] || { echo "build first: ninja -C $build bench-dual-list" >&2; exit 1; }
export LANG=C.UTF-8
if command -v Xvfb >/dev/null; then
  display=:$((100 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
"$bench" "$build/bin" "$rounds"
