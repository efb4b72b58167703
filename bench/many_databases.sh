#!/usr/bin/env bash
# A folder of many databases converted in one run, one database at a time
# (--jobs 1) against one a processor (the default): the median wall time of
# RUNS runs of each and the ratio, for COUNT databases of RECORDS records
# each (a few of them broken), for each format of FORMATS.
#
#   bench/many_databases.sh [BUILD_DIR]
#   COUNT=200 RECORDS=50000 FORMATS="csv sav" RUNS=3 bench/many_databases.sh build
set -euo pipefail

bench=$(dirname "$(realpath "$0")")
# shellcheck source=bench/timing.sh
source "$bench/timing.sh"
bench_setup many-databases "${1:-build}"
runs=${RUNS:-3}
count=${COUNT:-200}
records=${RECORDS:-50000}
read -r -a formats <<< "${FORMATS:-csv sav}"

mkdir archive
"$make_samples" --records "$records" --out sample.dbf > /dev/null
for i in $(seq "$count"); do cp sample.dbf "archive/region$i.dbf"; done
for i in 1 2 3; do head -c 1000 sample.dbf > "archive/broken$i.dbf"; done
processors=$(nproc)
echo "$count databases of $records records ($(du -sm archive | cut -f1) MB) and 3 broken ones, $processors processors"
printf '%6s %12s %12s %8s\n' format "jobs 1 ms" "jobs $processors ms" speedup
for format in "${formats[@]}"; do
  one=$(median_of out "$tputil --$format archive --output out --jobs 1 2> errors.txt || true")
  all=$(median_of out "$tputil --$format archive --output out 2> errors.txt || true")
  rm -rf out
  printf '%6s %12d %12d %8.2f\n' "$format" "$one" "$all" "$(echo "$one / $all" | bc -l)"
done
