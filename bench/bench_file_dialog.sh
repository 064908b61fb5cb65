#!/usr/bin/env bash
# The file dialog's row of ./bench.sh's table (see row.sh): the dialog
# showing a folder of 200,000 files (listed, every size and date taken,
# sorted both ways, scrolled to the end), in one warm process: the longest
# the window's thread went without its events over three runs, and the
# most memory the dialog took. There is no peer; the goal is no hold over
# 250 ms.
# Usage: bench/bench_file_dialog.sh <build-dir>
set -euo pipefail
bin="${1:?build folder}/bench/bench_file_dialog"
[ -x "$bin" ] || { echo "bench_file_dialog not built: row skipped"; exit 0; }
"$bin" --benchmark_filter='BM_FileDialog200000Entries' --benchmark_format=json 2>/dev/null |
  python3 -c 'import json,sys
d=json.load(sys.stdin)
b=[x for x in d["benchmarks"] if x.get("name","").startswith("BM_FileDialog200000Entries")]
name="file dialog showing 200,000 entries: longest hold of the window'"'"'s thread"
if not b or b[0].get("error_occurred"):
    why=b[0].get("error_message","no figure") if b else "no figure"
    print("row|%s|failed (%s)|-|-|ours < 250 ms|missed" % (name, why))
else:
    hold=b[0]["longest_hold_ms"]; mb=b[0]["peak_MB"]
    print("row|%s|%.1f ms (memory %.1f MB)|-|-|ours < 250 ms|%s" % (name, hold, mb, "met" if hold < 250 else "missed"))'
