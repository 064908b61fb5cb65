#!/usr/bin/env bash
# Build Pixolune and run every test: ./test.sh [ctest args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build"
# Real icon and cursor files from pinned Debian packages (tests skip without them).
"$here/scripts/fetch_samples.sh" "$here/build/samples"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
