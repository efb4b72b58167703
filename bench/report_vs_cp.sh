#!/usr/bin/env bash
# The report of the real binary, driven headless, against cp of the same
# database file, both in the folder given by TMPDIR (a RAM disk such as
# /dev/shm measures the program rather than the disk), the page cache warm:
# a report to a file of every record and every field with record numbers and
# headings, in one part (width 132) and in three parts (width 60); then the
# same with a leading-letters criterion on REGION ("s*": SOUTH and SCOTLAND,
# two records in seven), and three parts with a criterion that no record
# matches ("xx*"), which shows what reading the database costs before any
# line is written. Wall time of each run paired with a cp run next to it,
# the median of the ratios over RUNS pairs, and the peak memory.
#
#   bench/report_vs_cp.sh [BUILD_DIR] [RECORD_COUNTS...]
#   TMPDIR=/dev/shm RUNS=9 bench/report_vs_cp.sh build 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(100000 1000000 10000000)  # unless given
bench_setup report-vs-cp "$@"
runs=${RUNS:-7}

# Choice 3, a file, all records or those matching on field 4, every field,
# the width, record numbers and headings, a title, no top of form, 55 a
# page, the end.
keys_for() {
  local records='1\n'
  [ -z "$1" ] || records="2\n4\n$1\n"
  printf "3\n2\nOUT.TXT\n${records}ALL\n%s\nyySales\nn\n99\n" "$2"
}
keys_for '' 132 > keys1
keys_for '' 60 > keys3
keys_for 's*' 132 > keys1-s
keys_for 's*' 60 > keys3-s
keys_for 'xx*' 60 > keys3-none

now_ns() { date +%s%N; }

# Runs the shell command $1 once; its wall time in ms goes to $elapsed, its
# peak RSS in kB to $rss.
timed() {
  sync
  local start
  start=$(now_ns)
  /usr/bin/time -f %M -o rss.txt sh -c "$1"
  elapsed=$(( ($(now_ns) - start) / 1000000 ))
  rss=$(tail -1 rss.txt)
}

printf '%11s %10s %7s %7s %10s %8s %7s %9s %10s\n' \
  records parts "db MB" "cp ms" "tputil ms" "x cp" "cp RSS" "tputil RSS" "out MB"
for count in "${counts[@]}"; do
  database="S$count.DBF"
  "$make_samples" --records "$count" --out "$database" > /dev/null
  cat "$database" > /dev/null  # the page cache warm
  size=$(stat -c %s "$database")
  for run_case in 1 3 1-s 3-s 3-none; do
    parts=${run_case%%-*}
    : > ratios; : > cps; : > tps
    peak=0; cp_rss=0
    for _ in $(seq "$runs"); do
      rm -f COPY.DBF
      timed "cp $database COPY.DBF"; cp_ms=$elapsed; cp_rss=$rss
      rm -f COPY.DBF OUT.TXT
      # The hand-over file makes start-up open the database at once; it is
      # deleted as it is read, so every run writes it again.
      timed "echo $database > pass.ace && exec $tputil < keys$run_case > /dev/null"; tp_ms=$elapsed
      [ "$rss" -gt "$peak" ] && peak=$rss
      echo "$cp_ms" >> cps; echo "$tp_ms" >> tps
      awk -v a="$tp_ms" -v b="$cp_ms" 'BEGIN { printf "%.3f\n", (b > 0 ? a / b : 0) }' >> ratios
    done
    # The report ends with its form feed: it ran to the end.
    if [ "$(tail -c 1 OUT.TXT | od -An -tu1 | tr -d ' ')" != 12 ]; then
      echo "OUT.TXT does not end with the closing form feed" >&2
      exit 1
    fi
    found=$(grep -c "pt:$parts" OUT.TXT || true)
    if [ "$parts" -eq 3 ] && [ "$found" -eq 0 ]; then echo "no third part in OUT.TXT" >&2; exit 1; fi
    printf '%11d %10s %7d %7s %10s %8s %6dk %9dk %10d\n' "$count" "$run_case" $(( size / 1000000 )) \
      "$(median < cps)" "$(median < tps)" "$(median < ratios)" "$cp_rss" "$peak" $(( $(stat -c %s OUT.TXT) / 1000000 ))
    rm -f OUT.TXT
  done
  rm -f "$database"
done
