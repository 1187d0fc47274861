#!/usr/bin/env bash
# The SQL console in headless Chromium, by hand and not part of the suite: the
# web-console benchmark's site with a small table on the test PostgreSQL, the host
# started on it, and console.py posting statements. Screenshots go to OUT_DIR.
# Usage: tests/web/e2e/console.sh BUILD_DIR OUT_DIR   (needs chromium, chromium-driver
# and python3-selenium; the targets bench-web-console and qmweb-host built)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
host=
cleanup() {
  [[ -n $host ]] && { kill "$host" 2>/dev/null || true; wait "$host" 2>/dev/null || true; }
  "$root/tests/support/pg-fixture.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
"$root/tests/support/pg-fixture.sh" start "$work/pg" >/dev/null
export QM_TEST_PG_ENV=$work/pg/pg.env QM_PROGRAM_DIR=$work/program
mkdir -p "$work/publish"
"$build/bench/bench-web-console-site" "$build/bin" "$work/publish" 1000
QT_QPA_PLATFORM=offscreen "$build/bin/qmweb-host" "$work/publish" --listen 127.0.0.1:0 >"$work/host.log" 2>&1 &
host=$!
for _ in $(seq 100); do
  port=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/host.log" | grep -o '[0-9]*/$' | tr -d / || true)
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n ${port:-} ]] || { cat "$work/host.log" >&2; exit 1; }
/usr/bin/python3 "$here/console.py" "http://127.0.0.1:$port" "$out" "$QM_PROGRAM_DIR/Config.ini"
