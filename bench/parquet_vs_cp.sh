#!/usr/bin/env bash
# `tputil --parquet` against cp of the same database file, page cache warm:
# the median wall time of RUNS runs of each, the ratio to cp, the peak
# memory and the file's size, for each compression, for databases of
# 100,000, 1,000,000 and 10,000,000 records of 100 bytes. Memory should stay
# flat however many records there are: row groups are bounded.
#
#   bench/parquet_vs_cp.sh [BUILD_DIR] [RECORD_COUNTS...]
#   RUNS=7 CODECS="zstd" bench/parquet_vs_cp.sh build 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(100000 1000000 10000000)  # unless given
bench_setup parquet-vs-cp "$@"
runs=${RUNS:-5}
read -r -a codecs <<< "${CODECS:-zstd snappy none}"

printf '%11s %8s %8s %7s %8s %6s %11s %9s\n' records "db MB" "cp ms" codec "ms" "x cp" "RSS" "file MB"
for count in "${counts[@]}"; do
  database="S$count.DBF"
  "$make_samples" --records "$count" --out "$database" > /dev/null
  cat "$database" > /dev/null
  size=$(stat -c %s "$database")
  cp_ms=$(median_of COPY.DBF "cp $database COPY.DBF")
  rm -f COPY.DBF
  for codec in "${codecs[@]}"; do
    out="OUT.parquet"
    ms=$(median_of "$out" "$tputil --parquet $database --output $out --compression $codec 2> errors.txt")
    rss=$(cat rss.txt)
    grep -q "^$count records written" errors.txt || { cat errors.txt >&2; exit 1; }
    ratio=$(awk -v a="$ms" -v b="$cp_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    printf '%11d %8d %8d %7s %8d %6s %10dk %9d\n' "$count" $(( size / 1000000 )) "$cp_ms" "$codec" "$ms" "$ratio" \
      "$rss" $(( $(stat -c %s "$out") / 1000000 ))
    rm -f "$out"
  done
  rm -f "$database"
done
