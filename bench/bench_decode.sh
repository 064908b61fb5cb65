#!/usr/bin/env bash
# Times ImageMagick decoding the inputs of bench_decode (a 2048 x 1536 PNG
# with alpha and a JPEG, written by bench_decode on its first run) to raw
# RGBA. Usage: bench/bench_decode.sh <build-dir>
set -euo pipefail
dir="${1:?build dir}/bench"
command -v convert >/dev/null || { echo "convert is not installed"; exit 0; }
for in in "$dir/decode_input_3mp.png" "$dir/decode_input_3mp.jpg"; do
  [ -f "$in" ] || { echo "$in missing: run bench_decode first"; continue; }
  best=""
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    convert "$in" -depth 8 rgba:/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  printf 'convert %-22s -> rgba, best of 3 (includes start-up): %7.1f ms\n' "$(basename "$in")" "$(echo "$best * 1000" | bc -l)"
done
