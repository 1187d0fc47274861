#!/usr/bin/env bash
# The repository and query pages as a user meets them, by hand and not part of the
# suite: run.sh releases the web and logs in (its screenshots first), then files
# whose names hold markup, quotes and "&" are stored beside a page, a download and
# a query, and headless Chromium browses them as 张伟.
# Screenshots go to OUT_DIR: 6-repository-start, 7-repository-folder, 8-query-html,
# 9-recent-files.
# Usage: tests/web/e2e/repository.sh BUILD_DIR OUT_DIR   (what run.sh needs)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
host=
cleanup() {
  [[ -n $host ]] && kill "$host" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

TMPDIR=$scratch KEEP=1 "$here/run.sh" "$build" "$out"
work=$(ls -d "$scratch"/tmp.* | head -1)
db=$work/web.sqlite

# Files in 公共资料 (738000/1000) and its folder 月报 (738000/2000).
hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }
sqlite3 "$db" <<SQL
insert into QM__ORDER (A1, A2, A3, A4, A6, A7, A8, A9) values
 (738100, 1000, '<script>alert(1)</script>.htm', 40, 5, 738000, 1000, X'$(hex '<p id="inner">存放在资料库中的页面</p>')'),
 (738100, 2000, 'R&D "报告" <b>.txt', 5, null, 738000, 1000, X'$(hex 'notes')'),
 (738100, 3000, '销售月报.qry', 8, 12, 738000, 2000, X'$(hex '<查询/>')'),
 (738100, 4000, '客户表.zip', 2048, 12, 738000, 2000, X'$(hex 'PK')');
SQL

"$build/bin/qmweb-host" "$work/publish" --listen 127.0.0.1:0 >"$scratch/host.log" 2>&1 &
host=$!
port=
for _ in $(seq 100); do
  port=$(grep -o 'http://127.0.0.1:[0-9]*/' "$scratch/host.log" | grep -o '[0-9]*/$' | tr -d / || true)
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { cat "$scratch/host.log" >&2; exit 1; }
/usr/bin/python3 "$here/repository.py" "http://127.0.0.1:$port" "$out"
echo "screenshots in $out"
