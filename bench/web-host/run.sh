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
bench_need_built bin/qmweb-host bench/bench-web-host-site bin/Web/qmweb/qmweb.so
bench_need_packages nginx php8.2-fpm php8.2-sqlite3 php8.2-pgsql wrk
bench_start_pg
bench_temp_dir work
here=$(cd "$(dirname "$0")" && pwd)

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
"$build/bench/bench-web-host-site" "$build/bin" "$work/publish"
QT_QPA_PLATFORM=offscreen "$build/bin/qmweb-host" "$work/publish" --listen 127.0.0.1:0 >"$work/host.log" 2>&1 &
bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
for _ in $(seq 100); do
  ours_port=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/host.log" | grep -o '[0-9]*/$' | tr -d / || true)
  [[ -n $ours_port ]] && break
  sleep 0.1
done
[[ -n ${ours_port:-} ]] || { cat "$work/host.log" >&2; echo "bench: qmweb-host did not start" >&2; exit 1; }

# A logged-in session: the login form's token, then the login.
login() {
  local jar=$1 token
  token=$(curl -s -c "$jar" "http://127.0.0.1:$ours_port/qmweb/login" | grep -o 'name="__qmcsrf" value="[^"]*"' | head -1 | sed 's/.*value="//; s/"$//')
  curl -s -b "$jar" -c "$jar" -o /dev/null -w '%{http_code}' --data-urlencode "UserName=王小明" --data-urlencode "Password=secret" \
    --data-urlencode "page=qmmain" --data-urlencode "__qmcsrf=$token" "http://127.0.0.1:$ours_port/qmweb/login"
}
jar=$work/cookies
[[ $(login "$jar") == 302 ]] || { echo "bench: the login did not take" >&2; cat "$work/host.log" >&2; exit 1; }
session=$(awk '$6 == "QMSESSION" { print $7 }' "$jar" | tail -1)
page=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$ours_port/qmweb/qmmain")
grep -q '<td id="username">王小明</td>' <<<"$page" || { echo "bench: the main page is wrong: $page" >&2; exit 1; }
folders=$(grep -o '可以打开的目录：[0-9]* 个' <<<"$page")

# The peer: php-fpm with as many children as our workers, behind nginx.
source "$QM_TEST_PG_ENV"
mkdir -p "$work/php"
cp "$here/page.php" "$here/page.html" "$work/php/"
cat >"$work/php-fpm.conf" <<EOF
[global]
pid = $work/php-fpm.pid
error_log = $work/php-fpm.log
daemonize = no
[bench]
listen = $work/php-fpm.sock
pm = static
pm.max_children = 25
clear_env = no
EOF
QM_PG_DSN="pgsql:host=$PGHOST;port=$PGPORT;dbname=$PGDATABASE" QM_PG_USER=$PGUSER QM_PG_PASSWORD=$PGPASSWORD \
  /usr/sbin/php-fpm8.2 -R -F -y "$work/php-fpm.conf" >"$work/php-fpm.out" 2>&1 &
bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
theirs_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<EOF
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
    location = /qmweb/qmmain {
      include /etc/nginx/fastcgi_params;
      fastcgi_param SCRIPT_FILENAME $work/php/page.php;
      fastcgi_pass unix:$work/php-fpm.sock;
    }
  }
}
EOF
for _ in $(seq 100); do [[ -S $work/php-fpm.sock ]] && break; sleep 0.1; done
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
wait_port "$theirs_port"
peer=$(curl -s -b "QMSESSION=$session" "http://127.0.0.1:$theirs_port/qmweb/qmmain")
grep -q "$folders" <<<"$peer" && grep -q '<td id="username">王小明</td>' <<<"$peer" \
  || { echo "bench: the peer's page is wrong: $peer" >&2; cat "$work/php-fpm.log" >&2 || true; exit 1; }
echo "page: $folders"

# wrk's figures: requests per second, the 99th percentile in ms, answers not 2xx.
measure() {
  local out
  out=$(timeout 60 wrk -t4 -c100 -d10s --latency -H "Cookie: QMSESSION=$session" "$1")
  local rps p99 unit bad
  rps=$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")
  read -r p99 unit < <(awk '$1 == "99%" { v = $2; u = v; gsub(/[0-9.]/, "", u); gsub(/[a-z]/, "", v); print v, u }' <<<"$out")
  case $unit in us) p99=$(awk -v v="$p99" 'BEGIN { print v / 1000 }') ;; s) p99=$(awk -v v="$p99" 'BEGIN { print v * 1000 }') ;; esac
  bad=$(awk '/Non-2xx or 3xx responses:/ { print $NF }' <<<"$out")
  echo "$rps ${p99:-0} ${bad:-0}"
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Warm both (connections, compiled templates, php's opcache).
measure "http://127.0.0.1:$ours_port/qmweb/qmmain" >/dev/null
measure "http://127.0.0.1:$theirs_port/qmweb/qmmain" >/dev/null
read -r ours_rps ours_p99 ours_bad < <(measure "http://127.0.0.1:$ours_port/qmweb/qmmain")
read -r theirs_rps theirs_p99 theirs_bad < <(measure "http://127.0.0.1:$theirs_port/qmweb/qmmain")
# Logins: 8 at a time for 10 seconds, each a form and a post whose password check
# (Argon2id, 64 MiB) runs at most a few at a time in the host.
login_worker() {
  local n=0 end=$((SECONDS + 10))
  while ((SECONDS < end)); do
    [[ $(login "$work/login-jar-$1") == 302 ]] && n=$((n + 1))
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
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v n="$logins" 'BEGIN { printf "logins: %.1f per second (8 clients, Argon2id bounds it)\n", n / 10 }'
printf 'qmweb-host:      %10.1f req/s  p99 %8.2f ms  non-2xx %s\n' "$ours_rps" "$ours_p99" "$ours_bad"
printf 'nginx + php-fpm: %10.1f req/s  p99 %8.2f ms  non-2xx %s\n' "$theirs_rps" "$theirs_p99" "$theirs_bad"
awk -v o="$ours_p99" -v t="$theirs_p99" 'BEGIN { printf "p99 ours / theirs: %.2f (goal <= 2)\n", (t > 0 ? o / t : 0) }'
awk -v o="$ours_rps" -v t="$theirs_rps" 'BEGIN { printf "ratio: %.2f\n", o / t }'
