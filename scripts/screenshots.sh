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
#                  extended, the progress bar and the viewport, and the
#                  progress window of a long write (frmWyProgressCancel);
#   test_platform  the form run time's sample windows;
#   test_iconfile  frmWyHeaderDiff.png, an icon whose directory disagrees
#                  with its bitmap header;
#   test_editor    the main window in both layouts, frmPixolune_small.png
#                  and frmPixolune_large.png (the 48 x 48 item of
#                  nsis-common's orange-install.ico open, the pointer over
#                  the canvas; an icon made by icotool when nsis-common is
#                  missing), the four pages of the colours panel
#                  (colour_page0..3.png), the side panels a command shows
#                  (frmPixolune_panel2_saveascursor, _panel3_print, _panel5_undos,
#                  _panel6_preview, _panel6_alphaeffects; the effect
#                  panels _panel4_rotate, _panel8_circleborder,
#                  _panel9_sphere, _panel10_buttonize, _panel11_gradient,
#                  _panel12_brightness, _panel13_sharpensoften,
#                  _panel14_shades_cast, _panel14_shades_shadowed,
#                  _panel15_disabledbutton, _panel16_shiftimage,
#                  _panel17_reducecolors, _panel18_resize) and the capture
#                  overlay over the window's still (frmWyCapture.png),
#                  the Icons List with a file type's and with the desktop's
#                  icons (frmPixolune_iconslist_filetype, _desktop; also
#                  on Xvfb in xvfb/);
#   test_editor    also the main window at first start and with an alpha
#                  icon open (frmPixolune_firststart, _opened: the six
#                  containers numbered, the current one framed), each menu of
#                  its bar (frmPixolune_menu_File, _Edit, ...: separators are
#                  lines) and the preview panel after a screen colour was
#                  chosen (frmPixolune_panel6_screencolour);
#   test_multiitem the multi-item manager in each mode (frmWyIconMulti_pick,
#                  _pick_othersizeshidden, _pick_cursor, _addto,
#                  _addto_refused, _replace, _replace_onlyone,
#                  _replace_cursor, _fulllist, _reposition, _pickbuttons,
#                  _anigroup: the cursor groups of an animated cursor)
#                  and the size dialog for New (frmWySizeOfNew, _mode1,
#                  _mode2); the generator of sizes and depths with a
#                  source loaded (frmWyGenMulti);
#   test_editor    also the new multi-item file from the containers
#                  (frmWyIconMultiNew);
#   test_editor    the animated-cursor screen: empty, a new animation, eight
#                  frames of hourglass.ani playing, half width and
#                  minimised (frmPixolune_ani_empty, _new, _eightframes,
#                  _halfwidth, _minimised);
#   test_tools     the import-and-crop window (frmWyImportCrop_crop, empty;
#                  _crop_region, a large picture with a region drawn;
#                  _whole); the text dialog in each of the six write
#                  styles (frmWyText_0.._5) and the alpha editor on icons
#                  of 16, 32 and 64 pixels (frmWyAlpha_16, _32, _64);
#                  the file format converter with a picture open
#                  (frmWyFileConvert).
#   test_animation the animated-cursor dialogs and the GIF save options:
#                  frmWyAniExtract (hourglass.ani of wx3.2-examples open,
#                  its last frame chosen), frmWyAniAssemble (three cursors
#                  listed), frmWyAniInfo (hourglass.ani's frames) and
#                  frmWySaveGIF (a picked colour shown through the chequer).
#   test_extract   the library extractor with a DLL's groups and with its
#                  single items (frmWyLibExt_groups, _individuals), the
#                  thumbnail window (frmWyThumbnail) and the drive and folder
#                  icon extractor (frmFolderIconExtract).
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
ninja -C "$build" test_app test_platform test_iconfile test_editor test_multiitem test_tools test_animation test_extract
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
# The window at first start, with an icon open, its menus and the screen colour.
"$build/tests/test_editor" --gtest_filter="MainWindowSteps.FirstStart*:MainWindowSteps.TheScreenColourButton*" >/dev/null 2>&1
# The Icons List with a file type's icons and with the desktop folder's,
# offscreen and, where Xvfb is installed, on an X server (xvfb/).
"$build/tests/test_editor" --gtest_filter="MainWindowIconsList.LookOfBothSources" >/dev/null 2>&1
if command -v xvfb-run >/dev/null; then
  mkdir -p "$out/xvfb"
  PIX_SCREENSHOT_DIR="$out/xvfb" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tests/test_editor" --gtest_filter="MainWindowIconsList.LookOfBothSources" >/dev/null 2>&1
fi
# The multi-item manager, the size dialog and the import window.
"$build/tests/test_multiitem" --gtest_filter="MultiItemLook*:SizeOfNewLook*" >/dev/null 2>&1
# The multi-item manager's cursor-group choice.
"$build/tests/test_multiitem" --gtest_filter="AniGroupPanel.ListsTheGroups*" >/dev/null 2>&1
"$build/tests/test_tools" --gtest_filter="ImportCropLook*:TextDialog.SixStylesLookFinished:AlphaWindowLook*:FileConvertWindow.MenusFollow*" >/dev/null 2>&1
# The animated-cursor dialogs and the GIF save options.
"$build/tests/test_animation" --gtest_filter="AniExtractWindow.Shipped*:AniAssembleWindow*:AniInfoWindow*:SaveGifWindow*" >/dev/null 2>&1
# The extraction windows on DLLs built by windres.
"$build/tests/test_extract" --gtest_filter="LibExtWindow*:FolderIconWindow*" >/dev/null 2>&1
# The manager's full list and reposition panels, and the new multi-item file.
"$build/tests/test_multiitem" --gtest_filter="ManagerModes.SavesSplitsAndConverts:ManagerModes.PickPanel*" >/dev/null 2>&1
# The generator of sizes and depths with a source loaded.
"$build/tests/test_multiitem" --gtest_filter="GenMulti.LooksFinished" >/dev/null 2>&1
"$build/tests/test_editor" --gtest_filter="MainWindowMultiFile.NewFile*" >/dev/null 2>&1
# The animated-cursor screen's panel states.
"$build/tests/test_editor" --gtest_filter="MainWindowAniScreen.PanelStatesLookFinished" >/dev/null 2>&1
# The embedded-icon extractor.
"$build/tests/test_extract" --gtest_filter="ExtractWindow.ListsShows*:GroupItemsBySize.Cursor*" >/dev/null 2>&1
echo "screenshots in $out:"
ls -1 "$out"
