#!/usr/bin/env bash
# A stored query document whose 1,000,000 rows x 5 columns (a SQLite table) go into
# a stored workbook template through Excel文件, fetched from qmweb-host by a
# logged-in curl: the session, the document and its folder, the run into its result
# table, the workbook written and streamed out. Against the C program of
# xlsx-output writing the same cells from the same table with libxlsxwriter in its
# constant-memory mode. Both workbooks are read back and compared. The two take
# turns; both sides' spread, the host's peak resident size over the downloads, then
# the ratio of the medians (ours over theirs; below 1: ours is faster).
# Usage: bench/web-xlsx/run.sh [build folder] [rounds]
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
bench_init "${1:-}"
bench_need_built bench/bench-xlsx-output-ours bench/bench-xlsx-output-peer
bench_web_begin web-xlsx sqlite3 bc curl

data="$work/data.sqlite"
sqlite3 "$data" < "$root/bench/xlsx-output/data.sql"

"$build/bench/bench-web-xlsx-site" "$build/bin" "$work/publish" "$data"
bench_web_serve
bench_web_session query
url="http://127.0.0.1:$ours_port/qmweb/query?filenum=1"

ours_run() {
  local code
  code=$(curl -s -b "QMSESSION=$session" -o "$work/ours.xlsx" -w '%{http_code} %{time_total}' "$url")
  [[ ${code%% *} == 200 ]] || { echo "bench: the workbook did not come ($code)" >&2; head -c 2000 "$work/ours.xlsx" >&2; exit 1; }
  echo "$(host_kb VmRSS)" >> "$work/resident.txt"
  echo "${code#* }"
}
peer_run() { bench_time "$build/bench/bench-xlsx-output-peer" "$data" "$work/peer.xlsx"; }
host_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$bench_host_pid/status"; }
: > "$work/resident.txt"

rounds=${2:-3}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The login's password check (Argon2id, 64 MiB) has set the host's peak so far; the
# downloads' peak counts from here.
echo "host at rest: $(host_kb VmRSS) kB resident (peak of the start and the login $(host_kb VmHWM) kB)"
echo 5 > "/proc/$bench_host_pid/clear_refs"
# A round of each to warm up, then the rounds in turns.
ours_run > /dev/null
peer_run > /dev/null
ours=()
theirs=()
for _ in $(seq "$rounds"); do
  ours+=("$(ours_run)")
  theirs+=("$(peer_run)")
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

bench_xlsx_compare "$work/ours.xlsx" "$work/peer.xlsx"
# A worker keeps what its first run set up (its modules, connections and heap), so
# the host grows by a step for each worker a download first lands on, not by rows.
echo "host resident after each download (kB): $(tr '\n' ' ' < "$work/resident.txt")"
echo "host peak over the downloads: $(host_kb VmHWM) kB resident"
bench_spread "ours (qmweb-host, curl)" s "${ours[@]}"
bench_spread "libxlsxwriter (constant memory)" s "${theirs[@]}"
printf 'ratio: %.2f\n' "$(echo "$(bench_median "${ours[@]}") / $(bench_median "${theirs[@]}")" | bc -l)"
