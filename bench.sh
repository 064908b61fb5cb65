#!/usr/bin/env bash
# Build and run the benchmarks (release build, separate folder): ./bench.sh [benchmark-name...]
# Each bench/<name>.sh, when present, also times the peer tool on the same input.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bdir="$here/build-bench"
"$here/scripts/setup.sh" "$bdir" -DCMAKE_BUILD_TYPE=Release -DPIXOLUNE_TESTS=OFF
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$here"/bench/bench_*.cpp; do [ -e "$f" ] && names+=("$(basename "$f" .cpp)"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "$bdir/bench/$n" --benchmark_counters_tabular=true
  if [ -x "$here/bench/$n.sh" ]; then "$here/bench/$n.sh" "$bdir"; fi
done
