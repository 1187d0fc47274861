#!/usr/bin/env bash
# A million rows of a query written into a workbook template by our export, against
# libxlsxwriter's constant-memory writer (a small C program) writing the same cells
# from the same SQLite table; both workbooks are read back and compared.
# Usage: bench/xlsx-output/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "$@"
bench_need_built bench/bench-xlsx-output-ours bench/bench-xlsx-output-peer
bench_need_packages sqlite3 bc
bench_temp_dir work
export QT_QPA_PLATFORM=offscreen QM_TEST_PROGRAM_SOURCE="$build/bin"

data="$work/data.sqlite"
sqlite3 "$data" <<'SQL'
create table T (ID integer, NAME varchar(20), CITY varchar(20), AMOUNT double, QTY integer);
with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000000)
insert into T select i, '客户' || (i % 5000), '城市' || (i % 100), (i % 997) * 1.5, i % 13 from c;
SQL

"$build/bench/bench-xlsx-output-ours" "$data" "$work/ours.xlsx" > "$work/ours.txt"
cat "$work/ours.txt"

start=$(date +%s.%N)
"$build/bench/bench-xlsx-output-peer" "$data" "$work/peer.xlsx"
end=$(date +%s.%N)
peer=$(echo "$end - $start" | bc -l)
printf 'libxlsxwriter (constant memory): %.3f s\n' "$peer"

"$build/bench/bench-xlsx-output-ours" check "$work/ours.xlsx" > "$work/ours-check.txt"
"$build/bench/bench-xlsx-output-ours" check "$work/peer.xlsx" > "$work/peer-check.txt"
cat "$work/ours-check.txt"
echo "file sizes: ours $(stat -c %s "$work/ours.xlsx") bytes, peer $(stat -c %s "$work/peer.xlsx") bytes"
cmp -s "$work/ours-check.txt" "$work/peer-check.txt" || { echo "the workbooks differ:"; cat "$work/peer-check.txt"; exit 1; }
ours=$(sed -n 's/^ours: \([0-9.]*\) s$/\1/p' "$work/ours.txt")
printf 'ratio: %.2f\n' "$(echo "$ours / $peer" | bc -l)"
