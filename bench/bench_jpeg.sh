#!/usr/bin/env bash
# Times cjpeg (full-resolution chrominance, optimised Huffman tables, quality
# 90; with its SIMD code, and with plain code for reference) on the picture
# bench_jpeg coded, and compares with bench_jpeg's best times, file size and
# quality (PSNR against the input). Usage: bench/bench_jpeg.sh <build-dir>
# (./bench.sh bench_jpeg runs bench_jpeg first, then this script).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
dir="${1:?build dir}/bench"
ppm="$dir/jpeg_input_4096.ppm"
[ -f "$ppm" ] || convert -seed 7 -size 4096x4096 plasma:fractal -blur 0x1 -depth 8 "$ppm"
ours="$dir/jpeg_bench_ours.txt"
[ -f "$ours" ] || { echo "run $dir/bench_jpeg first"; exit 1; }
read -r ours_enc ours_s ours_cpu ours_bytes < "$ours"

# Best wall time and best processor time (user + system) in seconds of five
# runs of cjpeg; extra environment first.
best_cjpeg() {
  local best="" bestcpu="" line real user sys cpu
  for _ in 1 2 3 4 5; do
    line=$( { TIMEFORMAT='%R %U %S'; time env "$@" cjpeg -quality 90 -sample 1x1 -optimize -outfile "$out" "$ppm"; } 2>&1 )
    read -r real user sys <<< "$line"
    cpu=$(echo "$user + $sys" | bc -l)
    if [ -z "$best" ] || (( $(echo "$real < $best" | bc -l) )); then best=$real; fi
    if [ -z "$bestcpu" ] || (( $(echo "$cpu < $bestcpu" | bc -l) )); then bestcpu=$cpu; fi
  done
  echo "$best $bestcpu"
}
# PSNR of a JPEG file against the input, in dB (compare exits 1 when the pictures differ).
psnr() { { compare -metric PSNR "$ppm" "$1" null: 2>&1 || true; } | awk '{print $1}'; }

out="$dir/jpeg_bench_cjpeg_plain.jpg"
read -r plain plain_cpu <<< "$(best_cjpeg JSIMD_FORCENONE=1)"
out="$dir/jpeg_bench_cjpeg.jpg"
read -r simd simd_cpu <<< "$(best_cjpeg)"
cj_bytes=$(stat -c %s "$dir/jpeg_bench_cjpeg.jpg")
ours_db=$(psnr "$dir/jpeg_bench_ours.jpg")
cj_db=$(psnr "$dir/jpeg_bench_cjpeg.jpg")
printf '4096x4096, quality 90, best of 5; whole work: read the PPM, encode, write the file\n'
printf '  ours        : %6.3f s wall  %6.3f s cpu  %9d bytes  %6.2f dB  (encoding and writing alone %.3f s)\n' \
  "$ours_s" "$ours_cpu" "$ours_bytes" "$ours_db" "$ours_enc"
printf '  cjpeg SIMD  : %6.3f s wall  %6.3f s cpu  %9d bytes  %6.2f dB  (-sample 1x1 -optimize, whole process)\n' \
  "$simd" "$simd_cpu" "$cj_bytes" "$cj_db"
printf '  cjpeg plain : %6.3f s wall  %6.3f s cpu  (JSIMD_FORCENONE=1)\n' "$plain" "$plain_cpu"
printf '  PSNR difference ours - cjpeg %+.2f dB (goal within 0.3); size ratio %.3f\n' \
  "$(echo "$ours_db - $cj_db" | bc -l)" "$(echo "$ours_bytes / $cj_bytes" | bc -l)"
# Ours in a warm loop against cjpeg's whole process: no ratio (the goal row,
# both warm, is in bench/goals.sh).
bench_row_apart "JPEG 4096x4096 q90, optimised tables" "$(echo "$ours_s * 1000" | bc -l)" \
  "$(echo "$simd * 1000" | bc -l)" "cjpeg SIMD -optimize -sample 1x1, whole process"
