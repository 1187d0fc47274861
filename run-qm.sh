#!/usr/bin/env bash
# Builds Quillmere and starts the desktop program on the sample database (set
# QM_PROGRAM_DIR to use another program folder).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bash "$root/tools/configure-build.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run-qm: no display found; start it from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
# QM keeps its settings and the sample's own tables in its program folder. It runs on
# a folder of its own, refreshed from the one the build laid out, so the tests, which
# start from the build's, never meet what a session left behind.
if [[ -z "${QM_PROGRAM_DIR:-}" ]]; then
  export QM_PROGRAM_DIR="$root/build/qm-run"
  mkdir -p "$QM_PROGRAM_DIR"
  for f in "$root/build/bin/"*; do
    if [[ -d "$f" || ! -x "$f" ]]; then cp -ru "$f" "$QM_PROGRAM_DIR/"; fi
  done
fi
exec "$root/build/bin/QM" "$@"
