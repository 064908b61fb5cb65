#!/usr/bin/env bash
# Build and run the benchmarks (release build, separate folder): ./bench.sh [benchmark-name...]
# Each bench/<name>.sh, when present, also times the peer tool on the same input;
# bench/goals.sh (run when no name is given, or by the name "goals") measures
# the speed goals. The output ends with one table of every row.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bdir="$here/build-bench"
"$here/scripts/setup.sh" "$bdir" -DCMAKE_BUILD_TYPE=Release -DPIXOLUNE_TESTS=OFF -DPIXOLUNE_BENCH=ON
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$here"/bench/bench_*.cpp; do [ -e "$f" ] && names+=("$(basename "$f" .cpp)"); done
  names+=(goals)
fi
# The rows the peer scripts print (see bench/row.sh) make the table at the end.
failed=()
rows="$(mktemp)"
peer_out="$(mktemp)"
trap 'rm -f "$rows" "$peer_out"' EXIT
for n in "${names[@]}"; do
  echo "== $n"
  if [ "$n" = goals ]; then
    "$here/bench/goals.sh" "$bdir" | tee "$peer_out"
    grep '^row|' "$peer_out" >>"$rows" || true
    continue
  fi
  # A benchmark whose road failed ends with a failure: the run goes on and
  # ends failed.
  "$bdir/bench/$n" --benchmark_counters_tabular=true || failed+=("$n")
  if [ -x "$here/bench/$n.sh" ]; then
    "$here/bench/$n.sh" "$bdir" | tee "$peer_out"
    grep '^row|' "$peer_out" >>"$rows" || true
  fi
done
if [ -s "$rows" ]; then
  echo
  echo "== every row, ours against the peer measured in the same run (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  python3 - "$rows" <<'PY'
import sys
head = ['row', 'ours', 'peer', 'ratio', 'goal', 'met']
rows = [l.rstrip('\n').split('|')[1:7] for l in open(sys.argv[1]) if l.startswith('row|')]
widths = [max(len(r[i]) for r in rows + [head]) for i in range(6)]
line = lambda r: ' | '.join(c.ljust(w) for c, w in zip(r, widths))
print(line(head))
print('-+-'.join('-' * w for w in widths))
for r in rows:
    print(line(r))
PY
fi
if ((${#failed[@]})); then
  echo "== failed: ${failed[*]}"
  exit 1
fi
