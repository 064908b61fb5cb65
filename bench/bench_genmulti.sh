#!/usr/bin/env bash
# Times the generator of sizes and depths as a whole command, from one
# 256 x 256 PNG to one multi-item ICO file, next to ImageMagick's
# convert in.png -define icon:auto-resize=256,128,96,64,48,32,24,16 out.ico,
# both as fresh processes, paired (ours, peer, ours, peer ...), median of
# the runs: ./bench.sh bench_genmulti
#   gen_multi builds the generator's window offscreen (the Qt start-up is
#   part of the command), opens the source and writes the file.
#   Like with like: the 32-bpp column (the same eight sizes at 32 bpp as
#   ImageMagick writes). The standard set adds the 4 and 8-bpp columns
#   (24 items), which ImageMagick does not make in one command.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
bdir="${1:?build folder}"
command -v convert >/dev/null || { echo "ImageMagick missing: peer timing skipped"; exit 0; }
dir="${TMPDIR:-/tmp}/pix-bench-genmulti"
mkdir -p "$dir"
src="$dir/in.png"
convert -size 256x256 gradient:red-blue \( -size 256x256 radial-gradient:white-black \) \
  -alpha off -compose copy_opacity -composite "$src"
ours="$bdir/bench/gen_multi"
sizes=256,128,96,64,48,32,24,16
runs=11
ns() { local t0; t0=$(date +%s%N); "$@" >/dev/null 2>&1; echo $(( $(date +%s%N) - t0 )); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { echo "scale=3; $1 / 1000000" | bc; }
pair() {  # pair NAME OURS-ARGS...: paired runs against ImageMagick, one row
  local name=$1; shift
  local a b
  a=$(mktemp); b=$(mktemp)
  "$ours" "$@" "$src" "$dir/ours.ico" || { echo "gen_multi failed"; exit 1; }
  for _ in $(seq "$runs"); do
    ns "$ours" "$@" "$src" "$dir/ours.ico" >>"$a"
    ns convert "$src" -define icon:auto-resize=$sizes "$dir/im.ico" >>"$b"
  done
  bench_row "$name" "$(ms "$(median <"$a")")" "$(ms "$(median <"$b")")" "convert -define icon:auto-resize" 1.00
  echo "  sizes: ours $(stat -c %s "$dir/ours.ico") bytes ($(icotool -l "$dir/ours.ico" 2>/dev/null | wc -l) items), ImageMagick $(stat -c %s "$dir/im.ico") bytes"
  rm -f "$a" "$b"
}
echo "whole command from one 256 x 256 PNG, fresh processes, paired, median of $runs:"
pair "generate 8 sizes at 32 bpp from 256x256, whole command" --depths 32
pair "generate the standard 24 items (4, 8, 32 bpp) from 256x256, whole command" --depths 4,8,32
# The start of our command alone (the offscreen window, no item made).
start=()
for _ in $(seq "$runs"); do start+=("$(ns "$ours" --depths none "$src" "$dir/none.ico")"); done
echo "  of which start-up, source opened, no item made: $(ms "$(printf '%s\n' "${start[@]}" | median)") ms"
