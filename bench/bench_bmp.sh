#!/usr/bin/env bash
# Times ImageMagick decoding the BMP files that bench_bmp read (4096 x 4096 at
# 24 and 32 bits) to raw RGBA. Usage: bench/bench_bmp.sh <build-dir>
# (./bench.sh bench_bmp runs bench_bmp first, which writes the files).
set -euo pipefail
dir="${1:?build dir}/bench"
command -v convert >/dev/null || { echo "convert is not installed"; exit 0; }
for bpp in 24 32; do
  f="$dir/bmp_input_4096_$bpp.bmp"
  [ -f "$f" ] || { echo "run $dir/bench_bmp first"; exit 1; }
  best=""
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    convert "$f" rgba:/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  printf 'convert %s rgba:/dev/null  %d bpp, best of 3: %7.1f ms\n' "$(basename "$f")" "$bpp" "$(echo "$best * 1000" | bc -l)"
done
