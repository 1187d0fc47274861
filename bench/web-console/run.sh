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
bench_need_built bin/qmweb-host bench/bench-web-console-site bin/Web/qmweb/qmweb.so
bench_need_packages nginx php8.2-fpm php8.2-pgsql wrk
bench_start_pg
bench_temp_dir work
here=$(cd "$(dirname "$0")" && pwd)
rows=${QM_BENCH_ROWS:-1000000}
statement="select * from BIG where ID > 500000 order by ID limit 50"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_port() {
  local _
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "bench: nothing listens on port $1" >&2
  exit 1
}

# Our site and host.
export QM_PROGRAM_DIR=$work/program
mkdir -p "$work/publish"
"$build/bench/bench-web-console-site" "$build/bin" "$work/publish" "$rows"
QT_QPA_PLATFORM=offscreen "$build/bin/qmweb-host" "$work/publish" --listen 127.0.0.1:0 >"$work/host.log" 2>&1 &
bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
for _ in $(seq 100); do
  ours_port=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/host.log" | grep -o '[0-9]*/$' | tr -d / || true)
  [[ -n $ours_port ]] && break
  sleep 0.1
done
[[ -n ${ours_port:-} ]] || { cat "$work/host.log" >&2; echo "bench: qmweb-host did not start" >&2; exit 1; }

# A logged-in administrator and the console's token.
jar=$work/cookies
token_of() { grep -o 'name="__qmcsrf" value="[^"]*"' | head -1 | sed 's/.*value="//; s/"$//'; }
token=$(curl -s -c "$jar" "http://127.0.0.1:$ours_port/qmweb/login" | token_of)
code=$(curl -s -b "$jar" -c "$jar" -o /dev/null -w '%{http_code}' --data-urlencode "UserName=王小明" --data-urlencode "Password=secret" \
  --data-urlencode "page=dbexplore" --data-urlencode "__qmcsrf=$token" "http://127.0.0.1:$ours_port/qmweb/login")
[[ $code == 302 ]] || { echo "bench: the login did not take ($code)" >&2; cat "$work/host.log" >&2; exit 1; }
session=$(awk '$6 == "QMSESSION" { print $7 }' "$jar" | tail -1)
token=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$ours_port/qmweb/dbexplore" | token_of)
body="SQLField=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$statement")&Action=RunSQL&__qmcsrf=$token"
check_page() {
  local page
  page=$(curl -s -b "QMSESSION=$session" --data "$body" "$1")
  [[ $(grep -c '<tr bgcolor="#F5FBFF">' <<<"$page") == 50 ]] && grep -q '>类别</td>' <<<"$page" && grep -q '<td>类别 1</td>' <<<"$page" \
    && grep -q '备注 &lt;500001&gt;' <<<"$page" || { echo "bench: the page of $1 is wrong: $page" >&2; return 1; }
}
check_page "http://127.0.0.1:$ours_port/qmweb/dbexplore"

# The peer: php-fpm with as many children as our workers, behind nginx.
source "$QM_TEST_PG_ENV"
mkdir -p "$work/php"
cp "$here/page.php" "$work/php/"
cat >"$work/php-fpm.conf" <<EOF2
[global]
pid = $work/php-fpm.pid
error_log = $work/php-fpm.log
daemonize = no
[bench]
listen = $work/php-fpm.sock
pm = static
pm.max_children = 25
clear_env = no
EOF2
QM_PG_DSN="pgsql:host=$PGHOST;port=$PGPORT;dbname=$PGDATABASE" QM_PG_USER=$PGUSER QM_PG_PASSWORD=$PGPASSWORD \
  /usr/sbin/php-fpm8.2 -R -F -y "$work/php-fpm.conf" >"$work/php-fpm.out" 2>&1 &
bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
theirs_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<EOF2
daemon off;
user root;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  fastcgi_temp_path $work/nginx/fastcgi;
  proxy_temp_path $work/nginx/proxy;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$theirs_port;
    location = /qmweb/dbexplore {
      include /etc/nginx/fastcgi_params;
      fastcgi_param SCRIPT_FILENAME $work/php/page.php;
      fastcgi_pass unix:$work/php-fpm.sock;
    }
  }
}
EOF2
for _ in $(seq 100); do [[ -S $work/php-fpm.sock ]] && break; sleep 0.1; done
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
wait_port "$theirs_port"
check_page "http://127.0.0.1:$theirs_port/qmweb/dbexplore" || { cat "$work/php-fpm.log" >&2 || true; exit 1; }

# The post as wrk sends it.
cat >"$work/post.lua" <<EOF2
wrk.method = "POST"
wrk.body = "$body"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.headers["Cookie"] = "QMSESSION=$session"
EOF2
# wrk's figures: requests per second, the 99th percentile in ms, answers not 2xx.
measure() {
  local out
  out=$(timeout 60 wrk -t4 -c50 -d10s --latency -s "$work/post.lua" "$1")
  local rps p99 unit bad errors
  rps=$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")
  read -r p99 unit < <(awk '$1 == "99%" { v = $2; u = v; gsub(/[0-9.]/, "", u); gsub(/[a-z]/, "", v); print v, u }' <<<"$out")
  case $unit in us) p99=$(awk -v v="$p99" 'BEGIN { print v / 1000 }') ;; s) p99=$(awk -v v="$p99" 'BEGIN { print v * 1000 }') ;; esac
  bad=$(awk '/Non-2xx or 3xx responses:/ { print $NF }' <<<"$out")
  errors=$(awk '/Socket errors:/ { n = 0; for (i = 3; i <= NF; i += 2) n += $(i + 1); print n }' <<<"$out" | tr -d ,)
  echo "$rps ${p99:-0} $(( ${bad:-0} + ${errors:-0} ))"
}
echo "rows: $rows; statement: $statement"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Warm both (connections, php's opcache).
measure "http://127.0.0.1:$ours_port/qmweb/dbexplore" >/dev/null
measure "http://127.0.0.1:$theirs_port/qmweb/dbexplore" >/dev/null
read -r ours_rps ours_p99 ours_bad < <(measure "http://127.0.0.1:$ours_port/qmweb/dbexplore")
read -r theirs_rps theirs_p99 theirs_bad < <(measure "http://127.0.0.1:$theirs_port/qmweb/dbexplore")
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'qmweb-host:      %10.1f req/s  p99 %8.2f ms  errors %s\n' "$ours_rps" "$ours_p99" "$ours_bad"
printf 'nginx + php-fpm: %10.1f req/s  p99 %8.2f ms  errors %s\n' "$theirs_rps" "$theirs_p99" "$theirs_bad"
awk -v o="$ours_rps" -v t="$theirs_rps" 'BEGIN { printf "ratio: %.2f\n", o / t }'
