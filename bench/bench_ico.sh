#!/usr/bin/env bash
# Times icoutils' icotool on the multi-entry icon that bench_ico writes (four
# 256 x 256 PNG entries, 48 x 48 at 32 bpp, 32 x 32 at 8 bpp, 16 x 16 at
# 4 bpp), next to our own numbers: ./bench.sh bench_ico
#   read:  icotool -x, every entry extracted to a PNG file
#   write: icotool -c, the same icon built from the same pictures
set -euo pipefail
bdir="${1:?build folder}"
dir="${TMPDIR:-/tmp}/pix-bench-ico"
file="$dir/multi.ico"
[ -s "$file" ] && [ -s "$dir/bmp16.png" ] || "$bdir/bench/bench_ico" --benchmark_filter=NONE >/dev/null
command -v icotool >/dev/null || { echo "icotool missing: peer timing skipped"; exit 0; }
runs=10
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
write=(icotool -c -o "$dir/icotool-c.ico" -r "$dir/entry0.png" -r "$dir/entry1.png" -r "$dir/entry2.png"
       -r "$dir/entry3.png" -b 32 "$dir/bmp48.png" -b 8 "$dir/bmp32.png" -b 4 "$dir/bmp16.png")
"${write[@]}" || { echo "icotool could not build the icon"; exit 1; }
out="$dir/icotool-x"
rm -rf "$out" && mkdir -p "$out"
echo "peer tool on $file ($(stat -c %s "$file") bytes), best of $runs runs:"
echo "  read   icotool -x (all 7 entries)   $(best icotool -x -o "$out" "$file") ms"
echo "  write  icotool -c (same 7 entries)  $(best "${write[@]}") ms"
