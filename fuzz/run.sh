#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS on its seed
# corpus, JOBS at a time (default: one a core, six at most, so that each has
# a core for its seconds). What a run adds to the corpus stays in
# build-fuzz/corpus/TARGET, its log in build-fuzz/logs/TARGET.log; a crash,
# a sanitizer report, a hang or a leak leaves its input in
# build-fuzz/findings/ and makes the script fail. FUZZ_BUILD names another
# build folder, so that a long run and a short one can go side by side.
#
#   fuzz/run.sh SECONDS [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
cores=$(nproc 2>/dev/null || echo 1)
jobs=${JOBS:-$((cores < 6 ? cores : 6))}
build=${FUZZ_BUILD:-$root/build-fuzz}

# Line tables only: all a report needs to name its lines, for less compile
# time than full debug information.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPUTIL_WERROR=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  -DTPUTIL_FUZZ=ON -DTPUTIL_TESTS=OFF -DTPUTIL_BENCHMARKS=OFF >/dev/null || exit 1
cmake --build "$build" --target fuzz_targets -j "$jobs" >/dev/null ||
  { cmake --build "$build" --target fuzz_targets -j 1; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/fuzz_*; do targets+=("${binary##*/fuzz_}"); done
fi
mkdir -p "$build/logs" "$build/findings"

run_one() {
  local target=$1
  local work=$build/corpus/$target
  mkdir -p "$work"
  # The working corpus comes first: libFuzzer adds what it finds there, and
  # the seeds in the repository stay as they are.
  (cd "$build" && exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$work" "$root/fuzz/corpus/$target/") >"$build/logs/$target.log" 2>&1
}

status=0
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

# One line per target: executions, coverage and features reached, corpus size.
printf '%-16s %12s %8s %8s %8s %s\n' target executions cov ft corpus result
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  result=ok
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|ALARM: working on the last Unit|deadly signal' "$log" ||
    compgen -G "$build/findings/$target-*" >/dev/null; then
    result="FOUND: see $log"
    status=1
  fi
  printf '%-16s %12s %8s %8s %8s %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$result"
done
exit $status
