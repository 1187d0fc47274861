#!/usr/bin/env bash
# Builds Quillmere and starts the desktop program on the sample database, with the
# program folder the build laid out (set QM_PROGRAM_DIR to use another one).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bash "$root/tools/configure-build.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run-qm: no display found; start it from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
exec "$root/build/bin/QM" "$@"
