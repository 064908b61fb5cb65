#!/usr/bin/env bash
# Build the libFuzzer targets with clang and run each for a bounded time:
#   ./fuzz.sh [seconds-per-target] [target-name...]
# Seeds come from fuzz/corpus/<target>/ when present; findings go to build-fuzz/findings/.
# Each target's inputs are bounded by its line in fuzz/max_len.txt, and the
# time of one input by its line in fuzz/timeout.txt (10 s without one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
secs="${1:-60}"; shift || true
if [ "$(id -u)" = 0 ] && ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$here"/fuzz/fuzz_*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
declare -A max_len=()
while read -r name bytes; do max_len[$name]=$bytes; done < <(grep -v '^#' "$here/fuzz/max_len.txt" | grep .)
declare -A input_secs=()
while read -r name limit; do input_secs[$name]=$limit; done < <(grep -v '^#' "$here/fuzz/timeout.txt" | grep .)
for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "$t has no line in fuzz/max_len.txt"; exit 2; }
done
bdir="$here/build-fuzz"
CC=clang CXX=clang++ "$here/scripts/setup.sh" "$bdir" -DPIXOLUNE_FUZZ=ON -DPIXOLUNE_TESTS=OFF -DPIXOLUNE_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
mkdir -p "$bdir/findings"
status=0
for t in "${targets[@]}"; do
  corpus="$bdir/corpus/$t"; mkdir -p "$corpus"
  seeds=()
  [ -d "$here/fuzz/corpus/$t" ] && seeds+=("$here/fuzz/corpus/$t")
  echo "== $t for ${secs}s (inputs of up to ${max_len[$t]} bytes)"
  if ! "$bdir/fuzz/$t" -max_total_time="$secs" -max_len="${max_len[$t]}" -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout="${input_secs[$t]:-10}" -artifact_prefix="$bdir/findings/$t-" \
        "$corpus" "${seeds[@]}" 2>"$bdir/findings/$t.log"; then
    echo "   $t found a problem: see $bdir/findings/"; status=1
  else
    tail -n 1 "$bdir/findings/$t.log"
  fi
done
exit $status
