#!/usr/bin/env bash
# Build Pixolune and run every test: ./test.sh [ctest args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The benchmarks and the fuzz targets build too (a change that breaks one
# fails here); the fuzz targets replay their seeds as tests fuzz.*.
"$here/scripts/setup.sh" "$here/build" -DPIXOLUNE_TESTS=ON -DPIXOLUNE_BENCH=ON -DPIXOLUNE_FUZZ_REPLAY=ON
# Real icon and cursor files from pinned Debian packages (tests skip without them).
"$here/scripts/fetch_samples.sh" "$here/build/samples"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
# No test runs for long: one that does is stopped by the test program's own
# watchdog (tests/support/test_guard.h) or, failing that, by CTest; a test
# that fails is run once more, and the run fails when it fails again.
# The tests that passed only on their second try are listed at the end: a
# flaky test is to be mended, not hidden by the rerun.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 900 --repeat until-pass:2 "$@" 2>&1 \
  | tee "$log" || status=$?
retried="$(awk '
  /^ *Start +[0-9]+: / { n = $2; sub(/:$/, "", n); name = $0; sub(/^ *Start +[0-9]+: /, "", name); names[n] = name; next }
  /Test +#[0-9]+: / {
    match($0, /#[0-9]+:/); n = substr($0, RSTART + 1, RLENGTH - 2)
    if ($0 ~ / Passed +[0-9.]+ sec *$/) { if ((n in failed) && !(n in shown)) { shown[n] = 1; print "  " names[n] } }
    else failed[n] = 1
  }' "$log")"
if [ -n "$retried" ]; then
  echo
  echo "Passed only on their second try (flaky, to be mended):"
  echo "$retried"
else
  echo "No test needed a second try."
fi
exit "$status"
