#!/usr/bin/env bash
# Times giflib and ImageMagick on the 2048 x 2048 256-colour GIF that
# bench_gif writes, next to our own numbers: ./bench.sh bench_gif
#   decoding: gif2rgb (giflib) and convert file rgba:- (ImageMagick)
#   encoding, from the same indexed pixels and palette: gifbuild from giflib's
#   text dump, and Pillow saving the decoded "P" image (the encoding alone);
#   our BM_GifSaveToFile next to Pillow (the durable, paired row is in goals.sh)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
bdir="${1:?build folder}"
dir="${TMPDIR:-/tmp}/pixolune-bench"
file="$dir/gif2048.gif"
[ -s "$file" ] || "$bdir/bench/bench_gif" --benchmark_filter=NONE >/dev/null
runs=5
best() {  # best wall time in ms of $runs runs of a command
  local bestms=""
  for _ in $(seq "$runs"); do
    local t0 t1 ms
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$bestms" ] || [ "$ms" -lt "$bestms" ]; then bestms=$ms; fi
  done
  echo "$bestms"
}
im=""
for c in /usr/bin/convert-im6.q16 /usr/bin/convert; do [ -x "$c" ] && { im=$c; break; }; done
echo "peer tools on $file ($(stat -c %s "$file") bytes), best of $runs runs:"
if command -v gif2rgb >/dev/null; then
  echo "  decode  giflib gif2rgb            $(best gif2rgb -1 -o /dev/null "$file") ms"
fi
if [ -n "$im" ]; then
  echo "  decode  ImageMagick convert rgba  $(best "$im" "$file" rgba:/dev/null) ms"
fi
if command -v gifbuild >/dev/null; then
  gifbuild -d "$file" > "$dir/gif2048.txt"
  echo "  encode  giflib gifbuild (text)    $(best sh -c "gifbuild '$dir/gif2048.txt' > '$dir/gifbuild-out.gif'") ms"
fi
py=""
for c in python3 /usr/bin/python3; do
  if "$c" -c 'import PIL.Image' 2>/dev/null; then py=$c; break; fi
done
if [ -n "$py" ]; then
  ours=$("$bdir/bench/bench_gif" --benchmark_filter='BM_GifSaveToFile' --benchmark_repetitions=5 \
    --benchmark_format=json 2>/dev/null |
    "$py" -c 'import json,sys; d=json.load(sys.stdin); print(min(b["real_time"] for b in d["benchmarks"] if b.get("run_type")=="iteration"))')
  peer=$("$py" - "$file" "$dir/pil-out.gif" <<'PY'
import sys, time
from PIL import Image
im = Image.open(sys.argv[1]); im.load()
assert im.mode == 'P'
best = None
for _ in range(5):
    t0 = time.perf_counter(); im.save(sys.argv[2], 'GIF'); t = time.perf_counter() - t0
    best = t if best is None or t < best else best
print('%.2f' % (best * 1000))
PY
)
  # Our writer makes the file durable (fsync) and Pillow's save does not:
  # no ratio here; bench/goals.sh times both durable.
  bench_row_apart "GIF encode 2048x2048 indexed (ours with fsync, Pillow without)" "$ours" "$peer" "Pillow save, warm"
fi
# The GIF save options' Proceed on 4000 x 3000 (optimal palette, error
# diffusion, writing): ours in its warm process against Pillow's quantize
# with Floyd-Steinberg and save in its warm process; ImageMagick as a whole
# process (decode included) for reference.
photo="$dir/gif4000x3000.bmp"
if [ -n "$py" ] && [ -s "$photo" ]; then
  ours=$("$bdir/bench/bench_gif" --benchmark_filter='BM_GifSaveOptions4000x3000' --benchmark_format=json 2>/dev/null |
    "$py" -c 'import json,sys; d=json.load(sys.stdin); print(min(b["real_time"] for b in d["benchmarks"] if b.get("run_type")=="iteration"))')
  peer=$("$py" - "$photo" "$dir/pil-photo.gif" <<'PY'
import sys, time
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB'); im.load()
best = None
for _ in range(3):
    t0 = time.perf_counter()
    im.quantize(256, dither=Image.Dither.FLOYDSTEINBERG).save(sys.argv[2], 'GIF')
    t = time.perf_counter() - t0
    best = t if best is None or t < best else best
print('%.2f' % (best * 1000))
PY
)
  bench_row_apart "GIF save options 4000x3000 (ours with fsync, Pillow without)" "$ours" "$peer" \
    "Pillow quantize + Floyd-Steinberg + save, warm"
  if [ -n "$im" ]; then
    echo "  ImageMagick -colors 256 -dither FloydSteinberg (whole process) $(best "$im" "$photo" -dither FloydSteinberg -colors 256 "$dir/im-photo.gif") ms"
  fi
fi
