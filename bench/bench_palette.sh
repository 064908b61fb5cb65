#!/usr/bin/env bash
# Our 256-colour reduction (octree palette of 256, then the mapping with
# Floyd-Steinberg diffusion: BM_Reduce256) against Pillow on the same
# 2048 x 2048 picture in this run, timed alone (the picture is decoded before
# the clock starts, nothing is written), best of 5 each, with the PSNR of each
# result against the picture. Two figures for Pillow:
#  - the same work: its octree palette, then the mapping with diffusion,
#      q = im.quantize(256, method=FASTOCTREE)
#      im.quantize(palette=q, dither=FLOYDSTEINBERG)
#    (a fresh palette each time: Pillow keeps a colour cache in the palette);
#  - im.quantize(256, method=FASTOCTREE, dither=FLOYDSTEINBERG) alone, which
#    does not diffuse at all (Pillow uses `dither` only when mapping to a
#    given palette): its octree and a plain nearest-colour mapping.
# Usage: bench/bench_palette.sh <build-dir>   (./bench.sh bench_palette runs both)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
dir="${1:?build dir}/bench"
py=""
for c in python3 /usr/bin/python3; do
  if "$c" -c 'import PIL.Image' 2>/dev/null; then py=$c; break; fi
done
[ -n "$py" ] || { echo "Pillow (python3-pil) is not installed"; exit 0; }
in="$dir/palette_input_2048.ppm"
[ -f "$in" ] || "$dir/bench_palette" --benchmark_filter=BM_Octree256 --benchmark_min_time=0.01 >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
ours_ms=$("$dir/bench_palette" --benchmark_filter='BM_Reduce256' --benchmark_repetitions=5 --benchmark_format=json \
  2>/dev/null |
  "$py" -c 'import json,sys; d=json.load(sys.stdin); print(min(b["real_time"] for b in d["benchmarks"] if b.get("run_type")=="iteration"))')
"$dir/bench_palette" --write-result "$out/ours.ppm"
read -r peer_ms plain_ms ours_db peer_db plain_db onours_db < <("$py" - "$in" "$out/ours.ppm" <<'PY'
import math, sys, time
from PIL import Image
src = Image.open(sys.argv[1]).convert('RGB'); src.load()
def psnr(a, b):
    x, y = a.tobytes(), b.tobytes()
    se = sum((p - q) * (p - q) for p, q in zip(x, y))
    return float('inf') if se == 0 else 10 * math.log10(255 * 255 * len(x) / se)
def best_of(work):
    best, out = None, None
    for _ in range(5):
        t0 = time.perf_counter()
        out = work()
        t = time.perf_counter() - t0
        best = t if best is None or t < best else best
    return best * 1000, out
octree = Image.Quantize.FASTOCTREE
fs = Image.Dither.FLOYDSTEINBERG
same_ms, same = best_of(lambda: src.quantize(palette=src.quantize(256, method=octree), dither=fs))
plain_ms, plain = best_of(lambda: src.quantize(256, method=octree, dither=fs))
ours = Image.open(sys.argv[2]).convert('RGB')
# Pillow's Floyd-Steinberg mapping onto our palette: which of the PSNR
# difference is the palette's and which the mapping's.
ourpal = Image.new('P', (1, 1))
flat = [v for _, rgb in ours.getcolors(1 << 24) for v in rgb]
ourpal.putpalette(flat + [0] * (768 - len(flat)))
onours = src.quantize(palette=ourpal, dither=fs).convert('RGB')
print('%.3f %.3f %.2f %.2f %.2f %.2f' % (same_ms, plain_ms, psnr(src, ours), psnr(src, same.convert('RGB')),
                                        psnr(src, plain.convert('RGB')), psnr(src, onours)))
PY
)
bench_row "256 colours, octree + Floyd-Steinberg, 2048x2048" "$ours_ms" "$peer_ms" \
  "Pillow octree, then Floyd-Steinberg mapping" 1.00
bench_row "256 colours, octree, no diffusion in the peer" "$ours_ms" "$plain_ms" \
  "Pillow quantize(256, FASTOCTREE, dither), which does not diffuse"
printf '  PSNR: ours %.2f dB, Pillow %.2f dB, Pillow without diffusion %.2f dB (goal: ours >= Pillow: %s)\n' \
  "$ours_db" "$peer_db" "$plain_db" \
  "$( (( $(echo "$ours_db >= $peer_db" | bc -l) )) && echo met || echo missed)"
printf '  PSNR of Pillow'"'"'s Floyd-Steinberg mapping onto our palette: %.2f dB (ours on it: %.2f dB)\n' "$onours_db" "$ours_db"
