#!/usr/bin/env bash
# A stored form document on the query page of a logged-in user (the session read
# and written back, the document's row read and checked against the folder tree,
# the form's statements run and the page written: a 200-item combo box, a
# 2,000-item check list, a time control and a three-level tree of 2,000 leaves
# whose leaves each fill a check list of shops by one statement) on qmweb-host,
# against nginx with php-fpm writing the same page from the same rows, side by side
# with wrk on loopback (-t2 -c4 -d10s). Prints both hosts' figures and
# "ratio: X", our requests per second over theirs (above 1: ours serves more).
# Beside it, ours one page at a time with and without the dependent statements.
# Usage: bench/web-form/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_web_begin web-form
here=$(cd "$(dirname "$0")" && pwd)

# Our site and host.
{ read -r document; read -r plain; } < <("$build/bench/bench-web-form-site" "$build/bin" "$work/publish")
bench_web_serve

# A logged-in session: the login form's token, then the login.
bench_web_session organ

# A page with its session's token masked: both hosts write the same otherwise.
page() { curl -s -b "QMSESSION=$session" "$1" | sed 's/name="__qmcsrf" value="[^"]*"/name="__qmcsrf" value="-"/'; }
page "http://127.0.0.1:$ours_port/qmweb/query?$document" >"$work/ours.html"
leaves=$(grep -c "^R\[R.length\]='shop&" "$work/ours.html" || true)
grep -q '<form name="form1"' "$work/ours.html" && grep -q '商品 &lt;2000&gt; &amp; &quot;货&quot;' "$work/ours.html" && [[ $leaves == 6000 ]] \
  || { cp "$work/ours.html" /tmp/web-form-ours.html; echo "bench: our form page is not whole ($leaves shop lines), kept as /tmp/web-form-ours.html" >&2; cat "$work/host.log" >&2; exit 1; }

# The peer: php-fpm with as many children as our workers, behind nginx.
bench_start_php_peer "$work" /qmweb/query "$here/page.php" "$build/bin/Web/qmweb/utils.js"
theirs_port=$bench_peer_port
page "http://127.0.0.1:$theirs_port/qmweb/query?$document" >"$work/theirs.html"
if ! cmp -s "$work/ours.html" "$work/theirs.html"; then
  cp "$work/ours.html" /tmp/web-form-ours.html
  cp "$work/theirs.html" /tmp/web-form-theirs.html
  echo "bench: the peer's page differs (both kept as /tmp/web-form-ours.html and /tmp/web-form-theirs.html):" >&2
  diff "$work/ours.html" "$work/theirs.html" | head -20 >&2
  cat "$work/php-fpm.log" >&2 || true
  exit 1
fi
echo "page: $(wc -c <"$work/ours.html") bytes, 2,000 leaves filling $leaves shop lines, the same from both"

# A side figure of ours alone: one page at a time, with the tree's 2,000 dependent
# statements and without them (the shop list filled once), to show their share.
page_ms() { curl -s -o /dev/null -w '%{time_total}\n' -b "QMSESSION=$session" "$1" | awk '{ print $1 * 1000 }'; }
with=() without=()
for _ in 1 2 3 4 5; do
  with+=("$(page_ms "http://127.0.0.1:$ours_port/qmweb/query?$document")")
  without+=("$(page_ms "http://127.0.0.1:$ours_port/qmweb/query?$plain")")
done
bench_spread "one page, with the dependent statements" ms "${with[@]}"
bench_spread "one page, without them" ms "${without[@]}"

# wrk's figures: requests per second, the 99th percentile in ms, errors.
measure() { bench_wrk "$1" -t2 -c4 -d10s --timeout 30s -H "Cookie: QMSESSION=$session"; }
bench_web_pair "http://127.0.0.1:$ours_port/qmweb/query?$document" "http://127.0.0.1:$theirs_port/qmweb/query?$document"
bench_web_figures
