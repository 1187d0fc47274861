#!/usr/bin/env bash
# A logged-in GET of the extension's main page "qmmain" (the session row and the
# folder tree's generation read in the test PostgreSQL, the user's disks and folders
# found in a tree of 5,020 entries, the template filled with script) on
# qmweb-host, against nginx with php-fpm serving the same page from the same rows,
# side by side with wrk on loopback (-t4 -c100 -d10s). Prints both hosts' figures,
# the logins per second of the host (each checks an Argon2id hash), and
# "ratio: X", our requests per second over theirs (above 1: ours serves more).
# Usage: bench/web-host/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_web_begin web-host php8.2-sqlite3
here=$(cd "$(dirname "$0")" && pwd)

# Our site and host.
"$build/bench/bench-web-host-site" "$build/bin" "$work/publish"
bench_web_serve

# A logged-in session: the login form's token, then the login.
bench_web_session qmmain
page=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$ours_port/qmweb/qmmain")
grep -q '<td id="username">王小明</td>' <<<"$page" || { echo "bench: the main page is wrong: $page" >&2; exit 1; }
folders=$(grep -o '可以打开的目录：[0-9]* 个' <<<"$page")

# The peer: php-fpm with as many children as our workers, behind nginx.
bench_start_php_peer "$work" /qmweb/qmmain "$here/page.php" "$here/page.html"
theirs_port=$bench_peer_port
peer=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$theirs_port/qmweb/qmmain")
grep -q "$folders" <<<"$peer" && grep -q '<td id="username">王小明</td>' <<<"$peer" \
  || { echo "bench: the peer's page is wrong: $peer" >&2; cat "$work/php-fpm.log" >&2 || true; exit 1; }
echo "page: $folders"

# wrk's figures: requests per second, the 99th percentile in ms, errors.
measure() { bench_wrk "$1" -t4 -c100 -d10s -H "Cookie: QMSESSION=$session"; }
bench_web_pair "http://127.0.0.1:$ours_port/qmweb/qmmain" "http://127.0.0.1:$theirs_port/qmweb/qmmain"
# Logins: 8 at a time for 10 seconds, each a form and a post whose password check
# (Argon2id, 64 MiB) runs at most a few at a time in the host.
login_worker() {
  local n=0 end=$((SECONDS + 10))
  while ((SECONDS < end)); do
    [[ $(bench_web_login "$ours_port" qmmain "$work/login-jar-$1") == 302 ]] && n=$((n + 1))
  done
  echo "$n"
}
logins=0
workers=()
for i in $(seq 8); do
  login_worker "$i" >"$work/logins-$i" &
  workers+=($!)
done
wait "${workers[@]}"
for i in $(seq 8); do logins=$((logins + $(cat "$work/logins-$i"))); done
awk -v n="$logins" 'BEGIN { printf "logins: %.1f per second (8 clients, Argon2id bounds it)\n", n / 10 }'
awk -v o="$ours_p99" -v t="$theirs_p99" 'BEGIN { printf "p99 ours / theirs: %.2f (goal <= 2)\n", (t > 0 ? o / t : 0) }'
bench_web_figures
