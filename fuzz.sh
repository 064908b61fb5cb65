#!/usr/bin/env bash
# Build the libFuzzer targets with clang and run each for a bounded time:
#   ./fuzz.sh [-j JOBS] [seconds-per-target] [target-name...]
# JOBS targets run at once (default 1; each takes one core and up to a few
# hundred MB). Seeds come from fuzz/corpus/<target>/ when present; findings
# go to build-fuzz/findings/, each target's log to build-fuzz/findings/<target>.log.
# Each target's inputs are bounded by its line in fuzz/max_len.txt, and an
# input that runs longer than its line in fuzz/timeout.txt is a finding.
#
# A finding is the input's, not the machine's: an input that stopped a run
# on a timeout or on the memory limit is run again alone (three times); when
# it then passes, the stop is named in the log as the machine's, the input
# is kept in findings/<target>-machine/, and the target runs on for the rest
# of its time. A run's timeout reads the wall clock, which a busy machine
# stretches; the input run again is judged by the processor time it takes
# itself (fuzz_<target>_replay, fuzz/replay_main.cpp), against the same
# bound. Only an input that works for nothing without end (a wait that
# never comes back) meets the far wall-clock net of the run again. The targets' scratch files live in one folder of this run,
# removed however the run ends (a timeout, a crash, Ctrl+C).
#
# Sanitizer options: ASan keeps a small quarantine of freed memory (16 MB
# instead of 256: recycling the large one stalled whole runs past their
# timeouts on a loaded machine); LeakSanitizer checks each input that
# allocated more than it freed. Options set in ASAN_OPTIONS or UBSAN_OPTIONS
# come after these and win.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs=1
if [ "${1:-}" = -j ]; then jobs="${2:?-j needs a number}"; shift 2; fi
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "-j needs a positive number"; exit 2; }
secs="${1:-60}"; shift || true
[[ "$secs" =~ ^[1-9][0-9]*$ ]] || { echo "seconds must be a positive number"; exit 2; }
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

export ASAN_OPTIONS="quarantine_size_mb=16:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# The run's scratch folder, and the fuzzers running now: both are gone when
# this script ends, however it ends.
shm=/tmp
[ -w /dev/shm ] && shm=/dev/shm
scratch="$(mktemp -d "$shm/pixolune-fuzz.XXXXXX")"
export PIXOLUNE_FUZZ_SCRATCH="$scratch"
declare -A running=()  # pid -> target
cleanup() {
  local pid
  for pid in "${!running[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf -- "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The input a failed run saved (libFuzzer names it in its log), or nothing:
# the log is read from byte $2 on, where this run's part of it starts, so
# that a run that saved nothing (killed from outside, as the out-of-memory
# killer kills) is not given the input of an earlier part, moved away since.
artifact_of() { tail -c +"$(($2 + 1))" "$1" | sed -n 's/.*Test unit written to \(.*\)$/\1/p' | tail -n 1; }

# The wall-clock net of an input run again alone, in seconds.
replay_net=600

# True when the input runs alone within the target's bounds, three times: a
# stop on time ($3 = timeout) judged by the input's own processor time, a
# stop on memory by the run's memory limits.
passes_alone() {
  local t="$1" input="$2" kind="$3" i
  for i in 1 2 3; do
    if [ "$kind" = timeout ]; then
      timeout -k 10 "$replay_net" "$bdir/fuzz/${t}_replay" -cpu_limit="${timeout[$t]}" "$input" \
        >>"$bdir/findings/$t.replay.log" 2>&1 || return 1
    else
      "$bdir/fuzz/$t" -timeout="$replay_net" -rss_limit_mb=2048 -malloc_limit_mb=1024 "$input" \
        >>"$bdir/findings/$t.replay.log" 2>&1 || return 1
    fi
  done
}

# Runs one target for $secs seconds in all; prints its summary (the result
# file findings/<target>.result) and ends with 1 on a finding.
run_target() {
  local t="$1" corpus="$bdir/corpus/$1" log="$bdir/findings/$1.log" result="$bdir/findings/$1.result"
  local seeds=() left="$secs" start rc art stop part=0 from
  mkdir -p "$corpus"
  [ -d "$here/fuzz/corpus/$t" ] && seeds+=("$here/fuzz/corpus/$t")
  : >"$log"
  rm -f "$bdir/findings/$t.replay.log"
  start=$(date +%s)
  while ((left > 0)); do
    part=$((part + 1))
    echo "== part $part: ${left}s, load $(cut -d' ' -f1-3 /proc/loadavg)" >>"$log"
    from=$(stat -c %s "$log")
    rc=0
    "$bdir/fuzz/$t" -max_total_time="$left" -max_len="${max_len[$t]}" -timeout="${timeout[$t]}" \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$bdir/findings/$t-" \
      "$corpus" "${seeds[@]}" >>"$log" 2>&1 || rc=$?
    ((rc == 0)) && break
    art="$(artifact_of "$log" "$from")"
    # The kind of stop is the start of the name after the target's prefix.
    stop="${art#"$bdir/findings/$t-"}"
    case "$stop" in
      timeout-* | oom-*)
        if passes_alone "$t" "$art" "${stop%%-*}"; then
          mkdir -p "$bdir/findings/$t-machine"
          mv -f "$art" "$bdir/findings/$t-machine/"
          echo "== not a finding: $(basename "$art") stopped the run at load $(cut -d' ' -f1-3 /proc/loadavg) and runs alone within the bounds" >>"$log"
          left=$((secs - ($(date +%s) - start)))
          continue
        fi ;;
    esac
    if [ -n "$art" ]; then
      echo "$t: a finding (exit $rc, input $art); see $log" >"$result"
    else
      echo "$t: a finding (exit $rc, no input saved); see $log" >"$result"
    fi
    return 1
  done
  # The whole run's totals, every part of it (fuzz/run_totals.awk): inputs
  # run, the highest memory seen, the last coverage; the rate over the run.
  local totals inputs elapsed stops
  totals="$(awk -f "$here/fuzz/run_totals.awk" "$log")"
  inputs="${totals%% *}"
  elapsed=$(($(date +%s) - start))
  ((elapsed > 0)) || elapsed=1
  stops="$(grep -c '^== not a finding' "$log" || true)"
  echo "$t: no finding; $totals, $((inputs / elapsed)) inputs a second over ${elapsed}s | stops that were the machine's: $stops" >"$result"
}

status=0
echo "== ${#targets[@]} targets for ${secs}s each, $jobs at a time; logs in $bdir/findings/"
for t in "${targets[@]}"; do
  while ((${#running[@]} >= jobs)); do
    wait -n || true
    for pid in "${!running[@]}"; do kill -0 "$pid" 2>/dev/null || unset "running[$pid]"; done
  done
  rm -f "$bdir/findings/$t.result"
  set -m
  run_target "$t" &
  set +m
  running[$!]="$t"
done
while ((${#running[@]} > 0)); do
  wait -n || true
  for pid in "${!running[@]}"; do kill -0 "$pid" 2>/dev/null || unset "running[$pid]"; done
done
for t in "${targets[@]}"; do
  if [ -f "$bdir/findings/$t.result" ]; then
    cat "$bdir/findings/$t.result"
    grep -q ": no finding;" "$bdir/findings/$t.result" || status=1
  else
    echo "$t: stopped without a result; see $bdir/findings/$t.log"; status=1
  fi
done
exit $status
