#!/usr/bin/env bash
# The rotation of a 2048 x 2048 card by 30 degrees (bilinear, same size):
# ours (bench_effects, BM_Rotate2048, warm in its process) against Pillow's
# rotate(30, BILINEAR) timed warm in its own process, and ImageMagick's
# -rotate 30 as a whole process less the same process that only reads and
# writes. Usage: bench/bench_effects.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/row.sh"
dir="${1:?build dir}/bench"
py=$(pillow_python)
[ -n "$py" ] || { echo "Pillow (python3-pil) is not installed"; exit 0; }
in="$dir/effects_card_2048.ppm"
[ -f "$in" ] || "$py" - "$in" <<'PY'
import sys
from PIL import Image
n = 2048
im = Image.new('RGB', (n, n))
im.putdata([(x // 8, y // 8, 200 if (x // 256 + y // 256) % 2 else 40) for y in range(n) for x in range(n)])
im.save(sys.argv[1])
PY
ours_ms=$("$dir/bench_effects" --benchmark_filter='BM_Rotate2048' --benchmark_repetitions=3 --benchmark_format=json \
  2>/dev/null |
  "$py" -c 'import json,sys; d=json.load(sys.stdin); print(min(b["real_time"] for b in d["benchmarks"] if b.get("run_type")=="iteration"))')
pil_ms=$("$py" - "$in" <<'PY'
import sys, time
from PIL import Image
src = Image.open(sys.argv[1]).convert('RGB'); src.load()
best = None
for _ in range(5):
    t0 = time.perf_counter()
    src.rotate(30, Image.BILINEAR)
    t = time.perf_counter() - t0
    best = t if best is None or t < best else best
print('%.3f' % (best * 1000))
PY
)
bench_row "rotate 2048x2048 by 30 degrees, bilinear" "$ours_ms" "$pil_ms" "Pillow rotate(30, BILINEAR), warm" 1.00
if command -v convert >/dev/null; then
  read_ms=$(best_ms_of convert "$in" ppm:/dev/null)
  rot_ms=$(best_ms_of convert "$in" -interpolate bilinear -rotate 30 ppm:/dev/null)
  im_ms=$(echo "$rot_ms - $read_ms" | bc -l)
  bench_row_apart "rotate 2048x2048 by 30 degrees" "$ours_ms" "$im_ms" \
    "ImageMagick -rotate 30, whole process less read and write"
fi
