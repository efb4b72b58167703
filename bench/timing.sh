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
