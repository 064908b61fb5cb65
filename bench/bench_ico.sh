#!/usr/bin/env bash
# Times icoutils' icotool on the multi-entry icon that bench_ico writes (four
# 256 x 256 PNG entries, 48 x 48 at 32 bpp, 32 x 32 at 8 bpp, 16 x 16 at
# 4 bpp), next to our own numbers: ./bench.sh bench_ico
#   read:  icotool -x, every entry extracted to a PNG file
#   write: icotool -c, the same icon built from the same pictures, next to
#          our ico_build tool doing the same in a whole process of its own
#          (ico_build decodes PNG with libpng, as icotool does, and carries
#          the goal; ico_build_qt decodes through the Qt codec bridge, which
#          loads the Qt libraries, and is printed for reference)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
bdir="${1:?build folder}"
dir="${TMPDIR:-/tmp}/pix-bench-ico"
file="$dir/multi.ico"
[ -s "$file" ] && [ -s "$dir/bmp16.png" ] || "$bdir/bench/bench_ico" --benchmark_filter=NONE >/dev/null
command -v icotool >/dev/null || { echo "icotool missing: peer timing skipped"; exit 0; }
runs=20
best() {  # best wall time in microseconds of $runs runs of a command
  local best=""
  for _ in $(seq "$runs"); do
    local t0 t1 us
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    us=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}
ms() { printf '%d.%03d' $(( $1 / 1000 )) $(( $1 % 1000 )); }
entries=(-r "$dir/entry0.png" -r "$dir/entry1.png" -r "$dir/entry2.png" -r "$dir/entry3.png"
         -b 32 "$dir/bmp48.png" -b 8 "$dir/bmp32.png" -b 4 "$dir/bmp16.png")
write=(icotool -c -o "$dir/icotool-c.ico" "${entries[@]}")
ours=("$bdir/bench/ico_build" -o "$dir/ico_build.ico" "${entries[@]}")
oursqt=("$bdir/bench/ico_build_qt" -o "$dir/ico_build_qt.ico" "${entries[@]}")
"${write[@]}" || { echo "icotool could not build the icon"; exit 1; }
[ -x "${ours[0]}" ] || ours=("${oursqt[@]}")
"${ours[@]}" || { echo "ico_build could not build the icon"; exit 1; }
"${oursqt[@]}" || { echo "ico_build_qt could not build the icon"; exit 1; }
out="$dir/icotool-x"
rm -rf "$out" && mkdir -p "$out"
echo "peer tool on $file ($(stat -c %s "$file") bytes), best of $runs runs:"
echo "  read   icotool -x (all 7 entries)   $(ms "$(best icotool -x -o "$out" "$file")") ms"
peer=$(best "${write[@]}")
mine=$(best "${ours[@]}")
mineqt=$(best "${oursqt[@]}")
qtstart=$(best "$bdir/bench/ico_build_qt" --start-only)
echo "ICO from 7 ready PNGs, whole process, best of $runs runs:"
# The goal is carried by the editor's own path, paired, in bench/goals.sh.
bench_row "ICO from 7 ready PNGs, whole process, best of $runs ($(basename "${ours[0]}"), libpng)" "$(ms "$mine")" \
  "$(ms "$peer")" "icotool -c"
# The same through the Qt codec bridge, for reference and without a goal:
# loading Qt's libraries (46 against icotool's 5) costs more than a whole
# run of icotool on its own, so it is printed beside the figure.
bench_row "ICO from 7 ready PNGs, whole process (ico_build_qt, Qt bridge; of which loading Qt alone $(ms "$qtstart") ms)" \
  "$(ms "$mineqt")" "$(ms "$peer")" "icotool -c"
echo "  sizes: ours $(stat -c %s "${ours[2]}") bytes, icotool $(stat -c %s "$dir/icotool-c.ico") bytes"
# The parts reader on the files of many items that bench_ico writes (the
# time of one read against the goal of under a second), next to icotool
# listing the same file in a whole process of its own (no ratio: a warm read
# of ours against a fresh process).
for shape in 0 1; do
  case $shape in
    0) f="$dir/many-1x1.ico"; what="32,767 items of 1 x 1" ;;
    1) f="$dir/many-128.ico"; what="256 items of 128 x 128, 17 MB" ;;
  esac
  [ -s "$f" ] || continue
  gbench_goal_row "parts reader, $what" "$bdir/bench/bench_ico" "BM_PartsReaderManyItems/$shape\$"
  bench_row_apart "parts reader, $what (peer: icotool -l, whole process)" \
    "$(gbench_median "$bdir/bench/bench_ico" "BM_PartsReaderManyItems/$shape\$")" \
    "$(best_ms_of icotool -l "$f")" "icotool -l"
done
