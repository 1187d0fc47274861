#!/usr/bin/env bash
# A stored query document run with the value its form posts (a page of 50 rows of
# a 1,000,000-row table after the posted ID, the action log on) on qmweb-host: the
# session, the document found by its number, its folder checked, logged, the
# recent files, the posted value made the run's parameter, the engine's run into a
# result table and the table written; against nginx with php-fpm doing the same
# from the same rows, side by side with wrk on loopback (-t4 -c50 -d10s). Prints
# both hosts' figures and "ratio: X", our requests per second over theirs (above
# 1: ours serves more). On the test PostgreSQL.
# Usage: bench/web-query/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_web_begin web-query
here=$(cd "$(dirname "$0")" && pwd)
rows=${QM_BENCH_ROWS:-1000000}

# Our site and host.
"$build/bench/bench-web-query-site" "$build/bin" "$work/publish" "$rows"
bench_web_serve

# A logged-in session and the form's token.
bench_web_session query
token=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$ours_port/qmweb/query?filenum=1" | bench_form_token)
[[ -n $token ]] || { echo "bench: the query's form did not come" >&2; cat "$work/host.log" >&2; exit 1; }
body="startEditA=500000&__qmcsrf=$token"
check_page() {
  local page
  page=$(curl -s -b "QMSESSION=$session" --data "$body" "$1" | tr -d "\r")
  [[ $(grep -c '^<tr' <<<"$page") == 51 ]] && grep -q '分页 500000' <<<"$page" && grep -q '>500001<' <<<"$page" \
    && grep -q '备注 &lt;500050&gt;' <<<"$page" || { echo "bench: the page of $1 is wrong: $page" >&2; return 1; }
}
check_page "http://127.0.0.1:$ours_port/qmweb/query?filenum=1" || { cat "$work/host.log" >&2; exit 1; }

# The peer: php-fpm with as many children as our workers, behind nginx.
bench_start_php_peer "$work" /qmweb/query "$here/page.php"
theirs_port=$bench_peer_port
check_page "http://127.0.0.1:$theirs_port/qmweb/query?filenum=1" || { cat "$work/php-fpm.log" >&2 || true; exit 1; }

# The post as wrk sends it.
bench_wrk_post_script "$body"
measure() { bench_wrk "$1" -t4 -c50 -d10s -s "$work/post.lua"; }
echo "rows: $rows; a page of 50 after ID 500000, the log on"
bench_web_pair "http://127.0.0.1:$ours_port/qmweb/query?filenum=1" "http://127.0.0.1:$theirs_port/qmweb/query?filenum=1"
bench_web_figures
