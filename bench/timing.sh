# Timing helpers the benchmark scripts source: the start they share,
# wall-clock milliseconds, and the median of several runs of one command
# with its peak memory. The caller sets `runs`.

# The arguments every script takes, after a name for its work folder ($1):
# the build folder (default build) as `build`, with `tputil` and
# `make_samples` in it checked, then record counts, which replace `counts`
# when given. The work folder is `work`, made the current folder and
# removed on exit.
bench_setup() {
  build=$(realpath "${2:-build}")
  [ $# -le 2 ] || counts=("${@:3}")
  tputil="$build/tputil"
  make_samples="$build/tools/make_samples"
  for program in "$tputil" "$make_samples" /usr/bin/time; do
    [ -x "$program" ] || { echo "missing $program (build first)" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/tputil-$1-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Median wall time in ms of `runs` runs of the shell command $2, the file $1
# removed before each; the largest peak RSS in kB is left in rss.txt.
median_of() {
  local output=$1 command=$2 start times=() peak=0 rss
  for _ in $(seq "$runs"); do
    rm -rf "$output"
    sync
    start=$(now_ms)
    /usr/bin/time -f %M -o time.txt sh -c "$command"
    times+=($(( $(now_ms) - start )))
    rss=$(tail -1 time.txt)
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  echo "$peak" > rss.txt
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The shell command $2 and cp of the database $3 run in turn, `runs` pairs,
# the file $1 removed before each run of $2: a drift of the machine's speed
# moves both halves of a pair alike. Prints the median ms of $2, of cp, and
# the median of the pairs' ratios; the largest peak RSS of $2 in kB is left
# in rss.txt.
paired_with_cp() {
  local output=$1 command=$2 database=$3 start a b peak=0 rss
  : > paired.a; : > paired.b; : > paired.ratio
  for _ in $(seq "$runs"); do
    rm -f COPY.DBF; sync
    # Both timed alike, through the same shell and time(1).
    start=$(date +%s%N)
    /usr/bin/time -f %M -o time.txt sh -c "cp $database COPY.DBF"
    b=$(( ($(date +%s%N) - start) / 1000 ))
    rm -f COPY.DBF "$output"; sync
    start=$(date +%s%N)
    /usr/bin/time -f %M -o time.txt sh -c "$command"
    a=$(( ($(date +%s%N) - start) / 1000 ))
    rss=$(tail -1 time.txt)
    [ "$rss" -gt "$peak" ] && peak=$rss
    echo $(( a / 1000 )) >> paired.a; echo $(( b / 1000 )) >> paired.b
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", (b > 0 ? a / b : 0) }' >> paired.ratio
  done
  echo "$peak" > rss.txt
  echo "$(median < paired.a) $(median < paired.b) $(median < paired.ratio)"
}
