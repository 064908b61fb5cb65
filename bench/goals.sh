#!/usr/bin/env bash
# The speed goals, each measured like with like, as rows of ./bench.sh's
# table (see row.sh):
#   - icon decoding, GIF decoding and encoding, JPEG encoding: ours warm in
#     its benchmark program, the peer warm in one Python process through its
#     library (Pillow; its JPEG coder is libjpeg-turbo); medians of five
#   - building an ICO from 7 PNGs (through the editor's own path, the Qt
#     codec bridge) and the start: whole fresh processes, ours and the peer
#     in turn (A B A B), the medians of each and the median of the pairs'
#     ratios
#   - the 256-colour reduction (octree palette, then the mapping with
#     Floyd-Steinberg diffusion) of a 2048 x 2048 picture: ours warm in its
#     benchmark program, Pillow's octree and Floyd-Steinberg mapping warm in
#     one Python process, best of five each (bench_palette.sh's first row)
#   - the container switch: the real click, CPU time; no peer
# Usage: bench/goals.sh <build-dir>   (./bench.sh runs it last)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/row.sh"
bdir="${1:?build folder}"
bin="$bdir/bench"
work="${TMPDIR:-/tmp}/pix-bench-goals"
mkdir -p "$work"
pairs="${PIX_BENCH_PAIRS:-9}"
py="$(pillow_python)"
[ -n "$py" ] || { echo "Pillow (python3-pil) is not installed: goal rows skipped"; exit 0; }

# ------------------------------------------------------------ icon decoding
# The corpus: every distinct icon file of at least 2 KB the system holds,
# and the desktop theme's application and place icons packed as modern
# program icons are (PNG entries of 16, 24, 32, 48 and 64 pixels).
list="$work/icons.txt"
if [ ! -s "$list" ]; then
  "$py" - "$work" "$list" <<'PY'
import hashlib, os, subprocess, sys
work, listfile = sys.argv[1], sys.argv[2]
seen, files = set(), []
for root in ('/usr/share', '/usr/lib'):
    for d, _, names in sorted(os.walk(root)):
        for n in sorted(names):
            if not n.lower().endswith('.ico'):
                continue
            p = os.path.join(d, n)
            try:
                b = open(p, 'rb').read()
            except OSError:
                continue
            h = hashlib.md5(b).hexdigest()
            if len(b) >= 2048 and h not in seen:
                seen.add(h)
                files.append(p)
theme = '/usr/share/icons/Adwaita'
sizes = ['16x16', '24x24', '32x32', '48x48', '64x64']
names = None
for s in sizes:
    here = set()
    for d, _, ns in os.walk(os.path.join(theme, s)):
        here |= {os.path.join(os.path.relpath(d, os.path.join(theme, s)), n) for n in ns if n.endswith('.png')}
    names = here if names is None else names & here
os.makedirs(os.path.join(work, 'theme'), exist_ok=True)
for rel in sorted(names or [])[:184 - len(files)]:
    out = os.path.join(work, 'theme', rel.replace('/', '_')[:-4] + '.ico')
    cmd = ['icotool', '-c', '-o', out]
    for s in sizes:
        cmd += ['-r', os.path.join(theme, s, rel)]
    if subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        files.append(out)
open(listfile, 'w').write(''.join(p + '\n' for p in files))
PY
fi
read -r ico_peer ico_files ico_entries < <("$py" - "$list" <<'PY'
import statistics, sys, time
from PIL import Image
paths = [l.strip() for l in open(sys.argv[1]) if l.strip()]
def run():
    n = 0
    for p in paths:
        try:
            im = Image.open(p)
        except Exception:
            continue
        if getattr(im, 'format', '') != 'ICO':
            continue
        for i in range(len(im.ico.entry)):
            try:
                im.ico.frame(i).load()
                n += 1
            except Exception:
                pass
    return n
entries = run()
times = []
for _ in range(5):
    t0 = time.perf_counter(); run(); times.append(time.perf_counter() - t0)
print('%.3f %d %d' % (statistics.median(times) * 1000, len(paths), entries))
PY
)
ico_ours=$(PIX_BENCH_ICO_LIST="$list" gbench_median "$bin/bench_ico" 'BM_DecodeIconCorpus')
bench_row "decode every entry of $ico_files icons ($ico_entries entries Pillow reads), both warm" \
  "$ico_ours" "$ico_peer" "Pillow open + every frame" 0.3

# ------------------------------------------------------------ GIF
gif="${TMPDIR:-/tmp}/pixolune-bench/gif2048.gif"
[ -s "$gif" ] || "$bin/bench_gif" --benchmark_filter=NONE >/dev/null
read -r gif_dec_peer gif_enc_peer < <("$py" - "$gif" "$work/pil-out.gif" <<'PY'
import os, statistics, sys, time
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
def decode():
    im = Image.open(src); im.load(); return im
decode()
dec = []
for _ in range(5):
    t0 = time.perf_counter(); decode(); dec.append(time.perf_counter() - t0)
im = decode()
# Durable as our writer is: a new file written and flushed to the disk,
# renamed over the old one, and the folder flushed.
def save():
    tmp = out + '.tmp'
    im.save(tmp, 'GIF')
    fd = os.open(tmp, os.O_RDONLY); os.fsync(fd); os.close(fd)
    os.replace(tmp, out)
    fd = os.open(os.path.dirname(out), os.O_RDONLY); os.fsync(fd); os.close(fd)
save()
enc = []
for _ in range(5):
    t0 = time.perf_counter(); save(); enc.append(time.perf_counter() - t0)
print('%.3f %.3f' % (statistics.median(dec) * 1000, statistics.median(enc) * 1000))
PY
)
bench_row "GIF 2048x2048 decode (file to frames), both warm" "$(gbench_median "$bin/bench_gif" 'BM_GifLoadFromFile$')" \
  "$gif_dec_peer" "Pillow open + load" 0.7
bench_row "GIF 2048x2048 encode to a file, both durable (fsync), both warm" \
  "$(gbench_median "$bin/bench_gif" 'BM_GifSaveToFile$')" "$gif_enc_peer" "Pillow save + fsync" 0.5

# ------------------------------------------------------------ JPEG
ppm="$bin/jpeg_input_4096.ppm"
[ -f "$ppm" ] || convert -seed 7 -size 4096x4096 plasma:fractal -blur 0x1 -depth 8 "$ppm"
jpeg_peer=$("$py" - "$ppm" "$work/pil-out.jpg" <<'PY'
import os, statistics, sys, time
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
def encode():
    im = Image.open(src); im.load()
    im.save(out, 'JPEG', quality=90, subsampling=0, optimize=True)
    fd = os.open(out, os.O_RDONLY); os.fsync(fd); os.close(fd)
encode()
t = []
for _ in range(5):
    t0 = time.perf_counter(); encode(); t.append(time.perf_counter() - t0)
print('%.3f' % (statistics.median(t) * 1000))
PY
)
bench_row "JPEG 4096x4096 q90 from a PPM read by our file reader, both warm" \
  "$(gbench_median "$bin/bench_jpeg" 'BM_JpegEncode4096Q90')" "$jpeg_peer" "Pillow (libjpeg-turbo) open + save" 1.0

# ------------------------------------------------------------ 256 colours
# bench_palette.sh measures both sides alike and prints the row; only its
# first row (the same work on both sides) is a goal.
"$here/bench_palette.sh" "$bdir" | grep -m1 '^row|256 colours, octree + Floyd-Steinberg' || true

# ------------------------------------------------------------ whole processes
# pair_run NAME GOAL PEER -- OURS... -- PEERCMD...: A B A B, $pairs pairs.
pair_run() {
  local name=$1 goal=$2 who=$3
  shift 3
  [ "$1" = -- ] && shift
  local ours=() peer=()
  while [ "$1" != -- ]; do ours+=("$1"); shift; done
  shift
  peer=("$@")
  "${ours[@]}" >/dev/null 2>&1 || true
  "${peer[@]}" >/dev/null 2>&1 || true
  local a=() b=() r=() t0 t1 ta tb
  for _ in $(seq "$pairs"); do
    t0=$(date +%s%N); "${ours[@]}" >/dev/null 2>&1; t1=$(date +%s%N); ta=$(( t1 - t0 ))
    t0=$(date +%s%N); "${peer[@]}" >/dev/null 2>&1; t1=$(date +%s%N); tb=$(( t1 - t0 ))
    a+=("$(echo "$ta / 1000000" | bc -l)")
    b+=("$(echo "$tb / 1000000" | bc -l)")
    r+=("$(echo "$ta / $tb" | bc -l)")
  done
  local ma mb mr verdict
  ma=$(median "${a[@]}"); mb=$(median "${b[@]}"); mr=$(median "${r[@]}")
  case "$goal" in
    "<"*) (( $(echo "$ma ${goal%% *} ${goal#* }" | bc -l) )) && verdict=met || verdict=missed; goal="ours $goal ms" ;;
    "") verdict="-"; goal="-" ;;
    *) (( $(echo "$mr <= $goal" | bc -l) )) && verdict=met || verdict=missed; goal="ratio <= $goal" ;;
  esac
  LC_ALL=C printf 'row|%s|%.1f ms|%.1f ms (%s)|%.2f|%s|%s\n' "$name" "$ma" "$mb" "$who" "$mr" "$goal" "$verdict"
}

icodir="${TMPDIR:-/tmp}/pix-bench-ico"
[ -s "$icodir/bmp16.png" ] || "$bin/bench_ico" --benchmark_filter=NONE >/dev/null
entries=(-r "$icodir/entry0.png" -r "$icodir/entry1.png" -r "$icodir/entry2.png" -r "$icodir/entry3.png"
         -b 32 "$icodir/bmp48.png" -b 8 "$icodir/bmp32.png" -b 4 "$icodir/bmp16.png")
if command -v icotool >/dev/null; then
  pair_run "ICO from 7 PNGs through the editor's path (Qt codec bridge), whole processes" 2.0 "icotool -c" \
    -- "$bin/ico_build_qt" -o "$work/ours.ico" "${entries[@]}" -- icotool -c -o "$work/icotool.ico" "${entries[@]}"
fi

# The start: the program as ./run.sh starts it (single-instance check,
# splash, dialogs installed), ended at the first paint of the main window
# itself, against a minimal Qt window ended at its first paint; on an X
# server (Xvfb) and offscreen. A private home keeps the runs apart from the
# user's settings and running copy.
home="$work/home"
mkdir -p "$home"
start_pair() {
  local platform=$1 goal=$2
  pair_run "start to the main window's first paint, $platform" "$goal" "a minimal Qt window" \
    -- env HOME="$home" XDG_RUNTIME_DIR="$home" PIXOLUNE_EXIT_AT_FIRST_PAINT=1 "$bdir/pixolune" \
    -- env HOME="$home" XDG_RUNTIME_DIR="$home" "$bin/qt_window_start"
}
if command -v Xvfb >/dev/null; then
  display=":$(( 90 + RANDOM % 100 ))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY="$display" QT_QPA_PLATFORM=xcb start_pair "X server (Xvfb)" "< 300"
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
fi
QT_QPA_PLATFORM=offscreen start_pair "offscreen" ""

# ------------------------------------------------------------ container switch
switch="$work/switch.txt"
rm -f "$switch"
PIX_BENCH_SWITCH_FILE="$switch" "$bin/bench_mainwindow" --benchmark_filter='BM_ContainerSwitch' >/dev/null 2>&1 || true
if [ -s "$switch" ]; then
  read -r cpu < "$switch"
  verdict=missed
  (( $(echo "$cpu < 10" | bc -l) )) && verdict=met
  LC_ALL=C printf 'row|a click on another container (picPanelShow_Click), CPU time|%.2f ms|-|-|ours < 10 ms|%s\n' \
    "$cpu" "$verdict"
else
  # A goal row stays in the table: a benchmark that could not run misses it.
  echo 'row|a click on another container (picPanelShow_Click), CPU time|not measured|-|-|ours < 10 ms|missed'
fi
