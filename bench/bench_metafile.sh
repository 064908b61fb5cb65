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
row() { gbench_goal_row "$1" "$bin" "$2"; }  # NAME FILTER
row "EMF of 1.5 million rectangles (36 MB), refused" 'BM_EmfRectangles1500000'
row "EMF at the record limit, rectangles" 'BM_EmfRectanglesAtTheLimit'
row "EMF at the record limit, pies" 'BM_EmfPiesAtTheLimit'
row "EMF at the record limit, lines" 'BM_EmfLinesAtTheLimit'
row "WMF at the record limit, rectangles" 'BM_WmfRectanglesAtTheLimit'
