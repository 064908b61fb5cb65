// The effects and transforms area of the main window's class: its menus,
// panels and commands (effects/frmPixolune_effects*.cpp). This file is part
// of the class body of frmPixolune and is included there only.
// =====================================================================
// Effects and transforms (effects/frmPixolune_effects*.cpp)
// =====================================================================

void InitEffects();
// Sizes picImageTemp and picMaskTemp to the icon (emptied) and gives the
// preview box the icon's size at one screen pixel per icon pixel,
// centred on `place`.
void FitPreviewBox(pix::forms::PictureBoxControl& preview, pix::forms::Label& place);
// picMaskTemp (AND) and picImageTemp (XOR) over what the box holds.
void ComposeTempPreview(pix::forms::PictureBoxControl& preview);
// How an effect command ends: the result becomes the icon, the container
// is marked changed, the composite and the canvas are redrawn, one undo
// snapshot is taken and the colours panel comes back.
struct EffectEnding {
    bool fromScratch = true;          // picImageTemp/picMaskTemp are the result
    bool alphaChanged = false;        // picAlpha changed: the working alpha follows
    bool snapshotAfterClose = false;  // the snapshot after the panel closed
    bool chooseColourPage = false;    // the colours panel's page by the new colours
};
void EndEffectCommand(const EffectEnding& how);
// The working alpha from picAlpha and picMask (an alpha icon only).
bool GreyAlphaToWorkingAlpha();
// Brightness and sharpen/soften: the preview, already in picImage, applied.
void CommitAdjustedImage();
// Proceed of the panels whose action is the frame's own.
void ProceedUndoToLevel();
void ProceedBrightness();
void ProceedSharpenSoften();
void OpenBrightnessPanel(int item);
void OpenSharpenSoftenPanel(int item);

void InitEffectPanels();
// The editing area's pictures as planes.
pix::effects::ColourPlane ImagePlane();
pix::effects::ColourPlane MaskPlane();
// Shades, cast, greyscale and invert (panel 14).
void OpenShadesPanel(int item);
void PreviewShades();
void PreviewCast();
void PreviewGrayscale();
void PreviewInvert();
void ShowCastControls(bool visible);
void ApplyShades();
void ShowCastSetting(const pix::effects::CastSetting& s);
void PreviewSharpenSoften(int level);
void PreviewColorReduction(int target);
void ApplyColorReduction();
// Shift Image (panel 16).
void OpenShiftPanel(int item);
void SnapshotForShift();
void DrawShiftArrows(int highlighted);
// Gradient (panel 11).
void OpenGradientPanel(int item);
void ApplyGradient();
// Sphere (panel 9).
void OpenSpherePanel(int item);
void RefreshSpherePreview();
void CreateSphere();
// Buttonize (panel 10).
void OpenButtonizePanel(int item);
void ApplyButtonize();
// Circle border (panel 8).
void OpenCircleBorderPanel(int item);
void PreviewCircleBorder();
void ApplyCircleBorder();
void SetCircleBorderColour(win::COLORREF c);

// The Rotate menu: flips and quarter turns of the region or the icon
// (effects/frmPixolune_effects_turns.cpp).
void InitRotateMenu();
void RotateFlipHoriz();
void RotateFlipVertical();
void RotateLeft();
void RotateRight();
void TurnIconOrRegion(pix::editor::QuarterTurn turn);
void TurnRegion(pix::editor::QuarterTurn turn);
// The icon takes a new frame of w x h (a quarter turn of a non-square
// icon, or its undo): record, editing and container pictures, alpha.
void SetIconFrameSize(int32_t width, int32_t height);
// The container takes the editing area after its frame changed.
void CommitIconFrame();

// What tests read of the effect panels' state; the member itself is private.
const pixolune_main::EffectPanelState& GetEffectState() const { return EffectState; }

// Rotation by any angle (effects/frmPixolune_effects_rotate.cpp).
void InitRotatePanel();
void OpenRotatePanel();
void ApplyRotation();

// Brightness (effects/frmPixolune_effects_brightness.cpp).
void InitBrightnessPanel();
void AdjustBrightness(pix::forms::PictureBoxControl& pic, float factor, int channel = -1);

// The disabled-button image (effects/frmPixolune_effects_disabled.cpp).
void InitDisabledButtonPanel();
void OpenDisabledButtonPanel(int item);
void PreviewDisabledButtonImage();
void ApplyDisabledButtonImage();

// Resize (effects/frmPixolune_effects_resize.cpp).
void InitResizePanel();
void OpenResizePanel(int item);
void ApplyResize();

private:
pixolune_main::EffectPanelState EffectState;
// The Effects menu (0..24, item 20 the Reduce Colors submenu) and the
// Rotate menu (0..5).
pix::forms::ControlArray<pix::forms::Menu> mnuEffectsSub, mnuEffectsSub3, mnuRotateSub;
void mnuEffects_Click();
void mnuEffectsSub_Click(int index);
// ---------------------------------------------------------------------
// The panels of colour reduction, Shift Image, the shades, sharpen and
// soften, the gradient, the sphere, buttonize and the circle border
// (effects/frmPixolune_effects_<name>.cpp)
// ---------------------------------------------------------------------
pixolune_main::EffectPanelControls EffectPanels{Middle.fraPanel};
void hsrCast_Change();
void cboCast_Click(int index);
void cmdCastRestore_Click();
// Sharpen and soften (panel 13).
void cboSharpenSoften_Click();
// Colour reduction (panel 17).
void mnuEffectsSub3_Click(int index);
void cboConfineColors_Click();
void picShiftDirBase_MouseMove(int button, int shift, float x, float y);
void picShiftDirBase_MouseUp(int button, int shift, float x, float y);
void cmdShiftRestore_Click();
void OptGradType_Click(int index);
void cboGradientAngle_Click(int index);
void cmdGradientColor_Click(int index);
void picGradient_MouseUp(int index, int button, int shift, float x, float y);
void PicSphere_MouseUp(int index, int button, int shift, float x, float y);
void cmdSphereColor_Click();
void picButtonize_Click(int index);
void optCircleBorder_Click(int index);
void picCircleBorderColor_Click();
void picCircleBorderColorChart_MouseMove(int button, int shift, float x, float y);
void picCircleBorderColorChart_MouseUp(int button, int shift, float x, float y);
void mnuRotate_Click();
void mnuRotateSub_Click(int index);
void cmdRotateImage_Click(int index);
void cboRotateImageAngle_Click();
void hsrRotateImageAngle_Change();
void cboBrightnessOverall_Click();
void cboBrightness_Click(int index);
void cmdBrightness_Click(int index);
void cboDisabledBtnCutoff_Click();
void cboResizeIcon_Click();
// The icon as Proceed of the Resize panel takes it, at actual size.
void ComposeResizeSource(pix::PictureBox& out);

public:
