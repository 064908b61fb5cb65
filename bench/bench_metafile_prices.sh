#!/usr/bin/env bash
# The metafile price rows of ./bench.sh's table (see row.sh): for each
# costly kind of record, the processor time of a unit of its price, and of
# the work the load counted for it, against a unit of plain solid fills
# measured in the same run (the median of nine pairs played one after the
# other), so that the ratio holds on any machine however busy. The goal is a
# ratio between 0.5 and 2, priced and counted: no kind costs more than twice
# or less than half of what it is charged. Each kind is played as the
# loader plays it (its load job, thread, guard and allocator settings); a
# row whose load stopped is missed, with the reason. One more row gives what a unit of
# the fills costs on this machine: the drawing budget of 134 million units
# and the load's of 1,073 million stand for that many of them.
# Usage: bench/bench_metafile_prices.sh <build-dir>
set -euo pipefail
bin="${1:?build folder}/bench/bench_metafile_prices"
[ -x "$bin" ] || { echo "bench_metafile_prices not built: rows skipped"; exit 0; }
"$bin" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
rows = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
if not rows:
    print("metafile prices: no figure")
for b in rows:
    name = b["name"].split("/iterations")[0]
    if b.get("error_occurred"):
        what = "Metafile work unit: solid fills" if name == "BM_Fills" else "Metafile price of " + name.split("/", 1)[1]
        print("row|%s|%s|-|-|0.5 to 2, priced and counted|missed" % (what, b.get("error_message", "failed")))
        continue
    if name == "BM_Fills":
        ns = b["ns_per_unit"]
        print("row|Metafile work unit: solid fills|%.2f ns a unit|-|-|about 1 ns (134 M units: %.0f ms, 1,073 M: %.2f s)|-"
              % (ns, 134.2 * ns, 1.0737 * ns))
        continue
    kind = name.split("/", 1)[1]
    met = "met" if b.get("within") else "missed"
    print("row|Metafile price of %s|%.2f ns a unit|fills %.2f ns|%.2f (counted %.2f)|0.5 to 2, priced and counted|%s"
          % (kind, b["ns_per_unit"], b["fills_ns_per_unit"], b["ratio"], b["count_ratio"], met))
'
