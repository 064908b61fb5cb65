# Sourced by the peer scripts (bench/bench_NAME.sh): the one summary line of
# a row of the speed table, in the same form for every row,
#   row NAME: ours X ms, peer Y ms (PEER), ratio Z (goal <= G: met|missed)
# with both figures taken in the same run. ./bench.sh gathers these lines
# at the end of its output.

# bench_row NAME OURS_MS PEER_MS PEER [GOAL]
bench_row() {
  local name=$1 ours=$2 peer=$3 who=$4 goal=${5:-} ratio verdict=""
  ratio=$(echo "$ours / $peer" | bc -l)
  if [ -n "$goal" ]; then
    if (( $(echo "$ratio <= $goal" | bc -l) )); then verdict=" (goal <= $goal: met)"; else verdict=" (goal <= $goal: missed)"; fi
  fi
  LC_ALL=C printf 'row %s: ours %.1f ms, peer %.1f ms (%s), ratio %.2f%s\n' "$name" "$ours" "$peer" "$who" "$ratio" "$verdict"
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
