#!/usr/bin/env bash
# Peers of bench_extract on the same inputs (build-bench/extract-bench/):
#   wrestool -x of every icon group and every cursor group of lib.dll, into a
#   folder on disk and one in /dev/shm, next to our ExtractAllGroups figures;
#   grep -c -F over big.bin as the reference of a plain byte scan (one core),
#   next to BM_ScanBigFile. big.bin is deleted afterwards.
set -euo pipefail
bdir="${1:?build folder}"
dir="$bdir/extract-bench"
[ -s "$dir/lib.dll" ] && [ -s "$dir/big.bin" ] || "$bdir/bench/bench_extract" >/dev/null
command -v wrestool >/dev/null || { echo "wrestool missing: peer timing skipped"; exit 0; }
runs=3
best() {  # best wall time in ms of $runs runs of a command
  local bestms=""
  for _ in $(seq "$runs"); do
    local t0 t1 ms
    t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$bestms" ] || [ "$ms" -lt "$bestms" ]; then bestms=$ms; fi
  done
  echo "$bestms"
}
wx() {  # wrestool -x of all icon and cursor groups into a fresh folder
  rm -rf "$1" && mkdir -p "$1"
  wrestool -x --type=14 -o "$1" "$dir/lib.dll" && wrestool -x --type=12 -o "$1" "$dir/lib.dll"
}
echo "peer tools, best of $runs runs:"
echo "  wrestool -x groups (disk, $(stat -c %s "$dir/lib.dll") byte DLL)  $(best wx "$dir/wrestool-out") ms"
echo "  wrestool -x groups (/dev/shm)                    $(best wx /dev/shm/pix-bench-wrestool) ms"
rm -rf "$dir/wrestool-out" /dev/shm/pix-bench-wrestool
size=$(stat -c %s "$dir/big.bin")
cat "$dir/big.bin" >/dev/null  # into the page cache
ms=$(best grep -c -F 'PixoluneNeedle' "$dir/big.bin")
echo "  grep -c -F over big.bin ($((size >> 20)) MB)           $ms ms = $(( size / 1000000 * 1000 / (ms > 0 ? ms : 1) )) MB/s"
rm -f "$dir/big.bin"
