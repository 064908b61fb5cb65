#!/usr/bin/env bash
# Build Pixolune and start it: ./run.sh [FILE]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build" -DPIXOLUNE_BENCH=OFF
exec "$here/build/pixolune" "$@"
