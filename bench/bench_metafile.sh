#!/usr/bin/env bash
# The large-metafile rows of ./bench.sh's table (see row.sh): the load of
# the converter and the import window, file to bitmap or to the refusal,
# the median of five runs in one warm process. No tool on this system
# plays enhanced metafiles to compare with; the goal is under a second for
# any metafile, refused or played.
# Usage: bench/bench_metafile.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/row.sh"
bin="${1:?build folder}/bench/bench_metafile"
[ -x "$bin" ] || { echo "bench_metafile not built: rows skipped"; exit 0; }
row() {  # NAME FILTER
  local ms verdict
  ms=$(gbench_median "$bin" "$2")
  [ -n "$ms" ] || { echo "$1: no figure"; return; }
  if (( $(echo "$ms < 1000" | bc -l) )); then verdict=met; else verdict=missed; fi
  LC_ALL=C printf 'row|%s|%.1f ms|-|-|ours < 1000 ms|%s\n' "$1" "$ms" "$verdict"
}
row "EMF of 1.5 million rectangles (36 MB), refused" 'BM_EmfRectangles1500000'
row "EMF at the record limit, rectangles" 'BM_EmfRectanglesAtTheLimit'
row "EMF at the record limit, pies" 'BM_EmfPiesAtTheLimit'
row "EMF at the record limit, lines" 'BM_EmfLinesAtTheLimit'
row "WMF at the record limit, rectangles" 'BM_WmfRectanglesAtTheLimit'
