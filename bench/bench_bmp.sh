#!/usr/bin/env bash
# Reading the 4096 x 4096 32-bit BMP that bench_bmp writes: our bitmap
# creation from the file against Pillow's Image.open(...).load(), timed in
# this run (best of 5 each), and the growth of resident memory at the peak of
# one read in each, against the picture's size (64 MiB).
# Usage: bench/bench_bmp.sh <build-dir>   (./bench.sh bench_bmp runs bench_bmp first)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/row.sh"
dir="${1:?build dir}/bench"
py=""
for c in python3 /usr/bin/python3; do
  if "$c" -c 'import PIL.Image' 2>/dev/null; then py=$c; break; fi
done
[ -n "$py" ] || { echo "Pillow (python3-pil) is not installed"; exit 0; }
f="$dir/bmp_input_4096_32.bmp"
[ -f "$f" ] || "$dir/bench_bmp" --benchmark_filter=NONE >/dev/null
ours_ms=$("$dir/bench_bmp" --benchmark_filter='BM_CreateDIBFromFile/32' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=false --benchmark_format=json 2>/dev/null |
  "$py" -c 'import json,sys; d=json.load(sys.stdin); print(min(b["real_time"] for b in d["benchmarks"] if b.get("run_type")=="iteration"))')
ours_kib=$("$dir/bench_bmp" --peak-rss "$f")
read -r peer_ms peer_kib < <("$py" - "$f" <<'PY'
import sys, time
from PIL import Image
def status(key):
    for line in open('/proc/self/status'):
        if line.startswith(key):
            return int(line.split()[1])
path = sys.argv[1]
with open('/proc/self/clear_refs', 'w') as f: f.write('5')
before = status('VmRSS:')
im = Image.open(path); im.load()
peak = status('VmHWM:') - before
del im
best = None
for _ in range(5):
    t0 = time.perf_counter(); im = Image.open(path); im.load(); t = time.perf_counter() - t0
    del im
    best = t if best is None or t < best else best
print('%.2f %d' % (best * 1000, peak))
PY
)
picture_kib=$((4096 * 4096 * 4 / 1024))
bench_row "BMP read 4096x4096 32-bit" "$ours_ms" "$peer_ms" "Pillow open + load" 1.00
"$py" - "$ours_kib" "$peer_kib" "$picture_kib" <<'PY'
import sys
om, pm, pic = (float(x) for x in sys.argv[1:])
print('  peak memory growth: ours %.1f MiB, Pillow %.1f MiB, ours / picture %.2f (goal <= 1.20: %s)'
      % (om / 1024, pm / 1024, om / pic, 'met' if om / pic <= 1.2 else 'missed'))
PY
