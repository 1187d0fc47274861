#!/usr/bin/env bash
# bench/query-run/run.sh [build-dir] [rounds]: our run of the query document against
# the sqlite3 shell computing the same rows (GROUP BY with UNION ALL into a table),
# taking turns; both sides' spread, then the ratio of the medians.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
rounds=${2:-3}
bench_need_built bench/bench-query-run
bench_need_packages sqlite3 bc
bench_temp_dir work
export QT_QPA_PLATFORM=offscreen QM_TEST_PROGRAM_SOURCE="$build/bin"

data="$work/data.sqlite"
sqlite3 "$data" <<'SQL'
create table T (ID integer, REGION varchar(20), CITY varchar(20), AMOUNT double, QTY integer);
with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000000)
insert into T select i, '区域' || (i % 10), '城市' || (i % 100), (i % 997) * 1.5, i % 13 from c;
SQL

peer_run() {
  rm -f "$work/peer.sqlite"
  local start end
  start=$(date +%s.%N)
  sqlite3 "$work/peer.sqlite" <<SQL
attach '$data' as s;
create table R as select REGION, CITY, ID, AMOUNT, QTY, AMOUNT * QTY as TOTAL from (
  select REGION, CITY, ID, AMOUNT, QTY, REGION as S1, CITY as S2, 0 as L from s.T
  union all select REGION || ',' || CITY || ' 合计', null, sum(ID), sum(AMOUNT), sum(QTY), REGION, CITY, 1
    from s.T group by REGION, CITY
  union all select REGION || ' 合计', null, sum(ID), sum(AMOUNT), sum(QTY), REGION, null, 2 from s.T group by REGION
  union all select '总计', null, sum(ID), sum(AMOUNT), sum(QTY), null, null, 3 from s.T
) order by S1 nulls last, S2 nulls last, L, ID;
SQL
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# A round of each to warm up, then the rounds in turns.
"$build/bench/bench-query-run" "$data" > "$work/ours.txt"
peer_run > /dev/null
ours=()
theirs=()
for _ in $(seq "$rounds"); do
  "$build/bench/bench-query-run" "$data" > "$work/ours.txt"
  ours+=("$(sed -n 's/^ours: \([0-9.]*\) s$/\1/p' "$work/ours.txt")")
  theirs+=("$(peer_run)")
done
grep -v '^ours:' "$work/ours.txt"
"$build/bench/bench-query-run" "$data" cancel

rows=$(sqlite3 "$work/peer.sqlite" "select count(*) from R")
sum=$(sqlite3 "$work/peer.sqlite" "select printf('%.0f', sum(TOTAL)) from R")
grep -q "^rows: $rows\$" "$work/ours.txt" || { echo "row count differs from the peer's $rows"; exit 1; }
grep -q "^checksum: $sum\$" "$work/ours.txt" || { echo "checksum differs from the peer's $sum"; exit 1; }
bench_spread ours s "${ours[@]}"
bench_spread sqlite3 s "${theirs[@]}"
printf 'ratio: %.2f\n' "$(echo "$(bench_median "${ours[@]}") / $(bench_median "${theirs[@]}")" | bc -l)"
