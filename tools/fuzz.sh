#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while.
#   tools/fuzz.sh [seconds per target, default 180] [target ...]
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/fuzz/findings/; the corpus
# grows in build-fuzz/fuzz/corpus/<target>/, seeded from fuzz/seeds/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_tokens fuzz_macros)
build="$root/build-fuzz"
if [[ ! -f "$build/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_FUZZ=ON -DQM_PCH=OFF -DBUILD_TESTING=OFF
fi
cmake --build "$build" --target "${targets[@]}" --parallel "$(nproc)"
mkdir -p "$build/fuzz/findings"
for t in "${targets[@]}"; do
  corpus="$build/fuzz/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [[ -d "$root/fuzz/seeds/$t" ]] && seeds=("$root/fuzz/seeds/$t")
  echo "fuzz: $t for ${seconds}s"
  "$build/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/fuzz/findings/$t-" -print_final_stats=1 "$corpus" "${seeds[@]}"
done
