#!/usr/bin/env bash
# A million rows of a query written into a workbook template by our export, against
# libxlsxwriter's constant-memory writer (a small C program) writing the same cells
# from the same SQLite table; both workbooks are read back and compared.
# The two take turns; both sides' spread, then the ratio of the medians.
# Usage: bench/xlsx-output/run.sh [build folder] [rounds]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
bench_need_built bench/bench-xlsx-output-ours bench/bench-xlsx-output-peer
bench_need_packages sqlite3 bc
bench_temp_dir work
export QT_QPA_PLATFORM=offscreen QM_TEST_PROGRAM_SOURCE="$build/bin"

data="$work/data.sqlite"
sqlite3 "$data" < "$root/bench/xlsx-output/data.sql"

rounds=${2:-3}
peer_run() { bench_time "$build/bench/bench-xlsx-output-peer" "$data" "$work/peer.xlsx"; }

# A round of each to warm up, then the rounds in turns.
"$build/bench/bench-xlsx-output-ours" "$data" "$work/ours.xlsx" > "$work/ours.txt"
peer_run > /dev/null
ours=()
theirs=()
for _ in $(seq "$rounds"); do
  "$build/bench/bench-xlsx-output-ours" "$data" "$work/ours.xlsx" > "$work/ours.txt"
  ours+=("$(sed -n 's/^ours: \([0-9.]*\) s$/\1/p' "$work/ours.txt")")
  theirs+=("$(peer_run)")
done
grep -v '^ours:' "$work/ours.txt"

bench_xlsx_compare "$work/ours.xlsx" "$work/peer.xlsx"
bench_spread ours s "${ours[@]}"
bench_spread "libxlsxwriter (constant memory)" s "${theirs[@]}"
printf 'ratio: %.2f\n' "$(echo "$(bench_median "${ours[@]}") / $(bench_median "${theirs[@]}")" | bc -l)"
