#!/usr/bin/env bash
# A stored query document run with the value its form posts (a page of 50 rows of
# a 1,000,000-row table after the posted ID, the action log on) on qmweb-host: the
# session, the document found by its number, its folder checked, logged, the
# recent files, the posted value made the run's parameter, the engine's run into a
# result table and the table written; against nginx with php-fpm doing the same
# from the same rows, side by side with wrk on loopback (-t4 -c50 -d10s). The rows
# come from the test PostgreSQL (document 1) and from a SQLite file of the same
# rows (document 2; the site's tables stay on PostgreSQL). Prints both hosts'
# figures for each and "ratio: X" last, our requests per second over theirs on the
# worse of the two (above 1: ours serves more).
# Usage: bench/web-query/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_web_begin web-query php8.2-sqlite3
here=$(cd "$(dirname "$0")" && pwd)
rows=${QM_BENCH_ROWS:-1000000}

# Our site and host.
export QM_BIG_SQLITE=$work/big.db
"$build/bench/bench-web-query-site" "$build/bin" "$work/publish" "$rows" "$QM_BIG_SQLITE"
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
for n in 1 2; do
  check_page "http://127.0.0.1:$ours_port/qmweb/query?filenum=$n" || { cat "$work/host.log" >&2; exit 1; }
done

# The peer: php-fpm with as many children as our workers, behind nginx (the
# children read QM_BIG_SQLITE).
bench_start_php_peer "$work" /qmweb/query "$here/page.php"
theirs_port=$bench_peer_port
for n in 1 2; do
  check_page "http://127.0.0.1:$theirs_port/qmweb/query?filenum=$n" || { cat "$work/php-fpm.log" >&2 || true; exit 1; }
done

# The post as wrk sends it.
bench_wrk_post_script "$body"
measure() { bench_wrk "$1" -t4 -c50 -d10s -s "$work/post.lua"; }
echo "rows: $rows; a page of 50 after ID 500000, the log on"
ratios=()
for engine in 1:PostgreSQL 2:SQLite; do
  echo "== ${engine#*:}"
  bench_web_pair "http://127.0.0.1:$ours_port/qmweb/query?filenum=${engine%%:*}" \
    "http://127.0.0.1:$theirs_port/qmweb/query?filenum=${engine%%:*}"
  figures=$(bench_web_figures)
  sed 's/^ratio:/ratio on '"${engine#*:}"':/' <<<"$figures"
  ratios+=("$(awk '/^ratio:/ { print $2 }' <<<"$figures")")
done
# The worse engine's ratio is the benchmark's.
printf '%s\n' "${ratios[@]}" | sort -g | head -1 | sed 's/^/ratio: /'
