#!/usr/bin/env bash
# Times ImageMagick's flood fill (4-connected, -draw 'color x,y floodfill')
# and -opaque on the 128 x 128 picture that bench_region fills and
# replaces. Usage: bench/bench_region.sh <build-dir>
set -euo pipefail
dir="${1:?build dir}/bench"
command -v convert >/dev/null || { echo "convert is not installed"; exit 0; }
in="$dir/region_input_128.ppm"
if [ ! -f "$in" ]; then
  python3 - "$in" <<'PY'
import sys
rows = []
for y in range(128):
    for x in range(128):
        red = ((x // 4) + (y // 4)) % 3 != 0 or x % 16 == 0
        rows.append(b"\xff\x00\x00" if red else b"\x00\x00\xff")
open(sys.argv[1], "wb").write(b"P6\n128 128\n255\n" + b"".join(rows))
PY
fi
time_it() {
  local label="$1"; shift
  local best=""
  for _ in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  printf '%-44s best of 5 (whole process): %7.2f ms\n' "$label" "$(echo "$best * 1000" | bc -l)"
}
time_it "convert (read and write only)" convert "$in" ppm:/dev/null
time_it "convert -draw 'color 1,0 floodfill' 128x128" convert "$in" -fill lime -draw 'color 1,0 floodfill' ppm:/dev/null
time_it "convert -fill lime -opaque red 128x128" convert "$in" -fill lime -opaque red ppm:/dev/null
