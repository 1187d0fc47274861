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
