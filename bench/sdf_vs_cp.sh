#!/usr/bin/env bash
# The SDF export of the real binary, driven headless, against cp of the same
# database file, with the page cache warm: wall time (best of RUNS) and peak
# memory, for databases of 100,000, 1,000,000 and 10,000,000 records of 100
# bytes. `dd bs=1M` is shown too: a copy through user space, read() into a
# buffer and write() out, as the export's is, where cp (and cat) have the
# kernel copy the file with copy_file_range.
#
#   bench/sdf_vs_cp.sh [BUILD_DIR] [RECORD_COUNTS...]
#   RUNS=5 bench/sdf_vs_cp.sh build-export 100000 1000000
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
counts=(100000 1000000 10000000)  # unless given
bench_setup sdf-vs-cp "$@"
runs=${RUNS:-3}

# Choice 2, the file name, no description, then the end of the program.
printf '2\nOUT.TXT\n\n99\n' > keys

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Best wall time in ms of `runs` runs of the shell command $2, the file $1
# removed before each; the peak RSS of the best run in kB is left in $rss.
best_of() {
  local output=$1 command=$2 best= start elapsed
  for _ in $(seq "$runs"); do
    rm -f "$output"
    sync
    start=$(now_ms)
    /usr/bin/time -f %M -o rss.txt sh -c "$command"
    elapsed=$(( $(now_ms) - start ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then
      best=$elapsed
      rss=$(tail -1 rss.txt)
    fi
  done
  echo "$best"
}

printf '%11s %8s %7s %7s %10s %6s %8s %9s %10s\n' \
  records "db MB" "cp ms" "dd ms" "tputil ms" "x cp" "cp RSS" "tputil RSS" "ns/record"
for count in "${counts[@]}"; do
  database="S$count.DBF"
  "$make_samples" --records "$count" --out "$database" > /dev/null
  cat "$database" > /dev/null  # the page cache warm
  size=$(stat -c %s "$database")

  best_of COPY.DBF "cp $database COPY.DBF" > ms.txt; cp_ms=$(cat ms.txt); cp_rss=$rss
  best_of COPY.DBF "dd if=$database of=COPY.DBF bs=1M status=none" > ms.txt; dd_ms=$(cat ms.txt)
  rm -f COPY.DBF
  # The hand-over file makes start-up open the database at once; it is
  # deleted as it is read, so every run writes it again.
  best_of OUT.TXT "echo $database > pass.ace && exec $tputil < keys > /dev/null" > ms.txt
  tputil_ms=$(cat ms.txt); tputil_rss=$rss

  # Every record without its flag byte, plus CR LF.
  width=$(od -An -tu2 -j10 -N2 "$database" | tr -d ' ')
  if [ "$(stat -c %s OUT.TXT)" -ne $(( count * (width + 1) )) ]; then
    echo "OUT.TXT has $(stat -c %s OUT.TXT) bytes, not $(( count * (width + 1) ))" >&2
    exit 1
  fi
  rm -f OUT.TXT "$database"

  ratio=$(awk -v a="$tputil_ms" -v b="$cp_ms" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  per_record=$(awk -v ms="$tputil_ms" -v n="$count" 'BEGIN { printf "%.1f", ms * 1e6 / n }')
  printf '%11d %8d %7d %7d %10d %6s %7dk %9dk %10s\n' \
    "$count" $(( size / 1000000 )) "$cp_ms" "$dd_ms" "$tputil_ms" "$ratio" "$cp_rss" "$tputil_rss" "$per_record"
done
