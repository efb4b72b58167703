#!/usr/bin/env bash
# The database check (`tputil --check`), which reads and judges every value
# and writes nothing, against cp of the same database file, page cache warm,
# both in the folder TMPDIR names: each check paired with a cp run next to
# it, the medians of RUNS pairs and of the pairs' ratios, and the check's
# peak memory, for databases of 100,000, 1,000,000 and 10,000,000 records
# of 100 bytes. TASKSET=0 runs both on processor 0 alone.
#
#   bench/check_vs_cp.sh [BUILD_DIR] [RECORD_COUNTS...]
#   TMPDIR=/dev/shm RUNS=9 bench/check_vs_cp.sh build 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(100000 1000000 10000000)  # unless given
bench_setup check-vs-cp "$@"
runs=${RUNS:-7}
pin=${TASKSET:+taskset -c $TASKSET}

printf '%11s %8s %8s %8s %7s %11s\n' records "db MB" "ms" "cp ms" "x cp" "RSS"
for count in "${counts[@]}"; do
  database="S$count.DBF"
  "$make_samples" --records "$count" --out "$database" > /dev/null
  cat "$database" > /dev/null
  size=$(stat -c %s "$database")
  # The samples are sound: the check finds nothing and ends with status 0.
  read -r ms cp_ms ratio <<< "$(paired_with_cp CHECK.TXT "$pin $tputil --check $database > CHECK.TXT" "$database")"
  [ "$(wc -l < CHECK.TXT)" -eq 1 ] || { cat CHECK.TXT >&2; exit 1; }
  printf '%11d %8d %8s %8s %7s %10dk\n' "$count" $(( size / 1000000 )) "$ms" "$cp_ms" "$ratio" "$(cat rss.txt)"
  rm -f "$database" CHECK.TXT
done
