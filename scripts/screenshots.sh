#!/usr/bin/env bash
# Screenshots of the program's windows for a reviewer: builds the window
# tests, runs them offscreen and keeps a PNG of each window they show, each
# state that shows other controls in a file of its own (the tests that
# take them also check that every text fits its control: labels, buttons,
# check and option boxes, frame titles and the widest line of each list box
# that drops down):
#   test_app       the about box and its splash, the open dialog with long
#                  names and with a previewed icon (open_dialog_names.png,
#                  open_dialog_preview.png) and its preview panel
#                  (frmWyDialogEx.png), the folder picker plain and
#                  extended, the progress bar and the viewport;
#   test_platform  the form run time's sample windows;
#   test_iconfile  frmWyHeaderDiff.png, an icon whose directory disagrees
#                  with its bitmap header;
#   test_editor    the main window in both layouts, frmPixolune_small.png
#                  and frmPixolune_large.png (the 48 x 48 item of
#                  nsis-common's orange-install.ico open, the pointer over
#                  the canvas; an icon made by icotool when nsis-common is
#                  missing), the four pages of the colours panel
#                  (colour_page0..3.png), the side panels a command shows
#                  (frmPixolune_panel2_saveascursor, _panel5_undos,
#                  _panel6_preview, _panel6_alphaeffects) and the capture
#                  overlay over the window's still (frmWyCapture.png);
#   test_multiitem the multi-item manager in each mode (frmWyIconMulti_pick,
#                  _pick_othersizeshidden, _pick_cursor, _addto,
#                  _addto_refused, _replace, _replace_onlyone,
#                  _replace_cursor) and the size dialog for New
#                  (frmWySizeOfNew, _mode1, _mode2);
#   test_tools     the import-and-crop window (frmWyImportCrop_crop, empty;
#                  _crop_region, a large picture with a region drawn;
#                  _whole);
#   test_extract   the embedded-icon extractor with icons and a PNG stream
#                  found among random bytes (frmWyExtract), and the
#                  group-items-by-size dialog on a library's cursor groups
#                  (frmWyGroupItemsBySize).
#   scripts/screenshots.sh [OUTDIR]     (default: build-screens/screenshots/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build-screens/screenshots}"
build="${PIX_BUILD_DIR:-$here/build-screens}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXOLUNE_BENCH=OFF >/dev/null
ninja -C "$build" test_app test_platform test_iconfile test_editor test_multiitem test_tools test_extract
export QT_QPA_PLATFORM=offscreen PIX_SCREENSHOT_DIR="$out"
# The windows keep their settings file in the working folder: the build's.
cd "$build"
"$build/tests/test_app" --gtest_filter="*Window*" >/dev/null 2>&1
"$build/tests/test_platform" --gtest_filter="FormsRuntime*" >/dev/null 2>&1
# The header-difference window on an icon whose directory disagrees with its
# bitmap header (the open dialog with a previewed icon comes from test_app).
"$build/tests/test_iconfile" --gtest_filter="HeaderDiffWindow*" >/dev/null 2>&1
# The main window with a real icon open, in the small and the large layout;
# the colours panel's pages, the other side panels and the capture overlay.
"$build/tests/test_editor" --gtest_filter="MainWindowLayout*:ColourWindow.TheFourPagesLookAsDrawn:MainWindowPanelsLook*" >/dev/null 2>&1
# The multi-item manager, the size dialog and the import window.
"$build/tests/test_multiitem" --gtest_filter="MultiItemLook*:SizeOfNewLook*" >/dev/null 2>&1
"$build/tests/test_tools" --gtest_filter="ImportCropLook*" >/dev/null 2>&1
# The embedded-icon extractor.
"$build/tests/test_extract" --gtest_filter="ExtractWindow.ListsShows*:GroupItemsBySize.Cursor*" >/dev/null 2>&1
echo "screenshots in $out:"
ls -1 "$out"
