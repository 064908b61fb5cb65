#!/usr/bin/env bash
# Build the libFuzzer targets with clang and run each for a bounded time:
#   ./fuzz.sh [seconds-per-target] [target-name...]
# Seeds come from fuzz/corpus/<target>/ when present; findings go to build-fuzz/findings/.
# Each target's inputs are bounded by its line in fuzz/max_len.txt, and an
# input that runs longer than its line in fuzz/timeout.txt is a finding.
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
# One of the per-target tables of fuzz/ ("target value" lines) into the
# associative array named by $2.
read_table() {
  local -n into=$2
  local name value
  while read -r name value; do into[$name]=$value; done < <(grep -v '^#' "$here/fuzz/$1" | grep .)
}
declare -A max_len=() timeout=()
read_table max_len.txt max_len
read_table timeout.txt timeout
for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "$t has no line in fuzz/max_len.txt"; exit 2; }
  [ -n "${timeout[$t]:-}" ] || { echo "$t has no line in fuzz/timeout.txt"; exit 2; }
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
  echo "== $t for ${secs}s (inputs of up to ${max_len[$t]} bytes, ${timeout[$t]}s each at most)"
  if ! "$bdir/fuzz/$t" -max_total_time="$secs" -max_len="${max_len[$t]}" -timeout="${timeout[$t]}" -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$bdir/findings/$t-" \
        "$corpus" "${seeds[@]}" 2>"$bdir/findings/$t.log"; then
    echo "   $t found a problem: see $bdir/findings/"; status=1
  else
    tail -n 1 "$bdir/findings/$t.log"
  fi
done
exit $status
