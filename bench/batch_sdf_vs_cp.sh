#!/usr/bin/env bash
# The command line's batch SDF export (`tputil --sdf`) against cp of the same
# database file, page cache warm: the median wall time of RUNS runs of each,
# their ratio, and the peak memory of the export, for databases of 100,000,
# 1,000,000 and 10,000,000 records of 100 bytes. Standard error is a file, so
# no progress line is drawn.
#
#   bench/batch_sdf_vs_cp.sh [BUILD_DIR] [RECORD_COUNTS...]
#   RUNS=7 bench/batch_sdf_vs_cp.sh build 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(100000 1000000 10000000)  # unless given
bench_setup batch-vs-cp "$@"
runs=${RUNS:-5}

printf '%11s %8s %8s %11s %6s %11s\n' records "db MB" "cp ms" "--sdf ms" "x cp" "--sdf RSS"
for count in "${counts[@]}"; do
  database="S$count.DBF"
  "$make_samples" --records "$count" --out "$database" > /dev/null
  cat "$database" > /dev/null
  size=$(stat -c %s "$database")

  cp_ms=$(median_of COPY.DBF "cp $database COPY.DBF")
  rm -f COPY.DBF
  sdf_ms=$(median_of OUT.TXT "$tputil --sdf $database --output OUT.TXT --layout none 2> errors.txt")
  sdf_rss=$(cat rss.txt)
  [ ! -s errors.txt ] || { cat errors.txt >&2; exit 1; }

  width=$(od -An -tu2 -j10 -N2 "$database" | tr -d ' ')
  if [ "$(stat -c %s OUT.TXT)" -ne $(( count * (width + 1) )) ]; then
    echo "OUT.TXT has $(stat -c %s OUT.TXT) bytes, not $(( count * (width + 1) ))" >&2
    exit 1
  fi
  rm -f OUT.TXT "$database"
  ratio=$(awk -v a="$sdf_ms" -v b="$cp_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%11d %8d %8d %11d %6s %10dk\n' "$count" $(( size / 1000000 )) "$cp_ms" "$sdf_ms" "$ratio" "$sdf_rss"
done
