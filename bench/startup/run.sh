#!/usr/bin/env bash
# Start-up to a shown main window: QM on a fresh program folder with 50 aliases against the
# sqlite3-based peer sqlitebrowser on an empty home, both started the same way on one
# Xvfb display, alternately, several rounds. Prints both sides' spread (median, least
# and greatest round) and, last, the ratio of the medians ours / peer (below 1.0: ours
# is faster).
# Usage: bench/startup/run.sh [build folder] [rounds]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
rounds=${2:-9}
bench_need_built bench/startup-probe bin/QM
bench_need_packages sqlitebrowser
bench_start_xvfb
probe=$build/bench/startup-probe
qm=$build/bin/QM
peer=$(command -v sqlitebrowser)
bench_temp_dir work

# The program folder as the build lays it out, before any start wrote to it.
template=$work/template
mkdir -p "$template"
for d in XML Web SysData Help Sample; do
  [[ -d $build/bin/$d ]] && cp -r "$build/bin/$d" "$template/"
done
rm -f "$template/Config.ini" "$template/Engine.ini"
# 50 aliases: local folders, SQLite files and a PostgreSQL server that is down; the
# main window must not wait on any of them.
mkdir -p "$work/data"
{
  for i in $(seq 1 24); do
    mkdir -p "$work/data/folder$i"
    printf '[本地%d]\nDriver=STANDARD\nPath=%s\n\n' "$i" "$work/data/folder$i"
  done
  for i in $(seq 1 25); do
    printf '[SQLite%d]\nDriver=SQLITE\nPath=%s\n\n' "$i" "$work/data/file$i.sqlite"
  done
  printf '[停机服务器]\nDriver=POSTGRESQL\nHost=127.0.0.1\nPort=1\nDatabase=none\nUser Name=nobody\n\n'
} > "$template/Engine.ini"

ours=()
theirs=()
for i in $(seq "$rounds"); do
  folder=$work/qm$i; cp -r "$template" "$folder"
  home=$work/home-qm$i; mkdir -p "$home"
  ours+=("$(HOME=$home XDG_CONFIG_HOME=$home/.config QM_PROGRAM_DIR=$folder "$probe" "Valtorin Quillmere" "$qm")")
  home=$work/home-peer$i; mkdir -p "$home"
  theirs+=("$(HOME=$home XDG_CONFIG_HOME=$home/.config "$probe" "DB Browser for SQLite" "$peer")")
done

m_ours=$(bench_median "${ours[@]}")
m_peer=$(bench_median "${theirs[@]}")
bench_spread "QM start-up to shown main window with 50 aliases (local, SQLite, a PostgreSQL server down)" ms "${ours[@]}"
bench_spread "sqlitebrowser start-up to shown main window" ms "${theirs[@]}"
awk -v a="$m_ours" -v b="$m_peer" 'BEGIN {printf "ratio: %.2f\n", a / b}'
