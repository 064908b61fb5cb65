#!/usr/bin/env bash
# Times giflib and ImageMagick on the 2048 x 2048 256-colour GIF that
# bench_gif writes, next to our own numbers: ./bench.sh bench_gif
#   decoding: gif2rgb (giflib) and convert file rgba:- (ImageMagick)
#   encoding: gifbuild from giflib's text dump, and convert from raw RGB
set -euo pipefail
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
if [ -n "$im" ]; then
  "$im" "$file" -depth 8 rgb:"$dir/gif2048.rgb"
  echo "  encode  ImageMagick convert       $(best "$im" -size 2048x2048 -depth 8 rgb:"$dir/gif2048.rgb" "$dir/im-out.gif") ms"
fi
