#!/usr/bin/env bash
# The large-metafile rows of ./bench.sh's table (see row.sh): the load of
# the converter and the import window, file to bitmap or to the refusal,
# the median of five runs in one warm process; one row for the costliest
# case of each kind of record near the limits, and one for a mix of them.
# No tool on this system plays enhanced metafiles to compare with; the goal
# is under a second for any metafile, refused or played.
# The files whose time goes outside the drawing layer (glyph outlines, long
# text, huge poly records, many figures) and the plain big pictures (one
# large bitmap stretched onto the page) have two rows each: the whole load,
# and the longest time the window's thread was held while the load ran on
# its worker (the waiter's event loop turning every millisecond); the goal
# of both is under a second.
# Every file also runs once on an idle core and once beside three busy
# loops pinned to that core: its row shows both times and the verdict
# (drawn, or the reason it was refused); the goal is the same verdict
# both times, whatever the times.
# Usage: bench/bench_metafile.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/row.sh"
bin="${1:?build folder}/bench/bench_metafile"
[ -x "$bin" ] || { echo "bench_metafile not built: rows skipped"; exit 0; }
# NAME FILTER: the idle rows (argument 0 of the rows of the costly records).
row() {
  local f=$2
  [[ "$f" == ^* ]] || f="^$f/0/"
  gbench_goal_row "$1" "$bin" "$f"
}
# NAME FILTER ROW-NAME GOAL BOTH FIGURE=KEY...: one run of the benchmark
# whose row gives one time a figure (KEY, in ms) and the verdict; met when
# the benchmark saw the same verdict in each (it stops with an error when
# not). BOTH follows the verdict in the row.
verdict_row() {
  "$bin" --benchmark_filter="$2" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
name, goal, both = sys.argv[1:4]
figures = [f.split("=", 1) for f in sys.argv[4:]]
rows = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
if not rows:
    print("%s: no figure" % name)
    sys.exit(0)
b = rows[0]
times = ", ".join("%s %s" % (f, ("%.1f ms" % b[k]) if k in b else "?") for f, k in figures)
if b.get("error_occurred"):
    print("row|%s|%s: %s|-|-|%s|missed" % (name, times, b.get("error_message", ""), goal))
else:
    print("row|%s|%s: %s%s|-|-|%s|met" % (name, times, b.get("label", ""), both, goal))
' "$3" "$4" "$5" "${@:6}"
}
# NAME FILTER: the file loaded on an idle core, then beside three busy
# loops pinned to that core, once each: the row shows the time each load
# took and the verdict (drawn, or the reason it was refused, with the phase
# of the load that counted most work where the row tells it); met when the
# two verdicts are the same (the benchmark stops with an error when not).
busy_row() {
  verdict_row "$1" "$2" "$1, at idle and beside 3 busy loops" "the idle verdict" ", both" idle=idle_ms busy=busy_ms
}
# The costly records: the load on its own, and at idle and beside busy loops.
costly() {  # NAME BENCHMARK
  row "$1" "$2"
  busy_row "$1" "^$2/1/"
}
costly "EMF of 1.5 million rectangles (36 MB), refused" BM_EmfRectangles1500000
costly "EMF at the record limit, small outlined rectangles, refused" BM_EmfRectanglesAtTheLimit
costly "EMF at the record limit, small pies, refused" BM_EmfPiesAtTheLimit
costly "EMF at the record limit, lines" BM_EmfLinesAtTheLimit
costly "WMF at the record limit, rectangles, refused" BM_WmfRectanglesAtTheLimit
costly "EMF at the record limit, opaque text over a huge rectangle, refused" BM_EmfOpaqueTextAtTheLimit
costly "EMF at the record limit, turned text, refused" BM_EmfTurnedTextAtTheLimit
costly "EMF of 32 MB, long lines of opaque clipped text, refused" BM_EmfLongOpaqueText32MB
costly "EMF of 32 MB, clip regions of 500 rectangles, refused" BM_EmfClipRegions32MB
costly "EMF at the record limit, save, clip and restore, refused" BM_EmfSaveClipRestoreAtTheLimit
costly "EMF at the record limit, pies of huge extents, refused" BM_EmfHugePiesAtTheLimit
costly "WMF at the record limit, pies of the largest extents, refused" BM_WmfHugePiesAtTheLimit
costly "EMF of 32 MB, bitmaps stretched over the picture, refused" BM_EmfStretchedBitmaps32MB
costly "EMF of 32 MB, polygons of 4,000 points, refused" BM_EmfPolygons32MB
costly "EMF at the record limit, ellipses with a pen of 4,000 pixels, refused" BM_EmfWidePensAtTheLimit
costly "EMF at the record limit, flood fills, refused" BM_EmfFloodFillsAtTheLimit
costly "EMF at the record limit, fills with a pattern brush of 2,000 x 2,000, refused" BM_EmfPatternBrushFillsAtTheLimit
costly "EMF of 32 MB, paths of 1,000 points filled and stroked, refused" BM_EmfPaths32MB
costly "EMF of 32 MB, a mix of the costly kinds, refused" BM_EmfMixOfTheCostlyKinds
costly "WMF of 32 MB, a mix of the costly kinds, refused" BM_WmfMixOfTheCostlyKinds
# NAME FILTER: the file loaded on an idle core on screens of 1366 x 768,
# 1920 x 1080 and 3840 x 2160: the row shows each load's time and the
# verdict; met when the verdicts are the same (the benchmark stops with an
# error when not).
screens_row() {
  verdict_row "$1" "$2" "$1, on three screens" "one verdict" "" 1366=ms_1366 1920=ms_1920 3840=ms_3840
}
# NAME FILTER: Cancel pressed 20, 50, 100, 200, 400 or 800 ms into the
# load, to the end of its work (the longest); the goal is under 100 ms.
cancel_row() {
  local ms verdict
  ms=$("$bin" --benchmark_filter="$2" --benchmark_format=json 2>/dev/null | python3 -c '
import json, statistics, sys
t = [b["real_time"] for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
print("%.3f" % statistics.median(t) if t else "")')
  [ -n "$ms" ] || { echo "$1: no figure"; return; }
  if (( $(echo "$ms < 100" | bc -l) )); then verdict=met; else verdict=missed; fi
  LC_ALL=C printf 'row|%s|%.1f ms|-|-|ours < 100 ms|%s\n' "$1, Cancel to the end of the work" "$ms" "$verdict"
}
# Files whose time goes outside the drawing layer, on a 1,600 x 1,600 picture.
slow() {  # NAME BENCHMARK
  row "$1, whole load" "^$2/load"
  row "$1, window thread held" "^$2/stall"
  busy_row "$1" "^$2/busy"
  screens_row "$1" "^$2/screens"
  cancel_row "$1" "^$2/cancel"
}
slow "EMF of 100 KB, one text of 50,000 characters drawn into a path" BM_SlowTextInPath50000
slow "EMF of 40 KB, one text of 20,000 characters drawn into a path" BM_SlowTextInPath20000
slow "EMF, 200 lines of text drawn into a path" BM_SlowTextLinesInPath200
slow "EMF, one POLYLINE16 of 8,000,000 points (32 MB)" BM_SlowPolyline16
slow "EMF, one POLYPOLYGON16 of 8,000,000 points (32 MB)" BM_SlowPolyPolygon16
slow "EMF, one POLYBEZIER16 of 7,999,999 points (32 MB)" BM_SlowPolyBezier16
slow "EMF, one POLYBEZIER16 of 1,999,999 points (8 MB)" BM_SlowPolyBezier16_1999999
slow "EMF, one POLYDRAW16 of 6,000,000 points of lines and curves (30 MB)" BM_SlowPolyDraw16
slow "EMF, one POLYLINETO16 of 8,000,000 points (32 MB)" BM_SlowPolylineTo16
slow "EMF, one POLYBEZIERTO16 of 1,999,998 points (8 MB)" BM_SlowPolyBezierTo16_1999998
slow "EMF, one POLYLINE of 4,000,000 points (32 MB)" BM_SlowPolyline32
slow "WMF, one POLYPOLYGON of 1,000 polygons of 8,000 points (32 MB)" BM_SlowWmfPolyPolygon
slow "EMF, one POLYPOLYGON of 2,000,000 one-point figures (24 MB)" BM_SlowOnePointFigures2000000
slow "EMF, one text record of 490,000 characters" BM_SlowText490000
slow "WMF, one STRETCHDIB of 2,800 x 2,800 (31 MB), drawn" BM_SlowWmfStretchDib2800
slow "EMF, one STRETCHDIBITS of 2,000 x 2,000 onto 25 times the page, drawn" BM_SlowEmfStretchDibits2000
slow "EMF, 33 page-size frames of a pixel's pen without a fill, drawn" BM_SlowPageFrames33
slow "EMF, 100 thin concentric circles, drawn" BM_SlowConcentricCircles100
slow "EMF, one POLYDRAW16 of 656,593 points" BM_SlowPolyDraw16_656593
slow "EMF, 5,176 fonts of as many missing face names" BM_SlowFontNames5176
slow "EMF, one text of 20,000 characters turned by 45 degrees" BM_SlowTurnedText20000
slow "EMF, 249,000 EXTTEXTOUTW of one smooth W of 30,000 units" BM_SlowHugeGlyphs249000
slow "EMF, 249,000 SMALLTEXTOUT of one smooth W of 30,000 units" BM_SlowHugeSmallGlyphs249000
slow "EMF, 249,000 texts of one smooth W of 2,048 pixels turned by 45 degrees" BM_SlowTurnedGlyphs2048
slow "EMF, 249,000 opaque text cells" BM_SlowOpaqueTextCells249000
slow "EMF, one POLYDRAW16 of 656,593 points of short segments" BM_SlowShortSegmentPolyDraw16_656593
# Drawings of large text as users make them, each loaded on screens of
# 1024 x 768, 1920 x 1080 and 3840 x 2160: the processor time of each load
# (every thread of the process) and the verdict; met when the verdict is
# the one expected and the same on each screen, and each load took under a
# second of processor time.
"$bin" --benchmark_filter='^BM_LargeText/' --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
rows = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
if not rows:
    print("large text: no figure")
for b in rows:
    name = "EMF, " + b["name"].split("/")[1] + ", on three screens"
    goal = "one verdict, under 1 s of CPU on each screen"
    times = ", ".join("%s: %s" % (w, ("%.0f ms" % b[k]) if k in b else "?")
                      for w, k in (("1024", "cpu_ms_1024"), ("1920", "cpu_ms_1920"), ("3840", "cpu_ms_3840")))
    if b.get("error_occurred"):
        print("row|%s|%s: %s|-|-|%s|missed" % (name, times, b.get("error_message", ""), goal))
        continue
    met = all(b.get(k, 1e9) < 1000 for k in ("cpu_ms_1024", "cpu_ms_1920", "cpu_ms_3840"))
    print("row|%s|%s of CPU: %s|-|-|%s|%s" % (name, times, b.get("label", ""), goal, "met" if met else "missed"))
'
