#!/usr/bin/env bash
# Times ImageMagick on the resizes that bench_blit measures: a 4096 x 4096
# 32-bit image halved with point sampling (like COLORONCOLOR) and with a box
# filter (like HALFTONE). Usage: bench/bench_blit.sh <build-dir>
set -euo pipefail
dir="${1:?build dir}/bench"
command -v convert >/dev/null || { echo "convert is not installed"; exit 0; }
in="$dir/blit_input_4096.bmp"
[ -f "$in" ] || convert -size 4096x4096 plasma:fractal -alpha set -define bmp:format=bmp4 "$in"
for filter in Point Box; do
  best=""
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    convert "$in" -filter "$filter" -resize 50% rgba:/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  printf 'convert -filter %-5s -resize 50%%  4096 -> 2048, best of 3 (includes decoding): %7.1f ms\n' "$filter" "$(echo "$best * 1000" | bc -l)"
done
