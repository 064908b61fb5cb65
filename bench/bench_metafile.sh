#!/usr/bin/env bash
# The large-metafile rows of ./bench.sh's table (see row.sh): the load of
# the converter and the import window, file to bitmap or to the refusal,
# the median of five runs in one warm process; one row for the costliest
# case of each kind of record near the limits, and one for a mix of them.
# No tool on this system plays enhanced metafiles to compare with; the goal
# is under a second for any metafile, refused or played.
# Usage: bench/bench_metafile.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/row.sh"
bin="${1:?build folder}/bench/bench_metafile"
[ -x "$bin" ] || { echo "bench_metafile not built: rows skipped"; exit 0; }
row() { gbench_goal_row "$1" "$bin" "$2"; }  # NAME FILTER
row "EMF of 1.5 million rectangles (36 MB), refused" 'BM_EmfRectangles1500000'
row "EMF at the record limit, small outlined rectangles, refused" 'BM_EmfRectanglesAtTheLimit'
row "EMF at the record limit, small pies, refused" 'BM_EmfPiesAtTheLimit'
row "EMF at the record limit, lines" 'BM_EmfLinesAtTheLimit'
row "WMF at the record limit, rectangles, refused" 'BM_WmfRectanglesAtTheLimit'
row "EMF at the record limit, opaque text over a huge rectangle, refused" 'BM_EmfOpaqueTextAtTheLimit'
row "EMF at the record limit, turned text, refused" 'BM_EmfTurnedTextAtTheLimit'
row "EMF of 32 MB, long lines of opaque clipped text, refused" 'BM_EmfLongOpaqueText32MB'
row "EMF of 32 MB, clip regions of 500 rectangles, refused" 'BM_EmfClipRegions32MB'
row "EMF at the record limit, save, clip and restore, refused" 'BM_EmfSaveClipRestoreAtTheLimit'
row "EMF at the record limit, pies of huge extents, refused" 'BM_EmfHugePiesAtTheLimit'
row "WMF at the record limit, pies of the largest extents, refused" 'BM_WmfHugePiesAtTheLimit'
row "EMF of 32 MB, bitmaps stretched over the picture, refused" 'BM_EmfStretchedBitmaps32MB'
row "EMF of 32 MB, polygons of 4,000 points, refused" 'BM_EmfPolygons32MB'
row "EMF at the record limit, ellipses with a pen of 4,000 pixels, refused" 'BM_EmfWidePensAtTheLimit'
row "EMF at the record limit, flood fills, refused" 'BM_EmfFloodFillsAtTheLimit'
row "EMF at the record limit, fills with a pattern brush of 2,000 x 2,000, refused" 'BM_EmfPatternBrushFillsAtTheLimit'
row "EMF of 32 MB, paths of 1,000 points filled and stroked, refused" 'BM_EmfPaths32MB'
row "EMF of 32 MB, a mix of the costly kinds, refused" 'BM_EmfMixOfTheCostlyKinds'
row "WMF of 32 MB, a mix of the costly kinds, refused" 'BM_WmfMixOfTheCostlyKinds'
