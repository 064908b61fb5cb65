#!/usr/bin/env bash
# Build and run the benchmarks (release build, separate folder): ./bench.sh [benchmark-name...]
# Each bench/<name>.sh, when present, also times the peer tool on the same input.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bdir="$here/build-bench"
"$here/scripts/setup.sh" "$bdir" -DCMAKE_BUILD_TYPE=Release -DPIXOLUNE_TESTS=OFF -DPIXOLUNE_BENCH=ON
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$here"/bench/bench_*.cpp; do [ -e "$f" ] && names+=("$(basename "$f" .cpp)"); done
fi
# The one-line rows the peer scripts print (see bench/row.sh) are repeated
# together at the end.
rows="$(mktemp)"
peer_out="$(mktemp)"
trap 'rm -f "$rows" "$peer_out"' EXIT
for n in "${names[@]}"; do
  echo "== $n"
  "$bdir/bench/$n" --benchmark_counters_tabular=true
  if [ -x "$here/bench/$n.sh" ]; then
    "$here/bench/$n.sh" "$bdir" | tee "$peer_out"
    grep '^row ' "$peer_out" >>"$rows" || true
  fi
done
if [ -s "$rows" ]; then
  echo "== ours against the peers, each measured in the same run"
  cat "$rows"
fi
