#!/usr/bin/env bash
# Times cjpeg (scalar code, full-resolution chrominance, optimised Huffman
# tables) on the picture bench_jpeg coded, and compares with bench_jpeg's
# best time and file size. Usage: bench/bench_jpeg.sh <build-dir>
# (./bench.sh bench_jpeg runs bench_jpeg first, then this script).
set -euo pipefail
dir="${1:?build dir}/bench"
ppm="$dir/jpeg_input_4096.ppm"
[ -f "$ppm" ] || convert -seed 7 -size 4096x4096 plasma:fractal -blur 0x1 -depth 8 "$ppm"
ours="$dir/jpeg_bench_ours.txt"
[ -f "$ours" ] || { echo "run $dir/bench_jpeg first"; exit 1; }
read -r ours_s ours_bytes < "$ours"

best=""
for _ in 1 2 3 4 5; do
  t0=$(date +%s.%N)
  JSIMD_FORCENONE=1 cjpeg -quality 90 -sample 1x1 -optimize -outfile "$dir/jpeg_bench_cjpeg.jpg" "$ppm"
  t1=$(date +%s.%N)
  t=$(echo "$t1 - $t0" | bc -l)
  if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
done
cj_bytes=$(stat -c %s "$dir/jpeg_bench_cjpeg.jpg")
ratio=$(echo "$ours_s / $best" | bc -l)
printf '4096x4096, quality 90, best of 5\n'
printf '  ours : %7.3f s  %10d bytes\n' "$ours_s" "$ours_bytes"
printf '  cjpeg: %7.3f s  %10d bytes  (JSIMD_FORCENONE=1 -sample 1x1 -optimize)\n' "$best" "$cj_bytes"
printf '  time ratio ours/cjpeg: %.2f   size ratio: %.3f\n' "$ratio" "$(echo "$ours_bytes / $cj_bytes" | bc -l)"
