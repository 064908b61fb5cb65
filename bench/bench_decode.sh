#!/usr/bin/env bash
# Times ImageMagick decoding the inputs of bench_decode (a 2048 x 1536 PNG
# with alpha and a JPEG, written by bench_decode on its first run) to raw
# RGBA, a whole process each, and compares with bench_decode's best time of
# the codec bridge decoding the same file into a bitmap object.
# Usage: bench/bench_decode.sh <build-dir>
set -euo pipefail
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
  printf '%s 2048x1536 into 32-bit pixels, best of 5:\n' "$kind"
  printf '  peer  convert -> rgba (whole process)      %7.1f ms\n' "$(echo "$best * 1000" | bc -l)"
  ours="$dir/decode_bench_ours_$kind.txt"
  if [ -f "$ours" ]; then
    read -r mine < "$ours"
    printf '  ours  codec bridge into a bitmap object   %7.1f ms\n' "$(echo "$mine * 1000" | bc -l)"
    printf '  ratio ours/peer: %.2f\n' "$(echo "$mine / $best" | bc -l)"
  fi
done
