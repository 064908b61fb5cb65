# Sourced by the peer scripts (bench/bench_NAME.sh, bench/goals.sh): the
# rows of the one table ./bench.sh prints at its end, one line each,
#   row|NAME|OURS|PEER|RATIO|GOAL|MET
# with both figures taken in the same run. A ratio is printed only where
# both sides were measured alike: both warm in one process each (the peer
# through its library), or both as whole fresh processes.

# bench_row NAME OURS_MS PEER_MS PEER [GOAL]: like with like; the goal is
# the highest ratio that meets it.
bench_row() {
  local name=$1 ours=$2 peer=$3 who=$4 goal=${5:-} ratio verdict="-" goaltext="-"
  ratio=$(echo "$ours / $peer" | bc -l)
  if [ -n "$goal" ]; then
    goaltext="ratio <= $goal"
    if (( $(echo "$ratio <= $goal" | bc -l) )); then verdict=met; else verdict=missed; fi
  fi
  LC_ALL=C printf 'row|%s|%.1f ms|%.1f ms (%s)|%.2f|%s|%s\n' "$name" "$ours" "$peer" "$who" "$ratio" "$goaltext" "$verdict"
}

# bench_row_apart NAME OURS_MS PEER_MS PEER: the two figures were not taken
# alike (a warm loop of ours against a peer's whole process): no ratio.
bench_row_apart() {
  LC_ALL=C printf 'row|%s|%.1f ms|%.1f ms (%s)|-|-|-\n' "$1" "$2" "$3" "$4"
}

# pillow_python: prints the Python interpreter that has Pillow ("" when none).
pillow_python() {
  local c
  for c in python3 /usr/bin/python3; do
    if "$c" -c 'import PIL.Image' 2>/dev/null; then echo "$c"; return; fi
  done
}

# best_ms_of CMD...: the best of three runs of a whole process, in ms.
best_ms_of() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best * 1000" | bc -l
}

# median VALUES...: the median of numbers.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# gbench_median PROGRAM FILTER [ARGS...]: the median wall time in ms of a
# Google Benchmark over five repetitions in one (warm) process.
gbench_median() {
  local prog=$1 filter=$2
  shift 2
  "$prog" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_format=json "$@" 2>/dev/null |
    python3 -c 'import json,sys,statistics
d=json.load(sys.stdin)
t=[b["real_time"]*{"ns":1e-6,"us":1e-3,"ms":1.0,"s":1e3}[b.get("time_unit","ns")] for b in d["benchmarks"] if b.get("run_type")=="iteration" and not b.get("error_occurred")]
print("%.3f" % statistics.median(t) if t else "")'
}

# gbench_goal_row NAME PROGRAM FILTER: a row of ours alone (no peer), the
# median of gbench_median against the goal of under a second.
gbench_goal_row() {
  local ms verdict
  ms=$(gbench_median "$2" "$3")
  [ -n "$ms" ] || { echo "$1: no figure"; return; }
  if (( $(echo "$ms < 1000" | bc -l) )); then verdict=met; else verdict=missed; fi
  LC_ALL=C printf 'row|%s|%.1f ms|-|-|ours < 1000 ms|%s\n' "$1" "$ms" "$verdict"
}
