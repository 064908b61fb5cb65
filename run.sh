#!/usr/bin/env bash
# Build Pixolune and start it: ./run.sh [FILE]
# Installs (as root) only what building and running the editor needs, then
# reconfigures and rebuilds build/pixolune (without the tests) before it starts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PIXOLUNE_PACKAGES=base "$here/scripts/setup.sh" "$here/build" \
  -DPIXOLUNE_TESTS=OFF -DPIXOLUNE_BENCH=OFF -DPIXOLUNE_FUZZ_REPLAY=OFF
exec "$here/build/pixolune" "$@"
