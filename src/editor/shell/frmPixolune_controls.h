// The controls of the main window, grouped by the container they sit in.
// Each group builds its controls with their names (arrays as indexed
// arrays); where they go is the layout tables' business
// (frmPixolune_layout.cpp), what they do the window's handlers'.
#pragma once

#include <array>

#include "editor/ani/frmPixolune_anicontrols.h"
#include "platform/forms/forms.h"
#include "platform/picturebox.h"

namespace pixolune_main {

using pix::forms::CheckBox;
using pix::forms::ComboBox;
using pix::forms::CommandButton;
using pix::forms::ControlArray;
using pix::forms::Form;
using pix::forms::Frame;
using pix::forms::ImageControl;
using pix::forms::Label;
using pix::forms::OptionButton;
using pix::forms::PictureBoxControl;
using pix::forms::ScrollBar;
using pix::forms::Shape;
using pix::forms::TextBox;

// The strips at the top: picToolbar(0) a thin strip, (1) the buttons, (2)
// the strip under them, (3) the holder of the hidden button pictures.
struct ToolbarControls {
    explicit ToolbarControls(Form& f);
    ControlArray<PictureBoxControl> picToolbar;
    ControlArray<CommandButton> cmdTB;         // 0..18
    ControlArray<PictureBoxControl> cmdTBSep;  // 0..4
    ControlArray<ImageControl> imgBTNA;        // normal pictures, hidden
    ControlArray<ImageControl> imgBTNB;        // highlighted pictures, hidden
};

// The two bars at the bottom: the panels of picStatusBar(0) and the
// read-outs of picStatusBar(1).
struct StatusBarControls {
    explicit StatusBarControls(Form& f);
    ControlArray<PictureBoxControl> picStatusBar;    // 0 panels, 1 read-outs
    ControlArray<PictureBoxControl> picStatusPanel;  // 0 file, 1 "*", 2 "MIF", 3 size, 4 "Alpha", 5 size grip
    ControlArray<Label> lblStatusPanel;              // the texts of panels 0..4
    ImageControl imgAlphaOnStatusPanel;              // the alpha sign in panel 4
    PictureBoxControl picProgressContainer;
    PictureBoxControl picProgress;
    ControlArray<Label> lblDispXY;  // 0 pixel, 1 colour, 2 region
    Label lblMix;
    Label lblForExtendedFrame;
};

// The left column: the six containers of the icons panel.
struct IconsPanelControls {
    explicit IconsPanelControls(Form& f);
    PictureBoxControl picContainerLeft;
    ControlArray<PictureBoxControl> picPanelShowContainer;  // 0..5
    ControlArray<PictureBoxControl> picPanelShow;           // thumbnails 0..5
    ControlArray<Label> lblPanelIcon;                       // captions 0..5
};

// The middle column: the two previews and the holder of the side panels.
struct MiddleColumnControls {
    explicit MiddleColumnControls(Form& f);
    PictureBoxControl picContainerMiddle;
    PictureBoxControl picMaskBase;
    PictureBoxControl picMask;  // the AND mask of the editing area, shown
    PictureBoxControl picIconBase;
    PictureBoxControl PicIcon;  // the actual-size composite, shown
    ScrollBar hsrIcon;
    ScrollBar vsrIcon;
    ControlArray<ImageControl> imgUpdIconsPanel;  // 0 down, 1 up
    PictureBoxControl picFraContainer;
    ControlArray<Frame> fraPanel;  // 0..18
};

// The gap between the middle and the right column.
struct GapControls {
    explicit GapControls(Form& f);
    PictureBoxControl picAlphaHoldViewContainer;
    CommandButton cmdAlphaHoldView;
    CommandButton cmdScreenColor;
    PictureBoxControl picOptEnlargeContainer;
    ControlArray<OptionButton> optEnlarge;  // 0 fit, 1 enlarged
    ControlArray<CommandButton> cmdMoveTo;  // 0 up, 1 down
};

// The right column: the tools frame and the canvas area.
struct RightColumnControls {
    explicit RightColumnControls(Form& f);
    PictureBoxControl picContainerRight;
    ControlArray<Frame> fraTools;              // 0 tools, 1 its empty twin
    ControlArray<ImageControl> imgTool;        // 0..12
    Shape shpGeneral;                          // the frame around the raised tool
    ControlArray<PictureBoxControl> picDispContainer;  // 0 canvas area, 1 canvas frame
    ScrollBar hsrDisp;
    ScrollBar vsrDisp;
    PictureBoxControl picDisp;  // the magnified canvas
};

// Side panel 0: the colour pages. Page 0 the 16-colour chart, page 1 the
// main chart with the mixer, page 2 the custom palette, page 3 direct entry;
// the current colour's swatch and the brush size stay shown under them.
struct ColourPanelControls {
    ColourPanelControls(Frame& panel);
    ControlArray<Frame> fraOfColorPanel;  // pages 0..3
    PictureBoxControl picColorToUse;
    Label lblBrushSize;
    ComboBox cboBrushSize;
    ControlArray<PictureBoxControl> picColorChart;  // 0 main chart (page 1), 1 16-colour chart (page 0)
    ControlArray<ImageControl> imgGetColorChart;    // page buttons 0..4 and 13
    ImageControl imgPopColorChart;                  // the colour dialog
    // page 2
    PictureBoxControl picCustomPalette;
    ControlArray<ImageControl> imgPalette_PAL;  // 0 open, 1 save, 2 greys
    Label lblCustomPaletteFileName;
    // page 3
    ControlArray<Label> lblGeneral;  // 0 the range, 1 the note
    TextBox txbDirectEntryColorValue;
    CheckBox ckbAsHexColorValue;
    CommandButton cmdDirectEntryColorValue;
    Label lblRGBDirectEntry;
    // the mixer on page 1
    Frame fraColorMixer;
    ControlArray<ScrollBar> HsrRGB;          // 0..2
    ControlArray<Label> lblRGB;              // 0..2
    ControlArray<PictureBoxControl> PicRGB;  // 0..2
    PictureBoxControl PicRGBMix;
    PictureBoxControl picMixGradient;
    Shape shpMix;
    ComboBox cboIntervalColor;
    ControlArray<CommandButton> cmdAdjMix;  // 0 lighten, 1 darken, 2 copy the current colour
};

// The working side panels 1..18 (the parts the window sets up at load and
// the panel switcher touches; each command's Part fills its own panel).
struct SidePanelControls {
    explicit SidePanelControls(ControlArray<Frame>& fraPanel);
    ControlArray<CommandButton> cmdProceed;  // panel index
    ControlArray<CommandButton> cmdCancel;   // panel index ("Close")
    // 1 Icons List
    PictureBoxControl picIconsListBase;
    PictureBoxControl picIconsList;
    ScrollBar VsrIconsList;
    ControlArray<Label> lblExtract;  // 0 title, 1 count
    ComboBox cboPanelNum;
    CommandButton cmdNextPanel;
    CommandButton cmdNextPage;
    ControlArray<CommandButton> cmdPageRef;  // 0..3
    CommandButton cmdPrintIconsList;
    CommandButton cmdInvokeFolderOrFileDialog;  // another file's icons (a file type's list only)
    // 2 Save as cursor
    ControlArray<ComboBox> cboCursorHotSpot;  // 0 x, 1 y
    Label lblCursorHotSpot;
    CommandButton cmdShowHotspot;  // flashes the chosen hot spot
    CommandButton cmdAddToCurFile;  // appends the cursor to a cursor file
    // 3 Print
    PictureBoxControl picPrintSizeContainer;   // the size options' group
    ControlArray<OptionButton> OptPrintSize;    // 0 percent, 1 original, 2 fit to paper
    ControlArray<OptionButton> OptPrintMargin;  // 0 margins, 1 centre
    Label lblMargin;
    ComboBox cboLeftMargin;
    ComboBox cboTopMargin;
    ComboBox cboPrintSize;
    // 4 Rotate image
    ComboBox cboRotateImageAngle;
    ScrollBar hsrRotateImageAngle;
    PictureBoxControl picRotateImageSample;
    CheckBox ckbRotateApplyCutOff;
    ComboBox cboRotateAlphaCutoff;
    ControlArray<CommandButton> cmdRotateImage;  // 0 "45 °", 1 "- 45 °", 2 "0"
    // 5 Available Undos
    ControlArray<PictureBoxControl> picAvailableUndos;  // 0 frame, 1 sheet
    CheckBox ckbAvailableUndo;
    // 6 Preview - different screen colors
    Label lblPreviewDiffScreenColors;
    PictureBoxControl picPreviewDiffScreenColors;
    CommandButton cmdPreviewDiffScreenColors;
    ControlArray<Label> lblTestScreenColor;  // 0..1
    ControlArray<Label> lblAlphaRepresentation;  // 0 the plot's place, 1 its caption
    PictureBoxControl picAlphaRepresentation;
    CommandButton cmdEditAlphaChannel;
    // 8 Create circle border
    PictureBoxControl picCircleBorder;
    PictureBoxControl picCircleBorderColor;
    ControlArray<OptionButton> optCircleBorder;  // 0 default style, 1 own colour
    // 9 Sphere
    ComboBox cboSphere;
    ControlArray<PictureBoxControl> PicSphere;  // 0..1
    ControlArray<Label> lblSphere;              // 0..1
    // 10 Buttonize
    ComboBox cboButtonizePattern;
    ControlArray<Label> lblButtonize;               // 0..2
    ControlArray<PictureBoxControl> picButtonize;   // 0..2
    // 11 Gradient unpainted area
    ControlArray<ComboBox> cboGradientAngle;       // 0..1
    ControlArray<PictureBoxControl> picGradient;   // 0..3
    // 12 Adjust brightness of colors
    ComboBox cboBrightnessOverall;
    ControlArray<ComboBox> cboBrightness;  // 0..2
    ControlArray<CommandButton> cmdBrightness;  // 0 restore, 1 "+", 2 "-"
    PictureBoxControl picBrightness;
    // 13 Sharpen/soften image
    ComboBox cboSharpenSoften;
    PictureBoxControl picSharpenSoften;
    // 14 Effects - shades
    ControlArray<ComboBox> cboCast;  // 0..2 red, green, blue
    ScrollBar hsrCast;
    CommandButton cmdCastRestore;
    PictureBoxControl picEffectsSample;
    // 15 Image for disabled button
    ComboBox cboDisabledBtnCutoff;
    PictureBoxControl picImageForDisabledBtn;
    // 16 Shift Image
    ImageControl imgShiftDirBase;
    ControlArray<ImageControl> imgShiftDir;  // 0 no arrow, 1..4 arrows
    // 17 Reduce number of colors
    ComboBox cboConfineColors;
    PictureBoxControl picConfineColors;
    // 18 Resize
    ComboBox cboResizeIcon;
    PictureBoxControl picResizeIcon;
    CheckBox ckbResizeIconUseGFIplus;

    // The effect panels' labels, markers and options.
    // 4 Rotate image
    CheckBox ckbRotateImageAntiAlias;
    CheckBox ckbRotateImageCenterImage;
    ControlArray<Label> lblRotateImageSample;  // 0 the preview's backdrop, 1 "At ... degrees"
    // 12 Adjust brightness of colors
    ControlArray<Label> lblBrightness;  // 0 the preview's place, 1 note, 2 hint, 4 channel heading
    // 13 Sharpen/soften image
    Label lblSharpenSoften;  // the preview's place
    // 15 Image for disabled button
    Label lblDisabledBtnCutoff;
    Label lblImageForDisabledBtn;  // the preview's place
    // 18 Resize
    ControlArray<Label> lblResizeIcon;  // 0 the preview's place, 1 "Modify to", 2 the undo remark
};


}  // namespace pixolune_main
