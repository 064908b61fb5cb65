// The main window's layout: the designed places of its controls (tables,
// pixels in each control's container), the docking of the bars and
// columns, the large-layout adjustments, the one-time set-up of its
// pictures, and the resize handlers that keep the window at least as large
// as it was loaded.
#include <QFontMetrics>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/basWyGlobals.h"
#include "editor/canvas/view_geometry.h"
#include "editor/shell/frmPixolune.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

// Short name that keeps the table rows below readable; every row uses it, so all their places are
// in pixels.
constexpr Units P = Units::Pixels;

// Pixels between the colour and the coordinate read-outs of the second status bar.
constexpr int kReadoutGap = 8;

// The width a label needs to show `text` whole in its font.
int CaptionRoom(const pix::forms::Label& label, const char* text) {
    // Without a widget there is no font to measure, so the label keeps its present width. The 6
    // pixels are spare room beside the text.
    const QWidget* w = label.widget();
    return w ? QFontMetrics(w->font()).horizontalAdvance(QString::fromLatin1(text)) + 6 : label.Width();
}

// Heights of the docked bars and widths of the fixed columns, pixels.
constexpr int kStripTop = 4, kToolbarHeight = 25, kStripUnder = 8;
// 4 + 25 + 8 = 37, the top edge of all three columns.
constexpr int kTopBars = kStripTop + kToolbarHeight + kStripUnder;
// Together these take 46 pixels from the bottom of the window. With the 37 at the top, a client
// height of 561 leaves the columns the 478 pixels they were designed with.
constexpr int kStatusHeight = 24, kStatus2Height = 22;
// Also the x at which the middle column starts.
constexpr int kLeftColumnWidth = 89;
// The small width ends the middle column at 89 + 246 = 335, and the right column is designed to
// start at 376; the controls of kGap stand in the 41 pixels between.
constexpr int kMiddleWidthSmall = 246, kMiddleWidthLarge = 320;

// The toolbar: buttons 0..3 | 4..7 | 8..12 | 13, 14 | 15..17, a wide
// separator and button 18 at the right end.
constexpr LayoutEntry kToolbar[] = {
    {"cmdTB", 0, "picToolbar(1)", P, 4, 2, 28, 21},     {"cmdTB", 1, "picToolbar(1)", P, 32, 2, 28, 21},
    {"cmdTB", 2, "picToolbar(1)", P, 60, 2, 29, 21},    {"cmdTB", 3, "picToolbar(1)", P, 89, 2, 28, 21},
    {"cmdTBSep", 0, "picToolbar(1)", P, 117, 2, 8, 21}, {"cmdTB", 4, "picToolbar(1)", P, 125, 2, 28, 21},
    {"cmdTB", 5, "picToolbar(1)", P, 153, 2, 28, 21},   {"cmdTB", 6, "picToolbar(1)", P, 181, 2, 28, 21},
    {"cmdTB", 7, "picToolbar(1)", P, 209, 2, 28, 21},   {"cmdTBSep", 1, "picToolbar(1)", P, 237, 2, 8, 21},
    {"cmdTB", 8, "picToolbar(1)", P, 245, 2, 28, 21},   {"cmdTB", 9, "picToolbar(1)", P, 273, 2, 28, 21},
    {"cmdTB", 10, "picToolbar(1)", P, 301, 2, 28, 21},  {"cmdTB", 11, "picToolbar(1)", P, 329, 2, 28, 21},
    {"cmdTB", 12, "picToolbar(1)", P, 357, 2, 28, 21},  {"cmdTBSep", 2, "picToolbar(1)", P, 385, 2, 8, 21},
    {"cmdTB", 13, "picToolbar(1)", P, 393, 2, 28, 21},  {"cmdTB", 14, "picToolbar(1)", P, 421, 2, 28, 21},
    {"cmdTBSep", 3, "picToolbar(1)", P, 449, 2, 8, 21}, {"cmdTB", 15, "picToolbar(1)", P, 457, 2, 28, 21},
    {"cmdTB", 16, "picToolbar(1)", P, 485, 2, 28, 21},  {"cmdTB", 17, "picToolbar(1)", P, 513, 2, 28, 21},
    {"cmdTBSep", 4, "picToolbar(1)", P, 541, 2, 8, 21}, {"cmdTB", 18, "picToolbar(1)", P, 549, 2, 28, 21},
};

// The status bars: panels 1..4 keep their widths, panel 0 takes the rest.
constexpr LayoutEntry kStatusBars[] = {
    {"picStatusPanel", 0, "picStatusBar(0)", P, 2, 2, 300, 21},
    {"picStatusPanel", 1, "picStatusBar(0)", P, 304, 2, 25, 21},
    {"picStatusPanel", 2, "picStatusBar(0)", P, 331, 2, 53, 21},
    {"picStatusPanel", 3, "picStatusBar(0)", P, 386, 2, 71, 21},
    {"picStatusPanel", 4, "picStatusBar(0)", P, 459, 2, 84, 21},
    {"picStatusPanel", 5, "picStatusBar(0)", P, 545, 10, 14, 14},
    {"lblStatusPanel", 0, "picStatusPanel(0)", P, 3, 2, 290, 15},
    {"lblStatusPanel", 1, "picStatusPanel(1)", P, 1, 2, 19, 15},
    {"lblStatusPanel", 2, "picStatusPanel(2)", P, 1, 2, 47, 15},
    {"lblStatusPanel", 3, "picStatusPanel(3)", P, 1, 2, 65, 15},
    {"lblStatusPanel", 4, "picStatusPanel(4)", P, 22, 2, 56, 15},
    {"imgAlphaOnStatusPanel", -1, "picStatusPanel(4)", P, 4, 1, 16, 16},
    {"picProgressContainer", -1, "picStatusPanel(0)", P, 2, 3, 200, 13},
    {"picProgress", -1, "picProgressContainer", P, 0, 0, 5, 11},
    {"lblDispXY", 0, "picStatusBar(1)", P, 680, 4, 106, 15},
    {"lblDispXY", 1, "picStatusBar(1)", P, 590, 4, 90, 15},
    {"lblDispXY", 2, "picStatusBar(1)", P, 384, 4, 200, 15},
    {"lblMix", -1, "picStatusBar(1)", P, 160, 4, 150, 15},
    {"lblForExtendedFrame", -1, "picStatusBar(1)", P, 4, 4, 150, 15},
};

// The icons panel: six boxes, spread over the column's height on resize.
constexpr LayoutEntry kIconsPanel[] = {
    {"picPanelShowContainer", 0, "picContainerLeft", P, 14, 8, 64, 60},
    {"picPanelShowContainer", 1, "picContainerLeft", P, 14, 85, 64, 60},
    {"picPanelShowContainer", 2, "picContainerLeft", P, 14, 163, 64, 60},
    {"picPanelShowContainer", 3, "picContainerLeft", P, 14, 241, 64, 60},
    {"picPanelShowContainer", 4, "picContainerLeft", P, 14, 319, 64, 60},
    {"picPanelShowContainer", 5, "picContainerLeft", P, 14, 397, 64, 60},
    {"picPanelShow", 0, "picPanelShowContainer(0)", P, 15, 13, 32, 32},
    {"picPanelShow", 1, "picPanelShowContainer(1)", P, 15, 13, 32, 32},
    {"picPanelShow", 2, "picPanelShowContainer(2)", P, 15, 13, 32, 32},
    {"picPanelShow", 3, "picPanelShowContainer(3)", P, 15, 13, 32, 32},
    {"picPanelShow", 4, "picPanelShowContainer(4)", P, 15, 13, 32, 32},
    {"picPanelShow", 5, "picPanelShowContainer(5)", P, 15, 13, 32, 32},
    {"lblPanelIcon", 0, "picContainerLeft", P, 14, 71, 64, 15},
    {"lblPanelIcon", 1, "picContainerLeft", P, 14, 148, 64, 15},
    {"lblPanelIcon", 2, "picContainerLeft", P, 14, 226, 64, 15},
    {"lblPanelIcon", 3, "picContainerLeft", P, 14, 304, 64, 15},
    {"lblPanelIcon", 4, "picContainerLeft", P, 14, 382, 64, 15},
    {"lblPanelIcon", 5, "picContainerLeft", P, 14, 460, 64, 15},
};

// The middle column as designed (the small layout).
constexpr LayoutEntry kMiddle[] = {
    {"picMaskBase", -1, "picContainerMiddle", P, 28, 6, 96, 96},
    {"picIconBase", -1, "picContainerMiddle", P, 128, 6, 96, 96},
    {"picMask", -1, "picMaskBase", P, 30, 30, 32, 32},
    {"PicIcon", -1, "picIconBase", P, 30, 30, 32, 32},
    {"imgUpdIconsPanel", 1, "picContainerMiddle", P, 6, 38, 16, 16},
    {"imgUpdIconsPanel", 0, "picContainerMiddle", P, 6, 60, 16, 16},
    {"hsrIcon", -1, "picContainerMiddle", P, 128, 104, 96, 16},
    {"vsrIcon", -1, "picContainerMiddle", P, 226, 6, 16, 96},
    {"picFraContainer", -1, "picContainerMiddle", P, 4, 126, 233, 348},
};

// The gap between the middle and the right column (the window's own
// controls; their left and top are set from the columns on load).
constexpr LayoutEntry kGap[] = {
    {"picAlphaHoldViewContainer", -1, "", P, 338, 129, 22, 24},
    {"cmdAlphaHoldView", -1, "picAlphaHoldViewContainer", P, 0, 0, 22, 24},
    {"cmdScreenColor", -1, "", P, 341, 89, 16, 17},
    {"picOptEnlargeContainer", -1, "", P, 343, 320, 22, 195},
    {"optEnlarge", 0, "picOptEnlargeContainer", P, 3, 4, 16, 17},
    {"optEnlarge", 1, "picOptEnlargeContainer", P, 3, 24, 16, 17},
    {"cmdMoveTo", 0, "picOptEnlargeContainer", P, 1, 148, 20, 22},
    {"cmdMoveTo", 1, "picOptEnlargeContainer", P, 1, 171, 20, 22},
};

// The right column: the tool images and the canvas area.
constexpr LayoutEntry kRight[] = {
    {"fraTools", 0, "picContainerRight", P, 0, -2, 413, 50},
    {"fraTools", 1, "picContainerRight", P, 0, -2, 413, 50},
    {"imgTool", 0, "fraTools(0)", P, 8, 16, 24, 24},    {"imgTool", 1, "fraTools(0)", P, 36, 16, 24, 24},
    {"imgTool", 2, "fraTools(0)", P, 64, 16, 24, 24},   {"imgTool", 3, "fraTools(0)", P, 92, 16, 24, 24},
    {"imgTool", 4, "fraTools(0)", P, 120, 16, 24, 24},  {"imgTool", 5, "fraTools(0)", P, 148, 16, 24, 24},
    {"imgTool", 6, "fraTools(0)", P, 176, 16, 24, 24},  {"imgTool", 7, "fraTools(0)", P, 204, 16, 24, 24},
    {"imgTool", 8, "fraTools(0)", P, 232, 16, 24, 24},  {"imgTool", 9, "fraTools(0)", P, 260, 16, 24, 24},
    {"imgTool", 10, "fraTools(0)", P, 288, 16, 24, 24}, {"imgTool", 11, "fraTools(0)", P, 316, 16, 24, 24},
    {"imgTool", 12, "fraTools(0)", P, 382, 16, 24, 24}, {"shpGeneral", -1, "fraTools(0)", P, 117, 13, 30, 30},
    {"picDispContainer", 0, "picContainerRight", P, 0, 50, 413, 425},
    {"picDispContainer", 1, "picDispContainer(0)", P, 10, 10, 390, 390},
    {"hsrDisp", -1, "picDispContainer(0)", P, 10, 400, 390, 16},
    {"vsrDisp", -1, "picDispContainer(0)", P, 400, 10, 16, 390},
    {"picDisp", -1, "picDispContainer(1)", P, 34, 34, 320, 320},
};

// Side panel 0, the colour pages and the mixer. The pages stand 6 pixels in
// from the panel's border, so that their titles have room from it.
constexpr LayoutEntry kColourPanel[] = {
    {"fraPanel", 0, "picFraContainer", P, 0, 0, 233, 348},
    {"fraOfColorPanel", 0, "fraPanel(0)", P, 6, 14, 223, 280},
    {"fraOfColorPanel", 1, "fraPanel(0)", P, 6, 14, 223, 280},
    {"fraOfColorPanel", 2, "fraPanel(0)", P, 6, 14, 223, 280},
    {"fraOfColorPanel", 3, "fraPanel(0)", P, 6, 14, 223, 280},
    {"picColorToUse", -1, "fraPanel(0)", P, 8, 300, 40, 40},
    {"lblBrushSize", -1, "fraPanel(0)", P, 60, 300, 60, 15},
    {"cboBrushSize", -1, "fraPanel(0)", P, 60, 317, 56, 22},
    // page 0: the 16-colour chart
    {"picColorChart", 1, "fraOfColorPanel(0)", P, 8, 20, 208, 52},
    {"imgGetColorChart", 1, "fraOfColorPanel(0)", P, 8, 80, 24, 20},
    // page 1: the main chart, the page buttons and the mixer
    {"picColorChart", 0, "fraOfColorPanel(1)", P, 8, 20, 208, 39},
    {"imgPopColorChart", -1, "fraOfColorPanel(1)", P, 8, 61, 24, 20},
    {"imgGetColorChart", 0, "fraOfColorPanel(1)", P, 36, 61, 24, 20},
    {"imgGetColorChart", 2, "fraOfColorPanel(1)", P, 64, 61, 24, 20},
    {"imgGetColorChart", 3, "fraOfColorPanel(1)", P, 92, 61, 24, 20},
    {"fraColorMixer", -1, "fraOfColorPanel(1)", P, 4, 84, 215, 192},
    {"PicRGB", 0, "fraColorMixer", P, 8, 20, 18, 16},
    {"PicRGB", 1, "fraColorMixer", P, 8, 40, 18, 16},
    {"PicRGB", 2, "fraColorMixer", P, 8, 62, 18, 16},
    {"HsrRGB", 0, "fraColorMixer", P, 30, 20, 110, 16},
    {"HsrRGB", 1, "fraColorMixer", P, 30, 40, 110, 16},
    {"HsrRGB", 2, "fraColorMixer", P, 30, 62, 110, 16},
    {"lblRGB", 0, "fraColorMixer", P, 144, 20, 68, 16},
    {"lblRGB", 1, "fraColorMixer", P, 144, 40, 68, 16},
    {"lblRGB", 2, "fraColorMixer", P, 144, 62, 68, 16},
    {"picMixGradient", -1, "fraColorMixer", P, 8, 84, 40, 100},
    {"shpMix", -1, "picMixGradient", P, 0, 0, 39, 4},
    {"PicRGBMix", -1, "fraColorMixer", P, 56, 84, 40, 40},
    {"cboIntervalColor", -1, "fraColorMixer", P, 104, 84, 50, 22},
    {"cmdAdjMix", 0, "fraColorMixer", P, 158, 84, 26, 24},
    {"cmdAdjMix", 1, "fraColorMixer", P, 186, 84, 26, 24},
    {"cmdAdjMix", 2, "fraColorMixer", P, 158, 112, 54, 24},
    // page 2: the custom palette
    {"picCustomPalette", -1, "fraOfColorPanel(2)", P, 8, 20, 138, 256},
    {"imgPalette_PAL", 0, "fraOfColorPanel(2)", P, 154, 20, 24, 20},
    {"imgPalette_PAL", 1, "fraOfColorPanel(2)", P, 154, 42, 24, 20},
    {"imgPalette_PAL", 2, "fraOfColorPanel(2)", P, 154, 66, 24, 20},
    {"imgGetColorChart", 4, "fraOfColorPanel(2)", P, 154, 100, 24, 20},
    {"lblCustomPaletteFileName", -1, "fraOfColorPanel(2)", P, 150, 128, 68, 15},
    // page 3: direct entry
    {"lblGeneral", 0, "fraOfColorPanel(3)", P, 10, 20, 140, 15},
    {"txbDirectEntryColorValue", -1, "fraOfColorPanel(3)", P, 10, 40, 90, 22},
    {"ckbAsHexColorValue", -1, "fraOfColorPanel(3)", P, 110, 42, 60, 18},
    {"cmdDirectEntryColorValue", -1, "fraOfColorPanel(3)", P, 10, 70, 70, 24},
    {"lblRGBDirectEntry", -1, "fraOfColorPanel(3)", P, 10, 102, 200, 15},
    {"lblGeneral", 1, "fraOfColorPanel(3)", P, 10, 126, 205, 64},
    {"imgGetColorChart", 13, "fraOfColorPanel(3)", P, 10, 200, 24, 20},
};

// The working side panels 1..18 (each command places the rest of its own).
constexpr LayoutEntry kSidePanels[] = {
    {"picIconsListBase", -1, "fraPanel(1)", P, 8, 36, 200, 226},
    {"picIconsList", -1, "picIconsListBase", P, 0, 0, 196, 450},
    {"VsrIconsList", -1, "fraPanel(1)", P, 209, 36, 16, 226},
    {"lblExtract", 0, "fraPanel(1)", P, 8, 18, 215, 15},
    // Room for the count of a list of a hundred thousand entries.
    {"lblExtract", 1, "fraPanel(1)", P, 8, 268, 100, 15},
    {"cboPanelNum", -1, "fraPanel(1)", P, 110, 265, 50, 22},
    {"cmdNextPanel", -1, "fraPanel(1)", P, 164, 265, 60, 22},
    {"cmdPageRef", 0, "fraPanel(1)", P, 8, 290, 26, 22},
    {"cmdPageRef", 1, "fraPanel(1)", P, 36, 290, 26, 22},
    {"cmdPageRef", 2, "fraPanel(1)", P, 64, 290, 26, 22},
    {"cmdPageRef", 3, "fraPanel(1)", P, 92, 290, 26, 22},
    {"cmdNextPage", -1, "fraPanel(1)", P, 140, 290, 84, 22},
    {"cmdPrintIconsList", -1, "fraPanel(1)", P, 8, 316, 50, 24},
    {"cmdInvokeFolderOrFileDialog", -1, "fraPanel(1)", P, 60, 316, 78, 24},
    {"cmdCancel", 1, "fraPanel(1)", P, 140, 316, 84, 24},
    {"cboCursorHotSpot", 0, "fraPanel(2)", P, 20, 40, 80, 22},
    {"cboCursorHotSpot", 1, "fraPanel(2)", P, 120, 40, 80, 22},
    {"lblCursorHotSpot", -1, "fraPanel(2)", P, 20, 20, 180, 16},
    {"cmdShowHotspot", -1, "fraPanel(2)", P, 20, 72, 180, 25},
    {"cmdAddToCurFile", -1, "fraPanel(2)", P, 20, 106, 180, 25},
    {"picPrintSizeContainer", -1, "fraPanel(3)", P, 8, 24, 216, 84},
    {"OptPrintSize", 0, "picPrintSizeContainer", P, 8, 6, 104, 18},
    {"cboPrintSize", -1, "picPrintSizeContainer", P, 116, 4, 64, 22},
    {"OptPrintSize", 1, "picPrintSizeContainer", P, 8, 34, 180, 18},
    {"OptPrintSize", 2, "picPrintSizeContainer", P, 8, 58, 180, 18},
    {"OptPrintMargin", 0, "fraPanel(3)", P, 16, 122, 180, 18},
    {"lblMargin", -1, "fraPanel(3)", P, 36, 146, 170, 15},
    {"cboLeftMargin", -1, "fraPanel(3)", P, 36, 164, 70, 22},
    {"cboTopMargin", -1, "fraPanel(3)", P, 120, 164, 70, 22},
    {"OptPrintMargin", 1, "fraPanel(3)", P, 16, 200, 180, 18},
    {"lblRotateImageSample", 0, "fraPanel(4)", P, 46, 18, 140, 140},
    {"picRotateImageSample", -1, "fraPanel(4)", P, 100, 72, 32, 32},
    {"hsrRotateImageAngle", -1, "fraPanel(4)", P, 16, 164, 200, 16},
    {"lblRotateImageSample", 1, "fraPanel(4)", P, 16, 189, 200, 15},
    {"cboRotateImageAngle", -1, "fraPanel(4)", P, 32, 185, 56, 22},
    {"cmdRotateImage", 0, "fraPanel(4)", P, 16, 212, 62, 23},
    {"cmdRotateImage", 1, "fraPanel(4)", P, 85, 212, 62, 23},
    {"cmdRotateImage", 2, "fraPanel(4)", P, 154, 212, 62, 23},
    {"ckbRotateImageAntiAlias", -1, "fraPanel(4)", P, 16, 238, 200, 18},
    {"ckbRotateImageCenterImage", -1, "fraPanel(4)", P, 16, 256, 212, 30},
    {"ckbRotateApplyCutOff", -1, "fraPanel(4)", P, 16, 289, 130, 18},
    {"cboRotateAlphaCutoff", -1, "fraPanel(4)", P, 150, 287, 60, 22},
    {"picAvailableUndos", 0, "fraPanel(5)", P, 8, 36, 200, 226},
    {"picAvailableUndos", 1, "picAvailableUndos(0)", P, 0, 0, 196, 450},
    {"ckbAvailableUndo", -1, "fraPanel(5)", P, 8, 270, 216, 18},
    {"lblPreviewDiffScreenColors", -1, "fraPanel(6)", P, 8, 24, 216, 140},
    {"picPreviewDiffScreenColors", -1, "fraPanel(6)", P, 100, 78, 32, 32},
    {"lblTestScreenColor", 0, "fraPanel(6)", P, 8, 172, 80, 15},
    {"cmdPreviewDiffScreenColors", -1, "fraPanel(6)", P, 90, 170, 40, 20},
    {"lblTestScreenColor", 1, "fraPanel(6)", P, 136, 172, 90, 15},
    {"lblAlphaRepresentation", 1, "fraPanel(6)", P, 8, 196, 100, 15},
    {"lblAlphaRepresentation", 0, "fraPanel(6)", P, 8, 212, 216, 62},
    {"picAlphaRepresentation", -1, "fraPanel(6)", P, 100, 227, 32, 32},
    {"cmdEditAlphaChannel", -1, "fraPanel(6)", P, 8, 278, 140, 25},
    {"picCircleBorder", -1, "fraPanel(8)", P, 20, 30, 132, 132},
    {"picCircleBorderColor", -1, "fraPanel(8)", P, 170, 30, 40, 24},
    {"optCircleBorder", 0, "fraPanel(8)", P, 20, 176, 160, 18},
    {"optCircleBorder", 1, "fraPanel(8)", P, 20, 198, 160, 18},
    {"cboSphere", -1, "fraPanel(9)", P, 20, 30, 130, 22},
    {"PicSphere", 0, "fraPanel(9)", P, 20, 62, 132, 132},
    {"PicSphere", 1, "fraPanel(9)", P, 20, 62, 132, 132},
    {"lblSphere", 0, "fraPanel(9)", P, 20, 200, 190, 15},
    {"lblSphere", 1, "fraPanel(9)", P, 20, 218, 190, 15},
    {"cboButtonizePattern", -1, "fraPanel(10)", P, 20, 30, 60, 22},
    {"lblButtonize", 0, "fraPanel(10)", P, 20, 62, 56, 72},
    {"lblButtonize", 1, "fraPanel(10)", P, 88, 62, 56, 72},
    {"lblButtonize", 2, "fraPanel(10)", P, 156, 62, 56, 72},
    {"picButtonize", 0, "fraPanel(10)", P, 32, 82, 32, 32},
    {"picButtonize", 1, "fraPanel(10)", P, 100, 82, 32, 32},
    {"picButtonize", 2, "fraPanel(10)", P, 168, 82, 32, 32},
    {"cboGradientAngle", 0, "fraPanel(11)", P, 20, 30, 64, 22},
    {"cboGradientAngle", 1, "fraPanel(11)", P, 120, 30, 64, 22},
    {"picGradient", 0, "fraPanel(11)", P, 20, 64, 40, 40},
    {"picGradient", 1, "fraPanel(11)", P, 70, 64, 40, 40},
    {"picGradient", 2, "fraPanel(11)", P, 120, 64, 40, 40},
    {"picGradient", 3, "fraPanel(11)", P, 170, 64, 40, 40},
    {"cboBrightnessOverall", -1, "fraPanel(12)", P, 12, 22, 60, 22},
    {"cmdBrightness", 1, "fraPanel(12)", P, 80, 22, 30, 22},
    {"cmdBrightness", 2, "fraPanel(12)", P, 114, 22, 30, 22},
    {"cmdBrightness", 0, "fraPanel(12)", P, 152, 22, 68, 22},
    {"lblBrightness", 4, "fraPanel(12)", P, 12, 50, 212, 15},
    {"cboBrightness", 0, "fraPanel(12)", P, 12, 66, 60, 22},
    {"cboBrightness", 1, "fraPanel(12)", P, 84, 66, 60, 22},
    {"cboBrightness", 2, "fraPanel(12)", P, 156, 66, 60, 22},
    {"lblBrightness", 2, "fraPanel(12)", P, 12, 94, 212, 15},
    {"lblBrightness", 0, "fraPanel(12)", P, 46, 112, 140, 140},
    {"picBrightness", -1, "fraPanel(12)", P, 100, 166, 32, 32},
    {"lblBrightness", 1, "fraPanel(12)", P, 12, 258, 212, 44},
    {"cboSharpenSoften", -1, "fraPanel(13)", P, 20, 30, 140, 22},
    {"lblSharpenSoften", -1, "fraPanel(13)", P, 46, 62, 140, 140},
    {"picSharpenSoften", -1, "fraPanel(13)", P, 20, 62, 132, 132},
    {"cboCast", 0, "fraPanel(14)", P, 20, 30, 60, 22},
    {"cboCast", 1, "fraPanel(14)", P, 86, 30, 60, 22},
    {"cboCast", 2, "fraPanel(14)", P, 152, 30, 60, 22},
    {"hsrCast", -1, "fraPanel(14)", P, 20, 60, 192, 16},
    {"cmdCastRestore", -1, "fraPanel(14)", P, 20, 84, 80, 24},
    {"picEffectsSample", -1, "fraPanel(14)", P, 20, 116, 132, 132},
    {"lblDisabledBtnCutoff", -1, "fraPanel(15)", P, 16, 28, 70, 15},
    {"cboDisabledBtnCutoff", -1, "fraPanel(15)", P, 90, 24, 64, 22},
    {"lblImageForDisabledBtn", -1, "fraPanel(15)", P, 46, 62, 140, 140},
    {"picImageForDisabledBtn", -1, "fraPanel(15)", P, 100, 116, 32, 32},
    {"imgShiftDirBase", -1, "fraPanel(16)", P, 60, 40, 96, 96},
    {"imgShiftDir", 0, "fraPanel(16)", P, 60, 40, 96, 96},
    {"imgShiftDir", 1, "fraPanel(16)", P, 60, 40, 96, 96},
    {"imgShiftDir", 2, "fraPanel(16)", P, 60, 40, 96, 96},
    {"imgShiftDir", 3, "fraPanel(16)", P, 60, 40, 96, 96},
    {"imgShiftDir", 4, "fraPanel(16)", P, 60, 40, 96, 96},
    {"cboConfineColors", -1, "fraPanel(17)", P, 20, 30, 140, 22},
    {"picConfineColors", -1, "fraPanel(17)", P, 20, 62, 132, 132},
    {"lblResizeIcon", 1, "fraPanel(18)", P, 16, 28, 70, 15},
    {"cboResizeIcon", -1, "fraPanel(18)", P, 90, 24, 110, 22},
    {"ckbResizeIconUseGFIplus", -1, "fraPanel(18)", P, 16, 54, 100, 18},
    {"lblResizeIcon", 0, "fraPanel(18)", P, 46, 80, 140, 140},
    {"picResizeIcon", -1, "fraPanel(18)", P, 100, 134, 32, 32},
    {"lblResizeIcon", 2, "fraPanel(18)", P, 12, 230, 212, 30},
};


int RoundInt(double v) { return static_cast<int>(vb::Round(v)); }


}  // namespace

// Places every control from the tables, then those that no row covers. The tables differ in
// length, so each is wrapped in a span to let one loop take them all. Coordinates are relative to
// the container named in the row, so moving a container carries its contents along. InitControls
// and the resize handlers start from the places set here and move some of them again.
void frmPixolune::ApplyDesignedLayout() {
    for (auto table : {std::span<const LayoutEntry>(kToolbar), std::span<const LayoutEntry>(kStatusBars),
                       std::span<const LayoutEntry>(kIconsPanel), std::span<const LayoutEntry>(kMiddle),
                       std::span<const LayoutEntry>(kGap), std::span<const LayoutEntry>(kRight),
                       std::span<const LayoutEntry>(kColourPanel), std::span<const LayoutEntry>(kSidePanels),
                       pixolune_main::AniScreenLayout()})
        pix::forms::ApplyLayout(*this, table);
    // The working panels lie on top of each other, each filling picFraContainer as panel 0 does
    // through its table row.
    for (int i = 1; i <= 18; ++i) Middle.fraPanel[i].Move(0, 0, 233, 348);
    for (int i = 1; i <= 18; ++i) {
        // Panel 7 has no rows in kSidePanels either, so neither of its buttons is placed here.
        if (i == 7 || i == 1) continue;  // the Icons List places its own (table above)
        // The pair spans x 20 to 112 and 122 to 214 and ends at y 339, inside the panel's 233 by
        // 348. A row added to kSidePanels for one of these panels should stay above y 314.
        SidePanels.cmdProceed[i].Move(20, 314, 92, 25);
        SidePanels.cmdCancel[i].Move(122, 314, 92, 25);
    }
    // The heights of 478 are the designed ones; DockRegions replaces them with what the window
    // leaves between the bars.
    Middle.picContainerMiddle.MoveBox(kLeftColumnWidth, kTopBars, kMiddleWidthSmall, 478);
    // The column takes its width from RightColumnBaseWidth, and InitControls later reads the
    // member back from the column; Form_Resize adds the window's growth to it.
    Right.picContainerRight.MoveBox(376, kTopBars, RightColumnBaseWidth, 478);
    EffectPanels.ApplyLayout(*this);
}

// The large layout: a wider middle column with larger previews, and the
// controls beside them moved along.
void frmPixolune::ApplyLargeLayout() {
    auto& m = Middle;
    // Only the width changes here. DockRegions reads the width back from the column, so the larger
    // one lasts through later resizes without a test for the layout.
    m.picContainerMiddle.MoveBox(m.picContainerMiddle.Left(), m.picContainerMiddle.Top(), kMiddleWidthLarge,
                                 m.picContainerMiddle.Height());
    m.picMaskBase.MoveBox(m.picMaskBase.Left(), m.picMaskBase.Top(), 139, 139);
    // Placed from the mask's new right edge: with the designed left of 28 this is 28 + 139 + 6 =
    // 173. The mask box must therefore be resized first.
    m.picIconBase.MoveBox(m.picMaskBase.Left() + m.picMaskBase.Width() + 6, m.picIconBase.Top(), 139, 139);
    // The middle of the mask box, from which the two buttons are set above and below. A top of 6
    // gives 6 + 69 = 75, so the 16-pixel buttons stand at 59 and 81 with 6 pixels between them.
    const int half = m.picMaskBase.Top() + m.picMaskBase.Height() / 2;
    m.imgUpdIconsPanel[1].Move(m.imgUpdIconsPanel[1].Left(), half - 16);
    m.imgUpdIconsPanel[0].Move(m.imgUpdIconsPanel[0].Left(), half + 6);
    // The scroll bars keep their thickness and take the new length of the icon box. 139 is written
    // out here and in the next call, so a change of the box size has to be made in all of these
    // places.
    m.hsrIcon.Move(m.picIconBase.Left(), m.picIconBase.Top() + 139 + 2, 139, m.hsrIcon.Height());
    m.vsrIcon.Move(m.picIconBase.Left() + 139 + 1, m.picIconBase.Top(), m.vsrIcon.Width(), 139);
}

// The bars and columns docked to the client area: bars at the top and the
// bottom, the left and middle columns at their widths, the right column
// taking what the window grew by.
void frmPixolune::DockRegions() {
    // Everything below is worked out from the client size and the fixed heights, so the method can
    // be called again at any time without the places drifting.
    const int w = ScaleWidth(), h = ScaleHeight();
    auto& tb = Toolbar.picToolbar;
    // The three strips are stacked without a gap, at 0, 4 and 29, and end at kTopBars.
    tb[0].MoveBox(0, 0, w, kStripTop);
    tb[1].MoveBox(0, kStripTop, w, kToolbarHeight);
    tb[2].MoveBox(0, kStripTop + kToolbarHeight, w, kStripUnder);
    // Bar 0 is the lowest and bar 1 stands on it: with a client height of 561 they start at 537
    // and 515, and the columns end at 515.
    StatusBar.picStatusBar[0].MoveBox(0, h - kStatusHeight, w, kStatusHeight);
    StatusBar.picStatusBar[1].MoveBox(0, h - kStatusHeight - kStatus2Height, w, kStatus2Height);
    // Held at 0 so that a window lower than its bars does not give the columns a negative height.
    const int colH = std::max(0, h - kTopBars - kStatusHeight - kStatus2Height);
    IconsPanel.picContainerLeft.MoveBox(0, kTopBars, kLeftColumnWidth, colH);
    // The column's own width is used, not the small-layout constant, because ApplyLargeLayout may
    // have widened it.
    Middle.picContainerMiddle.MoveBox(kLeftColumnWidth, kTopBars, Middle.picContainerMiddle.Width(), colH);
    // This sets the column against the right edge but does not widen it. A caller that wants it
    // wider, such as Form_Resize, must set the new width first.
    const int rightW = Right.picContainerRight.Width();
    Right.picContainerRight.MoveBox(std::max(0, w - rightW), kTopBars, rightW, colH);
}

// One-time set-up that measures controls as well as changing them: the preview frame, the base
// width of the right column and the home place of the animation panel are read from where things
// stand. The designed layout, and the large one where it is used, must therefore be applied before
// it. Later steps also build on earlier ones, such as docking before measuring and choosing the
// zoom before sizing the canvas.
void frmPixolune::InitControls() {
    pix::DoEvents();
    DecorateWindow();
    // 2. the strips at the top
    Toolbar.picToolbar[0].SetHeight(4);
    Toolbar.picToolbar[2].SetHeight(8);
    // Docked before anything is measured, as the places stored below are taken from the bars and
    // columns.
    DockRegions();
    // 3. the frame around the two previews, kept by the middle column
    {
        auto& mid = Middle.picContainerMiddle.Surface();
        // The frame keeps 4 pixels clear of the boxes at the left, right and bottom. In the small
        // layout it runs from x 24 to 228 and down to y 106.
        const int x1 = Middle.picMaskBase.Left() - 4;
        const int x2 = Middle.picIconBase.Left() + Middle.picIconBase.Width() + 4;
        const int y2 = Middle.picMaskBase.Top() + Middle.picMaskBase.Height() + 4;
        // The light rectangle comes first and the dark right and bottom edges go over it; in the
        // other order the light one would cover them.
        mid.Line(x1, 1, x2, y2, 0xE0E0E0, true);
        mid.Line(x2, 1, x2, y2, 0x808080);
        mid.Line(x1, y2, x2, y2, 0x808080);
        // The corner is set by itself, so it is dark even if a line stops one pixel short of its
        // end point.
        mid.PSet(x2, y2, 0x808080);
        mid.PersistDrawing();
    }
    // 4..7
    RightColumnBaseWidth = Right.picContainerRight.Width();
    // 50 is the height of the tool frame above; picContainerRight_Resize uses the same number.
    Right.picDispContainer[0].Move(0, 50);
    // Flush with the bottom right corner of the bar, the same place picStatusBar_Resize gives it
    // while the window is not maximised.
    StatusBar.picStatusPanel[5].Move(StatusBar.picStatusBar[0].ScaleWidth() - StatusBar.picStatusPanel[5].Width(),
                                     StatusBar.picStatusBar[0].ScaleHeight() - StatusBar.picStatusPanel[5].Height());
    // One pixel under the top strips: 29 + 8 + 1 = 38.
    AniPanelHomeTop = Toolbar.picToolbar[2].Top() + Toolbar.picToolbar[2].Height() + 1;
    AniPanelHomeLeft = 2;
    // 8. the film strip of the animated-cursor screen
    AniScreen.picFilmBase.SetBorderStyle(1);
    AniScreen.picFilm.SetBorderStyle(0);
    // The borders are added to the 352 pixels so that the inside keeps that height: an origin of 2
    // gives 356. The border style is set beforehand because the origin depends on it.
    AniScreen.picFilmBase.MoveBox(AniScreen.picFilmBase.Left(), AniScreen.picFilmBase.Top(),
                                  AniScreen.picFilmBase.Width(), 352 + 2 * AniScreen.picFilmBase.ClientOriginY());
    // As tall as the inside of the film base, so it must change together with the 352 above.
    AniScreen.vsbFilm.Move(AniScreen.vsbFilm.Left(), 0, AniScreen.vsbFilm.Width(), 352);
    AniScreen.picFilm.MoveBox(0, 0, 60, 50);
    {
        auto& box = AniScreen.picANIContainer[3];
        // Lines the box's bottom edge up 2 pixels above that of the film base, so it has to follow
        // the base's resize.
        box.Move(box.Left(), AniScreen.picFilmBase.Top() + AniScreen.picFilmBase.Height() - box.Height() - 2);
    }
    // 9. the pictures: the hidden ones are surfaces of the editing area
    auto& e = Edit;
    // These surfaces are worked on but not shown. They keep the size the code gives them instead
    // of following a picture, and what is drawn on them is retained so that it can be copied
    // later.
    for (pix::PictureBox* p : {&e.picImage, &e.picAlpha, &e.picImageTemp, &e.picMaskTemp, &e.picTemp,
                               &e.picImageSnap, &e.picMaskSnap, &e.picImageRegion, &e.picMaskRegion,
                               &e.picAlphaRegion}) {
        p->AutoSize = false;
        p->AutoRedraw = true;
        p->BorderStyle = 0;
        p->Visible = false;
    }
    // 32 by 32 is the size of a blank container; ResizeEditBuffers changes it when an icon of
    // another size comes in.
    e.picImage.SetInnerSize(32, 32);
    e.picAlpha.SetInnerSize(32, 32);
    e.picAuto.AutoSize = true;
    e.picUndo.SetInnerSize(96, 32);
    for (int i = 0; i < 6; ++i)
        for (pix::PictureBox* p : {&e.picPanelIcon[i], &e.picPanelImage[i], &e.picPanelMask[i]}) {
            // Unlike the surfaces above, these follow the size of the picture they are given,
            // since each container may hold an icon of a different size.
            p->AutoSize = true;
            p->BorderStyle = 0;
            p->Visible = false;
        }
    for (auto& p : e.picFrame) p.SetInnerSize(32, 32);
    for (pix::forms::PictureBoxControl* p : {&Middle.PicIcon, &Middle.picMask}) {
        p->SetBorderStyle(0);
        // The border is removed first, so the whole 32 by 32 box is drawing area.
        p->MoveBox(p->Left(), p->Top(), 32, 32);
    }
    Middle.picIconBase.SetBorderStyle(1);
    Middle.picMaskBase.SetBorderStyle(1);
    for (int i = 0; i < 6; ++i) {
        IconsPanel.picPanelShow[i].SetBorderStyle(0);
        // The thumbnail is borderless while its container has a border, so picContainerLeft_Resize
        // centres it by the container's inner size.
        IconsPanel.picPanelShow[i].MoveBox(IconsPanel.picPanelShow[i].Left(), IconsPanel.picPanelShow[i].Top(), 32, 32);
        IconsPanel.picPanelShowContainer[i].SetBorderStyle(1);
        // A starting colour; HighlightContainer sets its own, by whether the container is the
        // current one.
        IconsPanel.picPanelShowContainer[i].SetBackColor(0xFFFFFF);
        IconsPanel.picPanelShow[i].SetBackColor(0xFFFFFF);
    }
    Right.picDispContainer[1].SetBorderStyle(0);
    Right.picDisp.SetBorderStyle(0);
    AniScreen.picFilmBase.SetBorderStyle(1);
    AniScreen.picANITest.SetBorderStyle(1);
    for (pix::forms::PictureBoxControl* p :
         {&SidePanels.picBrightness, &SidePanels.picSharpenSoften, &SidePanels.picImageForDisabledBtn,
          &SidePanels.picResizeIcon, &SidePanels.picConfineColors, &SidePanels.picPreviewDiffScreenColors,
          &SidePanels.picEffectsSample, &SidePanels.picAlphaRepresentation}) {
        p->SetBorderStyle(0);
        // The same neutral grey behind every sample, with equal red, green and blue parts.
        p->SetBackColor(0xC0C0C0);
    }
    for (int i = 0; i <= 1; ++i) {
        SidePanels.PicSphere[i].SetBorderStyle(0);
        SidePanels.PicSphere[i].SetBackColor(0xC0C0C0);
        // Both boxes have the same place in kSidePanels, so one has to be hidden for the other to
        // be seen; the panel starts with box 0.
        SidePanels.PicSphere[i].SetVisible(i == 0);
    }
    SidePanels.lblSphere[1].SetVisible(false);
    SidePanels.picCircleBorderColor.SetBackColor(0x808080);
    // Spells out the back colour set on the line before (0x80 is 128), so the two must be changed
    // together.
    SidePanels.picCircleBorderColor.SetToolTipText("RGB(128, 128, 128)");
    for (int i = 0; i <= 2; ++i) {
        auto& pic = SidePanels.picButtonize[i];
        auto& lbl = SidePanels.lblButtonize[i];
        // Centres the sample in its label: 32 by 32 in a label of 56 by 72 at (20, 62) gives (32,
        // 82), the place in the table. Worked out again here, it stays right if a size changes.
        pic.Move(lbl.Left() + (lbl.Width() - pic.Width()) / 2, lbl.Top() + (lbl.Height() - pic.Height()) / 2);
    }
    // the canvas, sized for the zoom, and centred in its frame
    ChooseZoomFactor();
    // Needs the zoom chosen just before. A factor of 10 gives the 320 by 320 of the table.
    Right.picDisp.MoveBox(Right.picDisp.Left(), Right.picDisp.Top(), 32 * gZoomFactor, 32 * gZoomFactor);
    // Called after the canvas has its size, because centring uses its width and height.
    CentreCanvas();
    // fraTools(1) stands where (0) stands, over the canvas area's width
    Right.fraTools[1].Move(Right.picDispContainer[0].Left(), Right.fraTools[0].Top(),
                           Right.picDispContainer[0].Width(), Right.fraTools[0].Height());
    pix::DoEvents();
}

// Returns the view to its start: the scroll ranges are set for the present size, the bars go back
// to 0, and then the canvas is placed in its frame. Moving the canvas last means the final place
// is the centred one, whatever the scroll bars' own handlers did.
void frmPixolune::CentreCanvas() {
    SetCanvasScrollRanges();
    Right.vsrDisp.SetValue(0);
    Right.hsrDisp.SetValue(0);
    // The previews have bars of their own; if either is on view, both go back to 0.
    if (Middle.vsrIcon.Visible() || Middle.hsrIcon.Visible()) {
        Middle.vsrIcon.SetValue(0);
        Middle.hsrIcon.SetValue(0);
    }
    auto& frame = Right.picDispContainer[1];
    // A canvas of 320 in a frame of 390 gives 70 / 2 - 1 = 34, as in the table.
    const int left = (frame.Width() - Right.picDisp.Width()) / 2 - 1;
    const int top = (frame.Height() - Right.picDisp.Height()) / 2 - 1;
    // A canvas larger than the frame would get a negative place; it starts at 0 instead, and the
    // scroll bars reach the rest.
    Right.picDisp.Move(std::max(0, left), std::max(0, top));
}

// Gives the extra width to the right column, docks the regions, moves the controls tied to the
// window's edges, and then calls each region's own handler. The handlers come last because they
// read the sizes that docking has set. With events suppressed nothing is laid out, so code that
// suppresses them must see to the layout itself if the size changes meanwhile.
void frmPixolune::Form_Resize() {
    if (SuppressEvents) return;
    // The window never shrinks below its size after loading.
    const int minW = RoundInt(MinWindowWidth / static_cast<double>(TwipsPerPixelX));
    // The minimum is stored in twips and compared in pixels: at 15 twips to the pixel, 9000
    // becomes 600.
    const int minH = RoundInt(MinWindowHeight / static_cast<double>(TwipsPerPixelY));
    if (ScaleWidth() < minW || ScaleHeight() < minH) {
        // Each side is raised only where it falls short: 700 by 900 against a minimum of 800 by
        // 600 becomes 800 by 900. Nothing is laid out for the size that was too small.
        SetClientSize(std::max(ScaleWidth(), minW), std::max(ScaleHeight(), minH));
        return;
    }
    // Cannot be negative here, since a narrower window has already returned.
    const int dW = ScaleWidth() - minW;
    // The growth is added to the stored base width, not to the present width; otherwise each
    // resize would add it again. At 100 pixels over the minimum the column is always its base plus
    // 100.
    Right.picContainerRight.MoveBox(Right.picContainerRight.Left(), Right.picContainerRight.Top(),
                                    RightColumnBaseWidth + dW, Right.picContainerRight.Height());
    // Follows the change of width, because docking works out the column's left edge from it.
    DockRegions();
    auto& rc = Right.picContainerRight;
    Right.fraTools[0].SetWidth(rc.ScaleWidth() - 4);
    Right.fraTools[1].SetWidth(Right.fraTools[0].Width());
    // This image alone follows the frame's right end, the other tools keeping their places. A
    // frame of 409 gives 409 - 24 - 3 = 382, its place in the table.
    Right.imgTool[12].Move(Right.fraTools[0].Width() - Right.imgTool[12].Width() - 3, Right.imgTool[12].Top());
    // The holder's bottom edge stays 3 pixels above the second status bar: a client height of 561
    // gives a top of 561 - 46 - 195 - 3 = 317.
    Gap.picOptEnlargeContainer.Move(Gap.picAlphaHoldViewContainer.Left() + (LargeLayout ? 1 : 5),
                                    ScaleHeight() - kStatusHeight - kStatus2Height -
                                        Gap.picOptEnlargeContainer.Height() - 3);
    auto& xy = StatusBar.lblDispXY;
    // The label belongs to the status bar, which starts at the window's left edge as the columns'
    // coordinates do, so the column's left can be used as it is.
    xy[2].Move(rc.Left(), xy[2].Top());
    // The coordinates end at the bar's right end, each read-out as wide as
    // its longest text; the colour read-out starts half way along the right
    // column, or further left where its longest text would otherwise run
    // into the coordinates (the screen's font is wider than the one the
    // places were drawn for).
    const int w0 = CaptionRoom(xy[0], "X=255  Y=255"), w1 = CaptionRoom(xy[1], "RGB: 255, 255, 255");
    // The spare 7 pixels are left at the bar's right end: with a bar of 800 and room of 90, the
    // label runs from 703 to 793.
    xy[0].Move(StatusBar.picStatusBar[1].ScaleWidth() - w0 - 7, xy[0].Top(), w0, xy[0].Height());
    // For a column at 376 that is 424 wide, half way gives 376 + 212 + 60 = 648. Coordinates at
    // 703 and a read-out of 110 allow 703 - 8 - 110 = 585, so 585 is taken.
    const int left1 = std::min(rc.Left() + rc.Width() / 2 + 60, xy[0].Left() - kReadoutGap - w1);
    xy[1].Move(left1, xy[1].Top(), w1, xy[1].Height());
    // The second argument-free group below and these two calls pass the one index that each
    // handler acts on.
    picStatusBar_Resize(0);
    picToolbar_Resize(1);
    picContainerLeft_Resize();
    picContainerMiddle_Resize();
    picContainerRight_Resize();
}

// Places the panels of the first bar from right to left, each against its right-hand neighbour,
// and gives panel 0 what remains. The order matters, as every step reads a place set by the one
// before. Calls for another bar do nothing.
void frmPixolune::picStatusBar_Resize(int index) {
    if (index != 0) return;
    auto& bar = StatusBar.picStatusBar[0];
    auto& p = StatusBar.picStatusPanel;
    // Without a widget the window counts as not maximised, so panel 5 is shown.
    const bool maximised = widget() && widget()->isMaximized();
    p[5].SetVisible(!maximised);
    int extra = 0;
    if (!maximised) {
        // Room is kept for panel 5 only while it is shown: 14 + 4 = 18 pixels. When maximised, the
        // other panels move into it.
        extra = p[5].Width() + 4;
        p[5].Move(bar.ScaleWidth() - p[5].Width(), bar.ScaleHeight() - p[5].Height());
    }
    p[4].Move(bar.ScaleWidth() - p[4].Width() - extra - 2, p[4].Top());
    // Counts down because each panel needs its right neighbour's new place. In a bar of 600 with
    // 18 kept free, panel 4 goes to 496, and 3, 2 and 1 to 423, 368 and 341.
    for (int i = 3; i >= 1; --i) p[i].Move(p[i + 1].Left() - p[i].Width() - 2, p[i].Top());
    // Panel 0 takes the width the fixed panels leave, and keeps at least 10 pixels in a bar too
    // narrow for them.
    const int w0 = std::max(10, bar.ScaleWidth() - (StatusFixedWidth + extra) - 10);
    p[0].MoveBox(p[0].Left(), p[0].Top(), w0, p[0].Height());
    StatusBar.lblStatusPanel[0].SetWidth(std::max(0, p[0].ScaleWidth() - 6));
    // This label belongs to the second bar but lines up with panel 0 of the first. Both bars start
    // at x 0, so the place carries over.
    StatusBar.lblForExtendedFrame.Move(p[0].Left() + 2, StatusBar.lblForExtendedFrame.Top(),
                                       std::max(0, p[0].Width() - 4), StatusBar.lblForExtendedFrame.Height());
}

// Only the strip with the buttons needs this. Button 18 stays 4 pixels from the right end and the
// last separator stretches to meet it: in a strip of 800 the button goes to 768, and the separator
// at 541 becomes 227 wide.
void frmPixolune::picToolbar_Resize(int index) {
    if (index != 1) return;
    auto& last = Toolbar.cmdTB[18];
    auto& sep = Toolbar.cmdTBSep[4];
    last.Move(Toolbar.picToolbar[1].ScaleWidth() - last.Width() - 4, last.Top());
    // Uses the button's new place, so the button must be moved first. At least 2 pixels remain of
    // the separator when the two come close.
    sep.MoveBox(sep.Left(), sep.Top(), std::max(2, last.Left() - sep.Left()), sep.Height());
}

// Fixes the first box at the top and the last at the bottom, spreads the other four between them,
// then moves thumbnails and captions with their boxes and redraws the column's frame.
void frmPixolune::picContainerLeft_Resize() {
    auto& col = IconsPanel.picContainerLeft;
    auto& box = IconsPanel.picPanelShowContainer;
    const int colH = col.ScaleHeight();
    // Fix drops the fraction: (89 - 64) / 2 = 12.5 becomes 12. All the other boxes take their left
    // from this one.
    box[0].Move(static_cast<int>(vb::Fix((col.ScaleWidth() - box[0].Width()) / 2.0)), 8);
    const int labelH = IconsPanel.lblPanelIcon[0].Height();
    // Leaves room for the caption under the last box: a column of 478 gives 478 - 7 - 60 - 15 - 2
    // = 394.
    box[5].Move(box[0].Left(), colH - 7 - box[5].Height() - labelH - 2);
    const int b = box[0].Top() + box[0].Height(), t = box[5].Top();
    // Four boxes leave five gaps. With b at 68 and t at 394, (326 - 240) / 5 = 17.2 is rounded to
    // 17. The 4.0 and 5.0 keep the fraction until then.
    const int gap = RoundInt((t - b - 4.0 * box[0].Height()) / 5.0);
    // The distance from one box's top to the next: (326 - 17) / 4 = 77.25 becomes 77, so boxes 1
    // to 4 stand at 84, 161, 238 and 315.
    const int pitch = RoundInt((t - b - gap) / 4.0);
    for (int a = 1; a <= 4; ++a) box[a].Move(box[0].Left(), b + gap + (a - 1) * pitch - 1);
    for (int i = 0; i <= 5; ++i) {
        auto& thumb = IconsPanel.picPanelShow[i];
        // Uses the thumbnail's present size, so icons that are not 32 by 32 are centred too.
        thumb.Move((box[i].ScaleWidth() - thumb.Width()) / 2, (box[i].ScaleHeight() - thumb.Height()) / 2);
        IconsPanel.lblPanelIcon[i].Move(box[i].Left(), box[i].Top() + box[i].Height() + 3, box[i].Width(), labelH);
    }
    auto& s = col.Surface();
    // The frame drawn for the former size has to go first, or its lines would remain inside or
    // beside the new one.
    s.ClearPicture();
    const int w = col.ScaleWidth(), h = col.ScaleHeight();
    // Same order as the preview frame in InitControls: light rectangle, then the dark edges and
    // their corner over it.
    s.Line(2, 1, w - 2, h - 1, 0xE0E0E0, true);
    s.Line(w - 2, 1, w - 2, h - 1, 0x808080);
    s.Line(2, h - 1, w - 2, h - 1, 0x808080);
    s.PSet(w - 2, h - 1, 0x808080);
    s.PersistDrawing();
    col.Refresh();
}

// Centres the side-panel holder in the space under the previews and then moves the mixed-colour
// read-out to match it.
void frmPixolune::picContainerMiddle_Resize() {
    auto& col = Middle.picContainerMiddle;
    auto& holder = Middle.picFraContainer;
    const int a = Middle.picMaskBase.Top() + Middle.picMaskBase.Height() + 20;
    // In the small layout a is 6 + 96 + 20 = 122, and a column of 478 gives 122 + (478 - 122 -
    // 348) / 2 + 1 = 127.
    const int top = a + (col.ScaleHeight() - a - holder.Height()) / 2 + 1;
    const int left = (col.ScaleWidth() - holder.Width()) / 2 + (LargeLayout ? 10 : 4);
    holder.Move(std::max(0, left), top);
    // The read-out stands in the second status bar, so the column's left is added to the holder's.
    // Its right edge meets the holder's: 89 + 10 + 233 - 150 = 182.
    StatusBar.lblMix.Move(col.Left() + holder.Left() + holder.Width() - StatusBar.lblMix.Width(),
                          StatusBar.lblMix.Top());
}

// Works from the outside in: the canvas area, the frame within it, the zoom, the canvas and
// previews, and last the magnified icon. Keep this order, since the canvas is sized by the zoom
// factor and the icon is drawn on the canvas.
void frmPixolune::picContainerRight_Resize() {
    auto& col = Right.picContainerRight;
    // Starts below the 50 pixels of the tool frame and leaves 2 free at the bottom; a column too
    // low for that gives a height of 0.
    Right.picDispContainer[0].MoveBox(Right.fraTools[0].Left(), 50, col.ScaleWidth() - 4,
                                      std::max(0, col.ScaleHeight() - 50 - 2));
    // The two tool frames share one place because ShowToolsFrame shows one and hides the other.
    Right.fraTools[1].Move(Right.picDispContainer[0].Left(), Right.fraTools[0].Top(),
                           Right.picDispContainer[0].Width(), Right.fraTools[0].Height());
    LayoutCanvasFrame();
    ChooseZoomFactor();
    LayoutCanvasAndPreviews();
    MagnifyIcon();
}

// The pointer is on the area around the canvas and not on a pixel of the icon, so the values last
// shown no longer apply.
void frmPixolune::picDispContainer_MouseMove(int /*index*/, int /*button*/, int /*shift*/, float /*x*/,
                                             float /*y*/) {
    ClearPointerReadout();
}

void frmPixolune::ClearPointerReadout() {
    auto& xy = StatusBar.lblDispXY;
    if (!xy.Exists(0) || !xy.Exists(1)) return;  // the window is being taken down
    // While any flag is set the last pixel is kept, so an operation under way can go on from it.
    if (!MouseFrame.Flags().Any()) MouseFrame.ForgetLastPixel();
    // The mixed-colour text is cleared with the coordinates because ShowCoordinateLabels shows and
    // hides the two together.
    if (xy[0].Visible()) {
        StatusBar.lblMix.SetCaption("");
        xy[0].SetCaption("");
    }
    // Tested by itself, since this read-out depends on a menu option as well and may be hidden
    // while the coordinates are shown.
    if (xy[1].Visible()) xy[1].SetCaption("");
}
