#!/usr/bin/env bash
# Times ImageMagick on the work bench_palette measures, on the same 2048 x 2048
# picture: "-colors 256 -dither FloydSteinberg" (palette and diffusion; the
# output is written as PNG) and "-monochrome" (black and white by dithering).
# Usage: bench/bench_palette.sh <build-dir>   (./bench.sh bench_palette runs both)
set -euo pipefail
dir="${1:?build dir}/bench"
command -v convert >/dev/null || { echo "convert is not installed"; exit 0; }
in="$dir/palette_input_2048.ppm"
# The same picture bench_palette makes when it is missing.
[ -f "$in" ] || convert -size 2048x2048 -seed 7 plasma:fractal -blur 0x1 -depth 8 "$in"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run() {
  local label=$1; shift
  local best=""
  for _ in 1 2 3; do
    local t0 t1 t
    t0=$(date +%s.%N)
    convert "$in" "$@" "$out/out.png"
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  printf '%-48s best of 3 (includes PPM decoding and PNG encoding): %7.1f ms\n' "$label" "$(echo "$best * 1000" | bc -l)"
}
run "convert -colors 256 -dither FloydSteinberg" -colors 256 -dither FloydSteinberg
run "convert -monochrome" -monochrome
# The fixed costs in the figures above: reading the PPM and writing a PNG.
run "convert (no change, for the fixed costs)"
