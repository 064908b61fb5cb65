#!/usr/bin/env bash
# Times ImageMagick decoding the inputs of bench_decode (a 2048 x 1536 PNG
# with alpha and a JPEG, written by bench_decode on its first run) to raw
# RGBA, a whole process each, and compares with bench_decode's best time of
# the codec bridge decoding the same file into a bitmap object.
# Usage: bench/bench_decode.sh <build-dir>
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
dir="${1:?build dir}/bench"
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
