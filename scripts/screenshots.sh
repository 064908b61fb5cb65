#!/usr/bin/env bash
# Screenshots of the program's windows for a reviewer: builds the window
# tests, runs them offscreen and keeps a PNG of each window they show
# (among them open_dialog_preview.png, frmWyHeaderDiff.png and the main
# window in both layouts, frmPixolune_small.png and frmPixolune_large.png,
# with the 48 x 48 item of nsis-common's orange-install.ico open and the
# pointer over the canvas; an icon made by icotool when nsis-common is missing).
#   scripts/screenshots.sh [OUTDIR]     (default: build-screens/screenshots/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build-screens/screenshots}"
build="${PIX_BUILD_DIR:-$here/build-screens}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXOLUNE_BENCH=OFF >/dev/null
ninja -C "$build" test_app test_platform test_iconfile test_editor
export QT_QPA_PLATFORM=offscreen PIX_SCREENSHOT_DIR="$out"
# The windows keep their settings file in the working folder: the build's.
cd "$build"
"$build/tests/test_app" --gtest_filter="*Window*" >/dev/null 2>&1
"$build/tests/test_platform" --gtest_filter="FormsRuntime*" >/dev/null 2>&1
# The header-difference window on an icon whose directory disagrees with its
# bitmap header (the open dialog with a previewed icon comes from test_app).
"$build/tests/test_iconfile" --gtest_filter="HeaderDiffWindow*" >/dev/null 2>&1
# The main window with a real icon open, in the small and the large layout.
"$build/tests/test_editor" --gtest_filter="MainWindowLayout*" >/dev/null 2>&1
echo "screenshots in $out:"
ls -1 "$out"
