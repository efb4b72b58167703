#!/usr/bin/env bash
# The native files of the command line (`tputil --csv`, `--sav`, `--dta`,
# `--xpt`, `--parquet`) against cp of the same database file, page cache
# warm, both in
# the folder TMPDIR names (a RAM disk such as /dev/shm measures the program
# rather than the disk): each run of the export paired with a cp run next
# to it, the medians of RUNS pairs and of the pairs' ratios, and the
# export's peak memory, for databases of 100,000, 1,000,000 and 10,000,000
# records of 100 bytes. Standard error is a file, so no progress line is
# drawn. TASKSET=0 runs both on processor 0 alone. A format may name a
# compression after a colon, "parquet:snappy", given as --compression; a
# Parquet file's row groups are bounded, so its memory stays flat too.
#
#   bench/native_vs_cp.sh [BUILD_DIR] [RECORD_COUNTS...]
#   TMPDIR=/dev/shm RUNS=9 FORMATS="csv xpt" bench/native_vs_cp.sh build 1000000
#   FORMATS="parquet parquet:snappy parquet:none" bench/native_vs_cp.sh build 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(100000 1000000 10000000)  # unless given
bench_setup native-vs-cp "$@"
runs=${RUNS:-7}
read -r -a formats <<< "${FORMATS:-csv sav dta xpt}"
pin=${TASKSET:+taskset -c $TASKSET}

printf '%11s %8s %14s %8s %8s %7s %11s %9s\n' records "db MB" format "ms" "cp ms" "x cp" "RSS" "file MB"
for count in "${counts[@]}"; do
  database="S$count.DBF"
  "$make_samples" --records "$count" --out "$database" > /dev/null
  cat "$database" > /dev/null
  size=$(stat -c %s "$database")
  for named in "${formats[@]}"; do
    format=${named%%:*}
    options=""
    [ "$named" = "$format" ] || options="--compression ${named#*:}"
    out="OUT.$format"
    read -r ms cp_ms ratio <<< "$(paired_with_cp "$out" \
      "$pin $tputil --$format $database --output $out $options 2> errors.txt" "$database")"
    grep -q "^$count records written" errors.txt || { cat errors.txt >&2; exit 1; }
    printf '%11d %8d %14s %8s %8s %7s %10dk %9d\n' "$count" $(( size / 1000000 )) "$named" "$ms" "$cp_ms" "$ratio" \
      "$(cat rss.txt)" $(( $(stat -c %s "$out") / 1000000 ))
    rm -f "$out"
  done
  rm -f "$database"
done
