#!/usr/bin/env bash
# An administrator's SQL console select of a 50-row keyset page of a 1,000,000-row
# table with one code-list mapping (the console posts the statement with its token,
# logs it, runs it on the test PostgreSQL, maps the labels and the code texts and
# writes the escaped grid) on qmweb-host, against nginx with php-fpm doing the same
# from the same rows, side by side with wrk on loopback (-t4 -c50 -d10s). Prints
# both hosts' figures and "ratio: X", our requests per second over theirs (above 1:
# ours serves more).
# Usage: bench/web-console/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_web_begin web-console
here=$(cd "$(dirname "$0")" && pwd)
rows=${QM_BENCH_ROWS:-1000000}
statement="select * from BIG where ID > 500000 order by ID limit 50"

# Our site and host.
"$build/bench/bench-web-console-site" "$build/bin" "$work/publish" "$rows"
bench_web_serve

# A logged-in administrator and the console's token.
bench_web_session dbexplore
token=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$ours_port/qmweb/dbexplore" | bench_form_token)
body="SQLField=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$statement")&Action=RunSQL&__qmcsrf=$token"
check_page() {
  local page
  page=$(curl -s -b "QMSESSION=$session" --data "$body" "$1")
  [[ $(grep -c '<tr bgcolor="#F5FBFF">' <<<"$page") == 50 ]] && grep -q '>类别</td>' <<<"$page" && grep -q '<td>类别 1</td>' <<<"$page" \
    && grep -q '备注 &lt;500001&gt;' <<<"$page" || { echo "bench: the page of $1 is wrong: $page" >&2; return 1; }
}
check_page "http://127.0.0.1:$ours_port/qmweb/dbexplore"

# The peer: php-fpm with as many children as our workers, behind nginx.
bench_start_php_peer "$work" /qmweb/dbexplore "$here/page.php"
theirs_port=$bench_peer_port
check_page "http://127.0.0.1:$theirs_port/qmweb/dbexplore" || { cat "$work/php-fpm.log" >&2 || true; exit 1; }

# The post as wrk sends it.
bench_wrk_post_script "$body"
measure() { bench_wrk "$1" -t4 -c50 -d10s -s "$work/post.lua"; }
echo "rows: $rows; statement: $statement"
bench_web_pair "http://127.0.0.1:$ours_port/qmweb/dbexplore" "http://127.0.0.1:$theirs_port/qmweb/dbexplore"
bench_web_figures
