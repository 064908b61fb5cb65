// The main window's controls as designed: names, arrays, captions and the
// properties set at design time. Places come from the layout tables.
#include "editor/shell/frmPixolune_controls.h"

#include <string>

namespace pixolune_main {

namespace {

// Loads elements first to last of a control array into one parent. Both bounds are inclusive, so 0
// to 18 makes nineteen controls, 0 to 0 makes one, and a first above last makes none. The extra
// arguments are taken by value and passed on as the same variables on each turn, so every element
// of the range is built with equal settings. An array whose elements have different parents needs
// its own loop or separate Load calls.
template <typename T, typename P, typename... A>
void LoadRange(ControlArray<T>& arr, int first, int last, P& parent, const char* name, A... args) {
    for (int i = first; i <= last; ++i) arr.Load(i, parent, name, args...);
}

}  // namespace

// The strips come first because the later loads use picToolbar[1] and picToolbar[3] as parents:
// the buttons and separators go on the first, the two picture sets on the second.
ToolbarControls::ToolbarControls(Form& f) {
    LoadRange(picToolbar, 0, 3, f, "picToolbar");
    LoadRange(cmdTB, 0, 18, picToolbar[1], "cmdTB");
    LoadRange(cmdTBSep, 0, 4, picToolbar[1], "cmdTBSep");
    LoadRange(imgBTNA, 0, 18, picToolbar[3], "imgBTNA");
    LoadRange(imgBTNB, 0, 18, picToolbar[3], "imgBTNB");
    // Hides the holder instead of the 38 images in it. The images' own visibility is left alone,
    // so showing this strip would bring both picture sets into view.
    picToolbar[3].SetVisible(false);
}

// Members are built in the order the struct declares them, not the order of this list. The control
// arrays named in the first initialiser are declared above imgAlphaOnStatusPanel, so they already
// exist, empty, when it fills them. Moving one of them below that member in the struct would load
// an array that has not been constructed.
StatusBarControls::StatusBarControls(Form& f)
    : imgAlphaOnStatusPanel([&]() -> PictureBoxControl& {
          // Loaded here and not in the body, because the initialisers that follow need parents
          // from both arrays: panel 4 for the alpha sign, panel 0 for the progress container, and
          // bar 1 for the two labels.
          LoadRange(picStatusBar, 0, 1, f, "picStatusBar");
          LoadRange(picStatusPanel, 0, 5, picStatusBar[0], "picStatusPanel");
          return picStatusPanel[4];
      }(), "imgAlphaOnStatusPanel"),
      picProgressContainer(picStatusPanel[0], "picProgressContainer"),
      picProgress(picProgressContainer, "picProgress"),
      lblMix(picStatusBar[1], "lblMix"),
      lblForExtendedFrame(picStatusBar[1], "lblForExtendedFrame") {
    // Label i goes into panel i, so the parent changes on each turn and LoadRange does not fit.
    // The loop ends at 4 because panel 5, the size grip, has no text.
    for (int i = 0; i <= 4; ++i) lblStatusPanel.Load(i, picStatusPanel[i], "lblStatusPanel");
    LoadRange(lblDispXY, 0, 2, picStatusBar[1], "lblDispXY");
    // Starts at 1, leaving label 0, the file text, at its default alignment.
    for (int i = 1; i <= 4; ++i) lblStatusPanel[i].SetAlignment(2);
}

// picContainerLeft is the first member, so it is ready as a parent when the body runs.
IconsPanelControls::IconsPanelControls(Form& f) : picContainerLeft(f, "picContainerLeft") {
    // The thumbnail is nested one level deeper than its caption: picPanelShow[3] sits in
    // picPanelShowContainer[3], while lblPanelIcon[3] sits beside that container in
    // picContainerLeft. The container must therefore be loaded before its thumbnail within the
    // turn.
    for (int i = 0; i <= 5; ++i) {
        picPanelShowContainer.Load(i, picContainerLeft, "picPanelShowContainer");
        picPanelShow.Load(i, picPanelShowContainer[i], "picPanelShow");
        lblPanelIcon.Load(i, picContainerLeft, "lblPanelIcon");
        lblPanelIcon[i].SetAlignment(2);
    }
}

// Builds the column from the outside in: each preview picture is a child of its own base, and the
// base a child of the column, so the bases have to stay declared before the pictures. This struct
// must exist before SidePanelControls, which takes the fraPanel array loaded here and puts its
// controls into those frames.
MiddleColumnControls::MiddleColumnControls(Form& f)
    : picContainerMiddle(f, "picContainerMiddle"),
      picMaskBase(picContainerMiddle, "picMaskBase"),
      picMask(picMaskBase, "picMask"),
      picIconBase(picContainerMiddle, "picIconBase"),
      PicIcon(picIconBase, "PicIcon"),
      hsrIcon(picContainerMiddle, "hsrIcon", true),
      vsrIcon(picContainerMiddle, "vsrIcon", false),
      picFraContainer(picContainerMiddle, "picFraContainer") {
    LoadRange(imgUpdIconsPanel, 0, 1, picContainerMiddle, "imgUpdIconsPanel");
    // The position in this table is the panel number used throughout: entry 18, "Resize", titles
    // the frame that SidePanelControls fills through p[18]. Inserting or removing an entry in the
    // middle shifts the titles after it. The fixed size of 19 rejects extra entries at compile
    // time, but a missing one leaves a null pointer at the end.
    static const char* const captions[19] = {"",
                                             "Icons List",
                                             "Save as cursor",
                                             "Print",
                                             "Rotate image",
                                             "Available Undos",
                                             "Preview - different screen colors",
                                             "",
                                             "Create circle border",
                                             "Sphere",
                                             "Buttonize",
                                             "Gradient unpainted area",
                                             "Adjust brightness of colors",
                                             "Sharpen/soften image",
                                             "Effects - shades",
                                             "Image for disabled button",
                                             "Shift Image",
                                             "Reduce number of colors",
                                             "Resize"};
    // Loads frame 7 as well, although SidePanelControls puts nothing in it, so the indices run
    // from 0 to 18 without a gap.
    for (int i = 0; i <= 18; ++i) {
        fraPanel.Load(i, picFraContainer, "fraPanel");
        fraPanel[i].SetCaption(captions[i]);
    }
    hsrIcon.SetVisible(false);
    vsrIcon.SetVisible(false);
}

// cmdScreenColor is a child of the form itself, while the other buttons sit in one of the two
// containers. Hiding or moving a container therefore leaves it where it is.
GapControls::GapControls(Form& f)
    : picAlphaHoldViewContainer(f, "picAlphaHoldViewContainer"),
      cmdAlphaHoldView(picAlphaHoldViewContainer, "cmdAlphaHoldView"),
      cmdScreenColor(f, "cmdScreenColor"),
      picOptEnlargeContainer(f, "picOptEnlargeContainer") {
    LoadRange(optEnlarge, 0, 1, picOptEnlargeContainer, "optEnlarge");
    LoadRange(cmdMoveTo, 0, 1, picOptEnlargeContainer, "cmdMoveTo");
    cmdAlphaHoldView.SetCaption("A");
    cmdAlphaHoldView.SetToolTipText("Hold to view the icon without its alpha");
    cmdScreenColor.SetToolTipText("Screen color");
    optEnlarge[0].SetToolTipText("Fit the icon in the canvas");
    optEnlarge[1].SetToolTipText("Enlarged view");
    cmdMoveTo[0].SetCaption("^");
    cmdMoveTo[1].SetCaption("v");
    cmdMoveTo[0].SetToolTipText("Scroll up");
    cmdMoveTo[1].SetToolTipText("Scroll down");
}

// Three initialisers also load arrays, because a control can only be created once its parent
// exists. Each of them may touch only arrays declared above its own member: the one for shpGeneral
// can fill fraTools and imgTool, but not picDispContainer, which is declared later.
RightColumnControls::RightColumnControls(Form& f)
    : picContainerRight(f, "picContainerRight"),
      shpGeneral([&]() -> Frame& {
          LoadRange(fraTools, 0, 1, picContainerRight, "fraTools");
          LoadRange(imgTool, 0, 12, fraTools[0], "imgTool");
          return fraTools[0];
      }(), "shpGeneral"),
      hsrDisp([&]() -> PictureBoxControl& {
          // Only element 0 is loaded here. Element 1 has a different parent, element 0 itself, and
          // is added when picDisp is built.
          LoadRange(picDispContainer, 0, 0, picContainerRight, "picDispContainer");
          return picDispContainer[0];
      }(), "hsrDisp", true),
      vsrDisp(picDispContainer[0], "vsrDisp", false),
      picDisp([&]() -> PictureBoxControl& {
          // Completes the chain picContainerRight, picDispContainer[0], picDispContainer[1],
          // picDisp. The two scroll bars are children of element 0, so they lie beside the canvas
          // frame and not inside it.
          picDispContainer.Load(1, picDispContainer[0], "picDispContainer");
          return picDispContainer[1];
      }(), "picDisp") {
    hsrDisp.SetVisible(false);
    vsrDisp.SetVisible(false);
    fraTools[1].SetVisible(false);
}

ColourPanelControls::ColourPanelControls(Frame& panel)
    : picColorToUse([&]() -> Frame& {
          // Creates the four pages before anything that sits on them, then returns the panel and
          // not a page. The swatch, like the brush label and list after it, is thus a sibling of
          // the pages and stays in view when the pages are switched.
          LoadRange(fraOfColorPanel, 0, 3, panel, "fraOfColorPanel");
          return panel;
      }(), "picColorToUse"),
      lblBrushSize(panel, "lblBrushSize"),
      cboBrushSize(panel, "cboBrushSize"),
      imgPopColorChart([&]() -> Frame& {
          // Chart and page numbers are crossed: chart 0 belongs to page 1 and chart 1 to page 0.
          picColorChart.Load(0, fraOfColorPanel[1], "picColorChart");
          picColorChart.Load(1, fraOfColorPanel[0], "picColorChart");
          // The index tells where a button leads, the parent where it is shown. Button 0 sits on
          // page 1 and leads to the 16-color page, and button 1 sits on page 0 and leads back.
          // Buttons 4 and 13 are the ways back from pages 2 and 3. Indices 5 to 12 are not loaded,
          // so code that walks this array must not assume a continuous range.
          imgGetColorChart.Load(0, fraOfColorPanel[1], "imgGetColorChart");
          imgGetColorChart.Load(1, fraOfColorPanel[0], "imgGetColorChart");
          imgGetColorChart.Load(2, fraOfColorPanel[1], "imgGetColorChart");
          imgGetColorChart.Load(3, fraOfColorPanel[1], "imgGetColorChart");
          imgGetColorChart.Load(4, fraOfColorPanel[2], "imgGetColorChart");
          imgGetColorChart.Load(13, fraOfColorPanel[3], "imgGetColorChart");
          return fraOfColorPanel[1];
      }(), "imgPopColorChart"),
      picCustomPalette(fraOfColorPanel[2], "picCustomPalette"),
      lblCustomPaletteFileName([&]() -> Frame& {
          LoadRange(imgPalette_PAL, 0, 2, fraOfColorPanel[2], "imgPalette_PAL");
          return fraOfColorPanel[2];
      }(), "lblCustomPaletteFileName"),
      txbDirectEntryColorValue([&]() -> Frame& {
          LoadRange(lblGeneral, 0, 1, fraOfColorPanel[3], "lblGeneral");
          return fraOfColorPanel[3];
      }(), "txbDirectEntryColorValue"),
      ckbAsHexColorValue(fraOfColorPanel[3], "ckbAsHexColorValue"),
      cmdDirectEntryColorValue(fraOfColorPanel[3], "cmdDirectEntryColorValue"),
      lblRGBDirectEntry(fraOfColorPanel[3], "lblRGBDirectEntry"),
      fraColorMixer(fraOfColorPanel[1], "fraColorMixer"),
      PicRGBMix([&]() -> Frame& {
          // The mixer's frame is declared before these arrays, so it is ready as their parent. The
          // trailing true is passed on to all three scroll bars.
          LoadRange(HsrRGB, 0, 2, fraColorMixer, "HsrRGB", true);
          LoadRange(lblRGB, 0, 2, fraColorMixer, "lblRGB");
          LoadRange(PicRGB, 0, 2, fraColorMixer, "PicRGB");
          return fraColorMixer;
      }(), "PicRGBMix"),
      picMixGradient(fraColorMixer, "picMixGradient"),
      shpMix(picMixGradient, "shpMix"),
      cboIntervalColor(fraColorMixer, "cboIntervalColor", 0) {
    LoadRange(cmdAdjMix, 0, 2, fraColorMixer, "cmdAdjMix");
    static const char* const pages[4] = {"16-Color Palette", "Palette", "Custom", "Direct entry of color value"};
    for (int i = 0; i <= 3; ++i) fraOfColorPanel[i].SetCaption(pages[i]);
    // Pairs the tip with its index instead of relying on position, because the button numbers jump
    // from 4 to 13.
    static const std::pair<int, const char*> tips[] = {
        {0, "Change to 16-color palette"},   {1, "Change to 256-color palette"},
        {2, "Custom 256-color palette"},     {3, "Direct entry of color value"},
        {4, "Return to main colors panel "}, {13, "Return to 256-color chart"}};
    for (const auto& [i, tip] : tips) imgGetColorChart[i].SetToolTipText(tip);
    imgPopColorChart.SetToolTipText("Color chart dialog");
    imgPalette_PAL[0].SetToolTipText("Load custom palette (PAL file)");
    imgPalette_PAL[1].SetToolTipText("Save custom palette");
    imgPalette_PAL[2].SetToolTipText("Grayscale 256 colors palette");
    picCustomPalette.SetBackColor(0xFFFFFF);
    lblCustomPaletteFileName.SetCaption("?");
    lblBrushSize.SetCaption("Brush");
    ckbAsHexColorValue.SetCaption("Hex");
    cmdDirectEntryColorValue.SetCaption("Set");
    cmdDirectEntryColorValue.SetToolTipText("Proceed to select typed color");
    lblGeneral[1].SetCaption(
        "For entry of Color Value only.  If you are to set RGB values, go back to main Colors Panel and set them "
        "there instead");
    lblRGBDirectEntry.SetCaption("?");
    fraColorMixer.SetCaption("Color Mixer");
    // Starting text only; the trailing space is part of the caption.
    for (int i = 0; i <= 2; ++i) lblRGB[i].SetCaption("255 ");
    PicRGBMix.SetToolTipText("Dithered Color");
    cboIntervalColor.SetToolTipText("Interval value for darken/lighten");
    cmdAdjMix[0].SetCaption("+");
    cmdAdjMix[1].SetCaption("-");
    cmdAdjMix[2].SetCaption("=");
    cmdAdjMix[0].SetToolTipText("To lighten");
    cmdAdjMix[1].SetToolTipText("To darken");
    cmdAdjMix[2].SetToolTipText("Copy currently selected color");
    picColorToUse.SetToolTipText("Currently Selected Color (Click to display values)");
}

// Expects the array to hold frames 1 to 6 and 8 to 18 already, since the initialisers take them as
// parents straight away. Members are built in declaration order, so a container such as
// picPrintSizeContainer must stay declared above its child cboPrintSize. The rotate, sharpen and
// disabled-button controls at the end of the list come last because the struct declares them in
// its closing section.
SidePanelControls::SidePanelControls(ControlArray<Frame>& p)
    : picIconsListBase(p[1], "picIconsListBase"),
      picIconsList(picIconsListBase, "picIconsList"),
      VsrIconsList(p[1], "VsrIconsList", false),
      cboPanelNum(p[1], "cboPanelNum"),
      cmdNextPanel(p[1], "cmdNextPanel"),
      cmdNextPage(p[1], "cmdNextPage"),
      cmdPrintIconsList(p[1], "cmdPrintIconsList"),
      cmdInvokeFolderOrFileDialog(p[1], "cmdInvokeFolderOrFileDialog"),
      lblCursorHotSpot(p[2], "lblCursorHotSpot"),
      cmdShowHotspot(p[2], "cmdShowHotspot"),
      cmdAddToCurFile(p[2], "cmdAddToCurFile"),
      picPrintSizeContainer(p[3], "picPrintSizeContainer"),
      lblMargin(p[3], "lblMargin"),
      cboLeftMargin(p[3], "cboLeftMargin", 0),
      cboTopMargin(p[3], "cboTopMargin", 0),
      cboPrintSize(picPrintSizeContainer, "cboPrintSize"),
      cboRotateImageAngle(p[4], "cboRotateImageAngle"),
      hsrRotateImageAngle(p[4], "hsrRotateImageAngle", true),
      picRotateImageSample(p[4], "picRotateImageSample"),
      ckbRotateApplyCutOff(p[4], "ckbRotateApplyCutOff"),
      cboRotateAlphaCutoff(p[4], "cboRotateAlphaCutoff"),
      ckbAvailableUndo(p[5], "ckbAvailableUndo"),
      lblPreviewDiffScreenColors(p[6], "lblPreviewDiffScreenColors"),
      picPreviewDiffScreenColors(p[6], "picPreviewDiffScreenColors"),
      cmdPreviewDiffScreenColors(p[6], "cmdPreviewDiffScreenColors"),
      picAlphaRepresentation([&]() -> Frame& {
          // These labels are created ahead of the plot picture. Both arrays are declared above
          // picAlphaRepresentation, which makes it valid to fill them at this point.
          LoadRange(lblTestScreenColor, 0, 1, p[6], "lblTestScreenColor");
          LoadRange(lblAlphaRepresentation, 0, 1, p[6], "lblAlphaRepresentation");
          return p[6];
      }(), "picAlphaRepresentation"),
      cmdEditAlphaChannel(p[6], "cmdEditAlphaChannel"),
      picCircleBorder(p[8], "picCircleBorder"),
      picCircleBorderColor(p[8], "picCircleBorderColor"),
      cboSphere(p[9], "cboSphere"),
      cboButtonizePattern(p[10], "cboButtonizePattern"),
      cboBrightnessOverall(p[12], "cboBrightnessOverall"),
      picBrightness(p[12], "picBrightness"),
      cboSharpenSoften(p[13], "cboSharpenSoften"),
      picSharpenSoften(p[13], "picSharpenSoften"),
      hsrCast(p[14], "hsrCast", true),
      cmdCastRestore(p[14], "cmdCastRestore"),
      picEffectsSample(p[14], "picEffectsSample"),
      cboDisabledBtnCutoff(p[15], "cboDisabledBtnCutoff"),
      picImageForDisabledBtn(p[15], "picImageForDisabledBtn"),
      imgShiftDirBase(p[16], "imgShiftDirBase"),
      cboConfineColors(p[17], "cboConfineColors"),
      picConfineColors(p[17], "picConfineColors"),
      cboResizeIcon(p[18], "cboResizeIcon"),
      picResizeIcon(p[18], "picResizeIcon"),
      ckbResizeIconUseGFIplus(p[18], "ckbResizeIconUseGFIplus"),
      ckbRotateImageAntiAlias(p[4], "ckbRotateImageAntiAlias"),
      ckbRotateImageCenterImage(p[4], "ckbRotateImageCenterImage"),
      lblSharpenSoften(p[13], "lblSharpenSoften"),
      lblDisabledBtnCutoff(p[15], "lblDisabledBtnCutoff"),
      lblImageForDisabledBtn(p[15], "lblImageForDisabledBtn") {
    // The buttons are indexed by panel number, so cmdProceed[12] belongs to panel 12. Panels 0 and
    // 7 get neither button, which leaves 17 of each, and a loop over these arrays has to skip 7 in
    // the same way.
    for (int i = 1; i <= 18; ++i) {
        if (i == 7) continue;
        cmdProceed.Load(i, p[i], "cmdProceed");
        cmdProceed[i].SetCaption("Proceed");
        cmdCancel.Load(i, p[i], "cmdCancel");
        cmdCancel[i].SetCaption("Close");
    }
    LoadRange(lblExtract, 0, 1, p[1], "lblExtract");
    LoadRange(cmdPageRef, 0, 3, p[1], "cmdPageRef");
    cmdNextPanel.SetCaption("Next");
    cmdNextPage.SetCaption("Next quarter");
    cmdPrintIconsList.SetCaption("Print");
    // The captions count from 1 while the indices count from 0: cmdPageRef[0] reads "1" and
    // cmdPageRef[3] reads "4".
    for (int i = 0; i <= 3; ++i) cmdPageRef[i].SetCaption(std::to_string(i + 1));
    LoadRange(cboCursorHotSpot, 0, 1, p[2], "cboCursorHotSpot", 2);
    lblCursorHotSpot.SetCaption("Hotspot  X / Y");
    cmdShowHotspot.SetCaption("Show hotspot");
    ckbRotateApplyCutOff.SetCaption("Apply alpha cutoff");
    // The size options live in their own container and the margin options directly in the panel.
    // The separate parents keep them as two groups, so a choice of size does not clear the choice
    // of margin.
    LoadRange(OptPrintSize, 0, 2, picPrintSizeContainer, "OptPrintSize");
    OptPrintSize[0].SetCaption("Size at (%):");
    OptPrintSize[1].SetCaption("Original icon size");
    OptPrintSize[2].SetCaption("Fit to paper");
    LoadRange(OptPrintMargin, 0, 1, p[3], "OptPrintMargin");
    OptPrintMargin[0].SetCaption("Set margin (inch):");
    OptPrintMargin[1].SetCaption("Center");
    // One label heads both margin lists, and the run of spaces sets the distance between the two
    // words. Shortening it moves "Top" away from its list.
    lblMargin.SetCaption("Left                 Top");
    cmdAddToCurFile.SetCaption("Add to CUR file ...");
    cmdAddToCurFile.SetToolTipText("Add finished cursor to another CUR file (multi-cursor file)");
    picAvailableUndos.Load(0, p[5], "picAvailableUndos");
    // The sheet is a child of the frame in the same array, so element 0 has to be loaded first.
    picAvailableUndos.Load(1, picAvailableUndos[0], "picAvailableUndos");
    ckbAvailableUndo.SetCaption("Images prior to alpha effect if any");
    cmdEditAlphaChannel.SetCaption("Edit alpha channel");
    cmdPreviewDiffScreenColors.SetToolTipText("Click to select screen color");
    lblTestScreenColor[0].SetCaption("Screen color:");
    lblTestScreenColor[1].SetCaption("(Click to change)");
    // Element 0 gets no caption because it only marks where the plot goes.
    lblAlphaRepresentation[1].SetCaption("Alpha plot");
    LoadRange(optCircleBorder, 0, 1, p[8], "optCircleBorder");
    optCircleBorder[0].SetCaption("Default style");
    optCircleBorder[1].SetCaption("Selected color");
    LoadRange(PicSphere, 0, 1, p[9], "PicSphere");
    LoadRange(lblSphere, 0, 1, p[9], "lblSphere");
    LoadRange(lblButtonize, 0, 2, p[10], "lblButtonize");
    // The pattern's number over each sample (the sample is centred on its label).
    for (int i = 0; i <= 2; ++i) {
        lblButtonize[i].SetCaption(std::to_string(i + 1));
        lblButtonize[i].SetAlignment(2);
    }
    LoadRange(picButtonize, 0, 2, p[10], "picButtonize");
    LoadRange(cboGradientAngle, 0, 1, p[11], "cboGradientAngle", 2);
    LoadRange(picGradient, 0, 3, p[11], "picGradient");
    LoadRange(cboBrightness, 0, 2, p[12], "cboBrightness", 2);
    LoadRange(cboCast, 0, 2, p[14], "cboCast", 2);
    cmdCastRestore.SetCaption("Restore");
    LoadRange(imgShiftDir, 0, 4, p[16], "imgShiftDir");
    // All five images start hidden, including number 0, while imgShiftDirBase is left visible.
    for (int i = 0; i <= 4; ++i) imgShiftDir[i].SetVisible(false);
    ckbResizeIconUseGFIplus.SetCaption("Sharp pixels");
    ckbResizeIconUseGFIplus.SetAlignment(1);

    // The effect panels' labels, markers and options.
    static const char* const rotateButtons[3] = {"45 \xC2\xB0", "- 45 \xC2\xB0", "0"};
    // The bytes C2 B0 in these captions are the degree sign in UTF-8. A hex digit typed straight
    // after such an escape would be read as part of it.
    for (int i = 0; i <= 2; ++i) {
        cmdRotateImage.Load(i, p[4], "cmdRotateImage");
        cmdRotateImage[i].SetCaption(rotateButtons[i]);
    }
    LoadRange(lblRotateImageSample, 0, 1, p[4], "lblRotateImageSample");
    // The gap in the middle keeps "At" and "degrees" apart on one label; trimming the spaces would
    // close it.
    lblRotateImageSample[1].SetCaption("At                       degrees ");
    ckbRotateImageAntiAlias.SetCaption("Antialias");
    // Two lines: the side panel is narrower than the caption.
    ckbRotateImageCenterImage.SetCaption("Center image on canvas\n(otherwise pivot at original center point)");
    // The three rotate options start ticked, so the panel opens with antialiasing, centring and
    // the alpha cutoff switched on.
    ckbRotateImageAntiAlias.SetValue(1);
    ckbRotateImageCenterImage.SetValue(1);
    ckbRotateApplyCutOff.SetValue(1);
    // Works only after the loop above has loaded the buttons for panel 4. The captions set there
    // stay as they are.
    cmdProceed[4].SetToolTipText("Proceed");
    cmdCancel[4].SetToolTipText("Close/cancel");
    static const char* const brightnessButtons[3] = {"Restore", "+", "-"};
    for (int i = 0; i <= 2; ++i) {
        cmdBrightness.Load(i, p[12], "cmdBrightness");
        cmdBrightness[i].SetCaption(brightnessButtons[i]);
    }
    // Lists the indices because 3 is not used; lblBrightness[3] must not be accessed. Label 0 gets
    // no caption, as it only marks the preview's place.
    for (int i : {0, 1, 2, 4}) lblBrightness.Load(i, p[12], "lblBrightness");
    lblBrightness[1].SetCaption("(After each adj is made to this displayed image, the setting returns to 0)");
    lblBrightness[2].SetCaption("+ is brighter -- is darker");
    // A single label heads the three channel lists, so the spacing inside the text decides where
    // each heading falls.
    lblBrightness[4].SetCaption("Red(+/- %)      Green(+/- %)     Blue(+/-%)");
    lblDisabledBtnCutoff.SetCaption("Cut off at");
    LoadRange(lblResizeIcon, 0, 2, p[18], "lblResizeIcon");
    lblResizeIcon[1].SetCaption("Modify to");
    lblResizeIcon[2].SetCaption("(Remarks:  Undo will not be available)");
    // Sharp pixels is on from the start, like the rotate options.
    ckbResizeIconUseGFIplus.SetValue(1);
}

}  // namespace pixolune_main
