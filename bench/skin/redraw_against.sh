#!/usr/bin/env bash
# The redraw benchmark's X presents of builds side by side, in interleaved
# rounds on one private Xvfb display, so that all see the same load. Prints
# each benchmark's median over the rounds of its per-round medians: wall and
# client CPU time per present, in microseconds, labelled by the build's place
# in the arguments (1: the baseline).
# Usage: redraw_against.sh BASELINE_SKIN_BENCH SKIN_BENCH...
#   BASELINE_SKIN_BENCH  another build's bench/skin/skin_bench (e.g. from a
#                        git worktree of an older commit)
#   SKIN_BENCH           this build's bench/skin/skin_bench (and more to compare)
# ROUNDS (5) and REPETITIONS (5) set the amount; BASELINE_FILTER and FILTER
# choose the benchmarks of the baseline and of the others (regular expressions).
set -euo pipefail
builds=("$@")
rounds=${ROUNDS:-5}
repetitions=${REPETITIONS:-5}
baseline_filter=${BASELINE_FILTER:-'presentOnX/sharedMemory'}
filter=${FILTER:-'presentOnXAs/'}

# One private Xvfb for all rounds ($work, start_display and its clean-up).
# shellcheck source=bench/private-display.sh
source "$(dirname "$(realpath "$0")")/../private-display.sh"
start_display none

# One run of a benchmark program: "name wall cpu" per benchmark's median.
medians() {
  "$1" --benchmark_filter="$2" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null \
    | awk -F, -v side="$3" '$1 ~ /_median"$/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); print side ":" $1, $3, $4 }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  # Each round starts with another build.
  for step in $(seq 0 $((${#builds[@]} - 1))); do
    index=$(((round + step) % ${#builds[@]}))
    if [ "$index" = 0 ]; then wanted=$baseline_filter; else wanted=$filter; fi
    medians "${builds[$index]}" "$wanted" "$((index + 1))" >>"$work/all"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-40s %10s %10s   (medians of %s rounds of %s repetitions, µs)\n' benchmark wall cpu "$rounds" "$repetitions"
# The median of a column of numbers.
median() { sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2 }'; }
for name in $(cut -d' ' -f1 "$work/all" | sort -u); do
  grep "^$name " "$work/all" >"$work/one"
  printf '%-40s %10.1f %10.1f\n' "$name" "$(cut -d' ' -f2 "$work/one" | median)" "$(cut -d' ' -f3 "$work/one" | median)"
done
