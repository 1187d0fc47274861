#!/usr/bin/env bash
# The repository page "organ" of a logged-in user for a folder of 2,000 stored files
# (the session read, the recent files, the folder tree's generation, the place's
# path in a tree of 5,020 disks and folders with rights by group, every document's
# row selected and checked against the tree, names and types escaped) on
# qmweb-host, against nginx with php-fpm writing the same page from the same rows,
# side by side with wrk on loopback (-t4 -c50 -d10s). Prints both hosts' figures
# and "ratio: X", our requests per second over theirs (above 1: ours serves more).
# Usage: bench/web-organ/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_web_begin web-organ
here=$(cd "$(dirname "$0")" && pwd)
files=${QM_BENCH_FILES:-2000}
# 子目录2 of 目录1 of 盘0: granted through the group's right on its disk.
place="id1=738000&id2=10"

# Our site and host.
"$build/bench/bench-web-organ-site" "$build/bin" "$work/publish" "$files"
bench_web_serve

# A logged-in session: the login form's token, then the login.
bench_web_session organ

# The file rows of a page: the place's path and each file's row, as one line each.
file_rows() {
  curl -s -b "QMSESSION=$session" "$1" | tr -d '\r' | awk '/<li>位置: / { print } /^<tr>$/ { row = ""; on = 1 } on { row = row $0 } /^<\/tr>$/ && on { print row; on = 0 }'
}
file_rows "http://127.0.0.1:$ours_port/qmweb/organ?$place" >"$work/ours.rows"
shown=$(grep -c '<a href="query?id1=' "$work/ours.rows" || true)
[[ $shown == "$files" ]] && grep -q '盘0</a>->.*目录1</a>->.*子目录2</a>' "$work/ours.rows" && grep -q 'R&amp;D &lt;10&gt;.pdf' "$work/ours.rows" \
  || { echo "bench: our page shows $shown of $files files: $(head -c 2000 "$work/ours.rows")" >&2; cat "$work/host.log" >&2; exit 1; }

# The peer: php-fpm with as many children as our workers, behind nginx.
bench_start_php_peer "$work" /qmweb/organ "$here/page.php"
theirs_port=$bench_peer_port
file_rows "http://127.0.0.1:$theirs_port/qmweb/organ?$place" >"$work/theirs.rows"
cmp -s "$work/ours.rows" "$work/theirs.rows" \
  || { echo "bench: the peer's page differs:" >&2; diff "$work/ours.rows" "$work/theirs.rows" | head -20 >&2; cat "$work/php-fpm.log" >&2 || true; exit 1; }
echo "page: $shown files in the folder, the same rows from both"

# wrk's figures: requests per second, the 99th percentile in ms, errors.
measure() { bench_wrk "$1" -t4 -c50 -d10s -H "Cookie: QMSESSION=$session"; }
bench_web_pair "http://127.0.0.1:$ours_port/qmweb/organ?$place" "http://127.0.0.1:$theirs_port/qmweb/organ?$place"
bench_web_figures
