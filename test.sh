#!/usr/bin/env bash
# Build Pixolune and run every test: ./test.sh [ctest args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build"
# Real icon and cursor files from pinned Debian packages (tests skip without them).
"$here/scripts/fetch_samples.sh" "$here/build/samples"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
# No test runs for long: one that does is stopped by the test program's own
# watchdog (tests/support/test_guard.h) or, failing that, by CTest; a test
# that fails is run once more, and the run fails when it fails again.
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 900 --repeat until-pass:2 "$@"
