#!/usr/bin/env bash
# Times ImageMagick decoding the inputs of bench_decode (a 2048 x 1536 PNG
# with alpha and a JPEG, written by bench_decode on its first run) to raw
# RGBA, a whole process each, and compares with bench_decode's best time of
# the codec bridge decoding the same file into a bitmap object; and gives
# the row of the open of an icon whose PNG item inflates to 2 GB (ours
# alone, its goal under a second).
# Usage: bench/bench_decode.sh <build-dir>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
dir="${1:?build dir}/bench"
# The open of a 2 MB icon whose PNG item inflates to 2 GB: ours alone (the
# median of five), under a second, with the peak of its resident memory.
"$dir/bench_decode" --benchmark_filter='BM_InflatingPngIconOpen$' --benchmark_repetitions=5 \
  --benchmark_format=json 2>/dev/null | python3 -c 'import json, statistics, sys
d = json.load(sys.stdin)
runs = [b for b in d["benchmarks"] if b.get("run_type") == "iteration" and not b.get("error_occurred")]
name = "Open of a 2 MB icon whose 256 x 256 PNG item inflates to 2 GB"
if not runs:
    print("row|%s|not measured|-|-|ours < 1000 ms|missed" % name)
else:
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    ms = statistics.median(b["real_time"] * scale[b.get("time_unit", "ns")] for b in runs)
    peak = max(b.get("peak_MB", 0) for b in runs)
    print("row|%s|%.1f ms, peak %.0f MB resident|-|-|ours < 1000 ms|%s" % (name, ms, peak, "met" if ms < 1000 else "missed"))'
command -v convert >/dev/null || { echo "convert is not installed"; exit 0; }
for kind in png jpg; do
  in="$dir/decode_input_3mp.$kind"
  [ -f "$in" ] || { echo "$in missing: run bench_decode first"; continue; }
  best=""
  for _ in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    convert "$in" -depth 8 rgba:/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  ours="$dir/decode_bench_ours_$kind.txt"
  if [ -f "$ours" ]; then
    read -r mine < "$ours"
    bench_row_apart "${kind^^} 2048x1536 into a bitmap through the codec bridge" "$(echo "$mine * 1000" | bc -l)" \
      "$(echo "$best * 1000" | bc -l)" "convert -> rgba, whole process"
  else
    printf '%s 2048x1536: peer convert -> rgba (whole process) %.1f ms; ours not measured (run bench_decode)\n' \
      "$kind" "$(echo "$best * 1000" | bc -l)"
  fi
done
