# Helpers the benchmark scripts source: the build folder, the peers installed on
# demand, a private X display and the test PostgreSQL, each cleaned up on exit.
#   source "$(dirname "$0")/../lib.sh"; bench_init "$@"
# After bench_init: $root (the source tree) and $build (the build folder: the first
# argument, else $QM_BUILD_DIR, else build/).

bench_cleanups=()
bench_cleanup() {
  local i
  for ((i = ${#bench_cleanups[@]} - 1; i >= 0; i--)); do eval "${bench_cleanups[i]}" || true; done
}
trap bench_cleanup EXIT

bench_init() {
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${1:-${QM_BUILD_DIR:-$root/build}}
  build=$(cd "$build" && pwd)
  export LANG=C.UTF-8
  # A private runtime folder, so the programs neither share one nor complain of none.
  if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    bench_temp_dir XDG_RUNTIME_DIR
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
  fi
}

# Fails with the command that builds what is missing.
bench_need_built() {
  local f
  for f in "$@"; do
    [[ -x $build/$f ]] || { echo "build first: ninja -C $build $(basename "$f")" >&2; exit 1; }
  done
}

# Debian packages a benchmark needs (its peer, its tools): installed with apt-get
# when missing, for the benchmarks only.
bench_need_packages() {
  local missing=() p sudo=()
  for p in "$@"; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "bench: ${missing[*]} missing and no root rights to install them" >&2; exit 1; }
    sudo=(sudo)
  fi
  echo "bench: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q >/dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/quillmere-bench-apt.log 2>&1 \
    || { echo "bench: apt-get could not install ${missing[*]}; see /tmp/quillmere-bench-apt.log" >&2; exit 1; }
}

# A private Xvfb display for programs that must show real windows; exports DISPLAY.
bench_start_xvfb() {
  bench_need_packages xvfb
  local display=:$((100 + RANDOM % 400))
  Xvfb "$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
  bench_cleanups+=("kill $! 2>/dev/null")
  local _
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
  [[ -e /tmp/.X11-unix/X${display#:} ]] || { echo "bench: Xvfb did not start on $display" >&2; exit 1; }
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
}

# The throw-away PostgreSQL server of the tests; exports QM_TEST_PG_ENV.
bench_start_pg() {
  local state
  state=$(mktemp -d /tmp/qm-bench-pg.XXXXXX)
  bench_cleanups+=("'$root/tests/support/pg-fixture.sh' stop '$state' >/dev/null 2>&1; rm -rf '$state'")
  "$root/tests/support/pg-fixture.sh" start "$state" >&2 || { echo "bench: the test PostgreSQL did not start" >&2; exit 1; }
  export QM_TEST_PG_ENV=$state/pg.env
}

# A fresh temporary folder, removed on exit, in the variable named by $1.
bench_temp_dir() {
  local dir
  dir=$(mktemp -d /tmp/qm-bench.XXXXXX)
  bench_cleanups+=("rm -rf '$dir'")
  printf -v "$1" '%s' "$dir"
}

# The median of numbers (the upper one of an even count, as the C++ kit takes it).
bench_median() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int(NR / 2) + 1]}'
}

# A figure with the spread of its rounds:
#   LABEL: median M UNIT (min A, max B, N rounds)
# Usage: bench_spread LABEL UNIT VALUE...
bench_spread() {
  local label=$1 unit=$2
  shift 2
  printf '%s\n' "$@" | sort -g | awk -v label="$label" -v unit="$unit" \
    '{a[NR] = $1} END {printf "%s: median %.3f %s (min %.3f, max %.3f, %d rounds)\n", label, a[int(NR / 2) + 1], unit, a[1], a[NR], NR}'
}

# The seconds a command takes, as the clock on the wall counts them (its output
# goes where the caller sends it). Usage: bench_time COMMAND...
bench_time() {
  local start end
  start=$(date +%s.%N)
  "$@" >&2
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# Both workbooks of the xlsx benchmarks read back by our reader and compared: the
# check of ours, the two sizes, and an end with the peer's check when they differ.
# Usage: bench_xlsx_compare OURS.xlsx PEER.xlsx
bench_xlsx_compare() {
  "$build/bench/bench-xlsx-output-ours" check "$1" > "$work/ours-check.txt"
  "$build/bench/bench-xlsx-output-ours" check "$2" > "$work/peer-check.txt"
  cat "$work/ours-check.txt"
  echo "file sizes: ours $(stat -c %s "$1") bytes, peer $(stat -c %s "$2") bytes"
  cmp -s "$work/ours-check.txt" "$work/peer-check.txt" || { echo "the workbooks differ:"; cat "$work/peer-check.txt"; exit 1; }
}

# A free TCP port on loopback.
bench_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits until something listens on the loopback port; exits when nothing does.
bench_wait_port() {
  local _
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "bench: nothing listens on port $1" >&2
  exit 1
}

# The qmweb-host of the build on the publishing folder PUBLISH, its output in LOG.
# Sets bench_host_port and bench_host_pid. Usage: bench_start_web_host PUBLISH LOG
bench_start_web_host() {
  QT_QPA_PLATFORM=offscreen "$build/bin/qmweb-host" "$1" --listen 127.0.0.1:0 >"$2" 2>&1 &
  bench_host_pid=$!
  bench_cleanups+=("bench_stop_web_host $!")
  local _
  bench_host_port=
  for _ in $(seq 100); do
    bench_host_port=$(grep -o 'http://127.0.0.1:[0-9]*/' "$2" | grep -o '[0-9]*/$' | tr -d / || true)
    [[ -n $bench_host_port ]] && return 0
    sleep 0.1
  done
  cat "$2" >&2
  echo "bench: qmweb-host did not start" >&2
  exit 1
}

# Ends a host bench_start_web_host started, saying first its resident size at its
# peak (a login's password check alone takes 64 MiB for a moment) and at the end.
bench_stop_web_host() {
  local sizes
  sizes=$(awk '$1 == "VmHWM:" { peak = $2 } $1 == "VmRSS:" { now = $2 } END { if (peak) print "peak " peak " kB, at the end " now " kB" }' \
    "/proc/$1/status" 2>/dev/null || true)
  [[ -n $sizes ]] && echo "qmweb-host resident: $sizes" >&2
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# The PHP peer of the web benchmarks: php-fpm with 25 children (as many as the web
# host's workers) on the test PostgreSQL (as QM_PG_DSN, QM_PG_USER, QM_PG_PASSWORD),
# behind nginx answering LOCATION with SCRIPT; its files in the folder DIR. Sets
# behind nginx answering LOCATION with the first of the FILEs, all copied into
# DIR/php beside the pages' shared parts (kit/session.php and kit/tree.php); its
# other files in DIR. Sets bench_peer_port.
# Usage: bench_start_php_peer DIR LOCATION FILE...
bench_start_php_peer() {
  local dir=$1 location=$2 script=$1/php/$(basename "$3")
  mkdir -p "$dir/php"
  cp "${@:3}" "$root/bench/kit/session.php" "$root/bench/kit/tree.php" "$dir/php/"
  # shellcheck disable=SC1090
  source "$QM_TEST_PG_ENV"
  printf '%s\n' "[global]" "pid = $dir/php-fpm.pid" "error_log = $dir/php-fpm.log" "daemonize = no" "[bench]" \
    "listen = $dir/php-fpm.sock" "pm = static" "pm.max_children = 25" "clear_env = no" >"$dir/php-fpm.conf"
  QM_PG_DSN="pgsql:host=$PGHOST;port=$PGPORT;dbname=$PGDATABASE" QM_PG_USER=$PGUSER QM_PG_PASSWORD=$PGPASSWORD \
    /usr/sbin/php-fpm8.2 -R -F -y "$dir/php-fpm.conf" >"$dir/php-fpm.out" 2>&1 &
  bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
  bench_peer_port=$(bench_free_port)
  mkdir -p "$dir/nginx"
  printf '%s\n' "daemon off;" "user root;" "worker_processes auto;" "pid $dir/nginx/nginx.pid;" \
    "error_log $dir/nginx/error.log;" "events { worker_connections 1024; }" "http {" "  access_log off;" \
    "  client_body_temp_path $dir/nginx/body;" "  fastcgi_temp_path $dir/nginx/fastcgi;" \
    "  proxy_temp_path $dir/nginx/proxy;" "  uwsgi_temp_path $dir/nginx/uwsgi;" "  scgi_temp_path $dir/nginx/scgi;" \
    "  server {" "    listen 127.0.0.1:$bench_peer_port;" "    location = $location {" \
    "      include /etc/nginx/fastcgi_params;" "      fastcgi_param SCRIPT_FILENAME $script;" \
    "      fastcgi_pass unix:$dir/php-fpm.sock;" "    }" "  }" "}" >"$dir/nginx/nginx.conf"
  local _
  for _ in $(seq 100); do [[ -S $dir/php-fpm.sock ]] && break; sleep 0.1; done
  /usr/sbin/nginx -p "$dir/nginx" -c "$dir/nginx/nginx.conf" -e "$dir/nginx/error.log" &
  bench_cleanups+=("kill $! 2>/dev/null; wait $! 2>/dev/null")
  bench_wait_port "$bench_peer_port"
}

# What a web benchmark needs before it lays out its site: our host, the extension
# and its site program (bench/bench-NAME-site) built, the peer's packages (and any
# further PACKAGEs), the test PostgreSQL, and a work folder $work holding the
# program folder $QM_PROGRAM_DIR and $work/publish for the site.
# Usage: bench_web_begin NAME [PACKAGE...]
bench_web_begin() {
  bench_need_built bin/qmweb-host "bench/bench-$1-site" bin/Web/qmweb/qmweb.so
  bench_need_packages nginx php8.2-fpm php8.2-pgsql wrk "${@:2}"
  bench_start_pg
  bench_temp_dir work
  export QM_PROGRAM_DIR=$work/program
  mkdir -p "$work/publish"
}

# Our host serving the laid-out site in $work/publish, its log in $work/host.log.
# Sets ours_port.
bench_web_serve() {
  bench_start_web_host "$work/publish" "$work/host.log"
  ours_port=$bench_host_port
}

# The form token in the page on standard input.
bench_form_token() { grep -o 'name="__qmcsrf" value="[^"]*"' | head -1 | sed 's/.*value="//; s/"$//'; }

# Logs the benchmark sites' user 王小明 (password "secret") in to the web host at
# PORT with the login form's token, asking for PAGE, the cookies kept in JAR;
# prints the answer's HTTP code. Usage: bench_web_login PORT PAGE JAR
bench_web_login() {
  local token
  token=$(curl -s -c "$3" "http://127.0.0.1:$1/qmweb/login" | bench_form_token)
  curl -s -b "$3" -c "$3" -o /dev/null -w '%{http_code}' --data-urlencode "UserName=王小明" --data-urlencode "Password=secret" \
    --data-urlencode "page=$2" --data-urlencode "__qmcsrf=$token" "http://127.0.0.1:$1/qmweb/login"
}

# A session of that user on our host (bench_host_port, its log $work/host.log)
# for PAGE, or the benchmark ends. Sets session. Usage: bench_web_session PAGE
bench_web_session() {
  local jar=$work/cookies code
  code=$(bench_web_login "$bench_host_port" "$1" "$jar")
  [[ $code == 302 ]] || { echo "bench: the login did not take ($code)" >&2; cat "$work/host.log" >&2; exit 1; }
  session=$(awk '$6 == "QMSESSION" { print $7 }' "$jar" | tail -1)
}

# A wrk script posting BODY with our session, as $work/post.lua.
bench_wrk_post_script() {
  printf '%s\n' 'wrk.method = "POST"' "wrk.body = \"$1\"" \
    'wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"' "wrk.headers[\"Cookie\"] = \"QMSESSION=$session\"" >"$work/post.lua"
}

# Our host and the peer on the same page, side by side: the load printed, both
# warmed by one run (connections, php's opcache), then each measured by the
# caller's `measure URL` (a bench_wrk run). Sets ours_rps ours_p99 ours_bad and
# theirs_rps theirs_p99 theirs_bad. Usage: bench_web_pair OUR-URL THEIR-URL
bench_web_pair() {
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  measure "$1" >/dev/null
  measure "$2" >/dev/null
  read -r ours_rps ours_p99 ours_bad < <(measure "$1")
  read -r theirs_rps theirs_p99 theirs_bad < <(measure "$2")
}

# The figures bench_web_pair set, after the load, and last the ratio: our
# requests per second over the peer's.
bench_web_figures() {
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  printf 'qmweb-host:      %10.1f req/s  p99 %8.2f ms  errors %s\n' "$ours_rps" "$ours_p99" "$ours_bad"
  printf 'nginx + php-fpm: %10.1f req/s  p99 %8.2f ms  errors %s\n' "$theirs_rps" "$theirs_p99" "$theirs_bad"
  awk -v o="$ours_rps" -v t="$theirs_rps" 'BEGIN { printf "ratio: %.2f\n", o / t }'
}

# wrk's figures of a run on URL with the further wrk arguments: requests per
# second, the 99th percentile in ms, and the answers that were errors (neither 2xx
# nor 3xx, or socket errors). Usage: bench_wrk URL WRK-ARGUMENT...
bench_wrk() {
  local url=$1 out rps p99 unit bad errors
  shift
  out=$(timeout 60 wrk "$@" --latency "$url")
  rps=$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")
  read -r p99 unit < <(awk '$1 == "99%" { v = $2; u = v; gsub(/[0-9.]/, "", u); gsub(/[a-z]/, "", v); print v, u }' <<<"$out")
  case $unit in us) p99=$(awk -v v="$p99" 'BEGIN { print v / 1000 }') ;; s) p99=$(awk -v v="$p99" 'BEGIN { print v * 1000 }') ;; esac
  bad=$(awk '/Non-2xx or 3xx responses:/ { print $NF }' <<<"$out")
  errors=$(awk '/Socket errors:/ { n = 0; for (i = 3; i <= NF; i += 2) n += $(i + 1); print n }' <<<"$out" | tr -d ,)
  echo "$rps ${p99:-0} $((${bad:-0} + ${errors:-0}))"
}
