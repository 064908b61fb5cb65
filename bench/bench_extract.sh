#!/usr/bin/env bash
# Peers of bench_extract on the same inputs (build-bench/extract-bench/):
#   wrestool -x of every icon group and every cursor group of lib.dll, into a
#   folder on disk and one in /dev/shm, next to BM_ExtractAllGroups/0 and /1;
#   wrestool -x -R of every single icon into a folder on disk, next to
#   BM_SaveListedIndividuals;
#   grep -c -F over big.bin (in the page cache) as the reference of a plain
#   byte scan on one core, next to BM_ScanBigFile. Times are the best of a
#   few runs, as wall time and as CPU time (user + system), since a busy
#   machine stretches wall time. big.bin is deleted afterwards.
set -euo pipefail
bdir="${1:?build folder}"
dir="$bdir/extract-bench"
[ -s "$dir/lib.dll" ] && [ -s "$dir/big.bin" ] || "$bdir/bench/bench_extract" >/dev/null
command -v wrestool >/dev/null || { echo "wrestool missing: peer timing skipped"; exit 0; }
runs=${RUNS:-3}
best() {  # "wall-ms cpu-ms", each the best of $runs runs of a command ($prep runs first, untimed)
  local bw="" bc=""
  for _ in $(seq "$runs"); do
    local w u s c
    ${prep:-true}
    /usr/bin/time -o "$dir/time.txt" -f "%e %U %S" "$@" >/dev/null 2>&1 || true
    read -r w u s < <(tail -n 1 "$dir/time.txt")
    w=$(awk -v x="$w" 'BEGIN{printf "%d", x * 1000}')
    c=$(awk -v x="$u" -v y="$s" 'BEGIN{printf "%d", (x + y) * 1000}')
    if [ -z "$bw" ] || [ "$w" -lt "$bw" ]; then bw=$w; fi
    if [ -z "$bc" ] || [ "$c" -lt "$bc" ]; then bc=$c; fi
  done
  echo "$bw $bc"
}
wx() {  # wrestool -x of all icon and cursor groups into the folder
  wrestool -x --type=14 -o "$1" "$dir/lib.dll" && wrestool -x --type=12 -o "$1" "$dir/lib.dll"
}
fresh() {  # an empty folder, with the removal of the last run's files on the disk before the clock starts
  rm -rf "$1" && mkdir -p "$1" && sync
}
export -f wx
export dir
echo "peer tools, best of $runs runs (wall ms, CPU ms):"
prep="fresh $dir/wrestool-out"
echo "  wrestool -x groups, disk      $(best bash -c 'wx "$0"' "$dir/wrestool-out")"
prep="fresh /dev/shm/pix-bench-wrestool"
echo "  wrestool -x groups, /dev/shm  $(best bash -c 'wx "$0"' /dev/shm/pix-bench-wrestool)"
prep="fresh $dir/wrestool-out"
echo "  wrestool -x -R -t 3 (single icons), disk  $(best wrestool -x -R --type=3 -o "$dir/wrestool-out" "$dir/lib.dll")"
prep=""
rm -rf "$dir/wrestool-out" /dev/shm/pix-bench-wrestool
size=$(stat -c %s "$dir/big.bin")
cat "$dir/big.bin" >/dev/null  # into the page cache
read -r w c <<<"$(best grep -c -F 'PixoluneNeedle' "$dir/big.bin")"
echo "  grep -c -F over big.bin ($((size >> 20)) MB)  $w $c  = $(( size / 1000000 * 1000 / (c > 0 ? c : 1) )) MB/s of CPU time"
rm -f "$dir/big.bin" "$dir/time.txt"
