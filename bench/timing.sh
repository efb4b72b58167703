# Timing helpers the benchmark scripts source: wall-clock milliseconds, and
# the median of several runs of one command with its peak memory.
# The caller sets `runs` and works in a folder of its own.

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Median wall time in ms of `runs` runs of the shell command $2, the file $1
# removed before each; the largest peak RSS in kB is left in rss.txt.
median_of() {
  local output=$1 command=$2 start times=() peak=0 rss
  for _ in $(seq "$runs"); do
    rm -f "$output"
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
