#!/usr/bin/env bash
# The R program that `tputil --sdf --reader r` writes, loading the SDF file,
# against foreign::read.dbf loading the database itself: the median wall
# time of RUNS runs of each, taken in turn, the median of the pairs' ratios,
# and the peak memory of each, for a database of 1,000,000 records of 100 bytes (or the counts
# given). Needs Rscript and the R package foreign (Debian's r-cran-foreign).
#
#   bench/r_reader_vs_read_dbf.sh [BUILD_DIR] [RECORD_COUNTS...]
#   RUNS=7 bench/r_reader_vs_read_dbf.sh build 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(1000000)  # unless given
bench_setup r-vs-read-dbf "$@"
runs=${RUNS:-5}
Rscript -e 'library(foreign)' 2> /dev/null || { echo "needs Rscript and the R package foreign" >&2; exit 1; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Runs the shell command $1, appending its wall time in ms to the file $2 and
# its peak RSS in kB to $2.rss.
timed() {
  local start
  start=$(now_ms)
  /usr/bin/time -f %M -o time.txt sh -c "$1"
  echo $(( $(now_ms) - start )) >> "$2"
  tail -1 time.txt >> "$2.rss"
}

median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
largest() { sort -n "$1" | tail -1; }

printf '%11s %12s %10s %6s %14s %10s\n' records "read.dbf ms" "tputil.R ms" "x" "read.dbf RSS" "tputil.R RSS"
# x is the median of the pairs' ratios; RSS the largest of the runs.
for count in "${counts[@]}"; do
  "$make_samples" --records "$count" --out S.DBF > /dev/null
  "$tputil" --sdf S.DBF --output s.txt --layout none --reader r 2> errors.txt
  [ ! -s errors.txt ] || { cat errors.txt >&2; exit 1; }
  cat S.DBF s.txt > /dev/null
  rm -f dbf.ms dbf.ms.rss r.ms r.ms.rss ratios
  for _ in $(seq "$runs"); do
    timed "Rscript -e 'd <- foreign::read.dbf(\"S.DBF\"); stopifnot(nrow(d) == $count)'" dbf.ms
    timed "Rscript -e 'source(\"s.R\"); stopifnot(nrow(s) == $count)'" r.ms
    awk -v a="$(tail -1 r.ms)" -v b="$(tail -1 dbf.ms)" 'BEGIN { printf "%.3f\n", (b > 0 ? a / b : 0) }' >> ratios
  done
  dbf_ms=$(median dbf.ms)
  r_ms=$(median r.ms)
  ratio=$(median ratios)
  printf '%11d %12d %10d %6s %13dk %9dk\n' "$count" "$dbf_ms" "$r_ms" "$ratio" "$(largest dbf.ms.rss)" "$(largest r.ms.rss)"
  rm -f S.DBF s.txt s.R
done
