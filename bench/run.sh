#!/usr/bin/env bash
# Builds and runs the benchmarks: bench/run.sh [NAME...] (all of them by default).
# A benchmark is a folder bench/<name>/ whose CMake target bench-<name> builds what it
# runs and whose executable run.sh [build folder] starts what it needs (a private X
# display, the test PostgreSQL, its peer installed on demand), runs ours and the peer
# side by side and prints its figures, the line "ratio: X" last (see README.md).
# The build folder is $QM_BUILD_DIR, else build/; $QM_JOBS caps the build's jobs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QM_BUILD_DIR=${QM_BUILD_DIR:-$root/build}

all=()
for run in "$root"/bench/*/run.sh; do
  [[ -x $run ]] && all+=("$(basename "$(dirname "$run")")")
done
names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=("${all[@]}")
for name in "${names[@]}"; do
  [[ -x $root/bench/$name/run.sh ]] || { echo "bench: no benchmark named $name (there are: ${all[*]})" >&2; exit 2; }
done

bash "$root/tools/install-deps.sh" || exit 1
if [[ ! -f $QM_BUILD_DIR/build.ninja ]]; then
  cmake -S "$root" -B "$QM_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
fi
cmake --build "$QM_BUILD_DIR" --parallel "${QM_JOBS:-$(nproc)}" --target "${names[@]/#/bench-}" || exit 1

failed=()
summary=()
for name in "${names[@]}"; do
  echo "== $name"
  out=$(mktemp)
  "$root/bench/$name/run.sh" "$QM_BUILD_DIR" | tee "$out"
  status=${PIPESTATUS[0]}
  ratio=$(grep '^ratio:' "$out" | tail -1)
  rm -f "$out"
  if [[ $status -ne 0 || -z $ratio ]]; then
    failed+=("$name")
    summary+=("$name: failed")
  else
    summary+=("$name: $ratio")
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
[[ ${#failed[@]} -eq 0 ]] || { echo "bench: failed: ${failed[*]}" >&2; exit 1; }
