// The alpha editor "View/Edit/Create Alpha Channel": shows the icon of the
// editing area magnified with its alpha effects or its alpha values as
// greys, paints alpha values with the mouse, picks a pixel's colour and
// value, cuts insignificant values, creates default values for an icon
// without alpha, and flattens the alpha effects into a 24-bpp icon. Shown
// modally with gDialogMode, gImageWidth, gImageHeight and gAlphaValues set;
// it copies the main window's pictures given to the constructor, edits
// gAlphaValues in place and answers in gDialogText: "1" converted, "2"
// values updated, "3" values created, "" nothing. "1", and a save that made
// pixels transparent, also rewrite the main window's image and mask.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"
#include "platform/grid.h"
#include "platform/picturebox.h"
#include "tools/alpha_edit.h"

class frmWyAlpha : public pix::forms::Form {
public:
    // The main window's actual-size composite, colour image and mask.
    frmWyAlpha(pix::PictureBox& mainIcon, pix::PictureBox& mainImage, pix::PictureBox& mainMask);
    ~frmWyAlpha() override;

    // ---- controls
    pix::forms::ControlArray<pix::forms::Label> lblLegen;
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picLegend;
    pix::forms::ControlArray<pix::forms::Shape> shpForIcons;
    pix::forms::Label lblMaskAlpha{*this, "lblMaskAlpha"};
    pix::forms::PictureBoxControl picMaskAlpha{*this, "picMaskAlpha"};
    pix::forms::Shape shpOne{*this, "shpOne"};
    pix::forms::Label lblImageAlpha{*this, "lblImageAlpha"};
    pix::forms::PictureBoxControl picIconAlpha{*this, "picIconAlpha"};
    pix::forms::Frame fraAlphaValuePanel{*this, "fraAlphaValuePanel"};
    // (3) to (5) on the window, (6) in the edit panel: after the panel, so
    // that they go before it.
    pix::forms::ControlArray<pix::forms::Label> lblAlpha;
    pix::forms::PictureBoxControl picAlphaValue{fraAlphaValuePanel, "picAlphaValue"};
    pix::forms::ControlArray<pix::forms::ImageControl> imgIncDecAlpha;
    pix::forms::ComboBox cboAlphaValue{fraAlphaValuePanel, "cboAlphaValue"};
    pix::forms::ScrollBar hsrAlphaValue{fraAlphaValuePanel, "hsrAlphaValue", true};
    pix::forms::CommandButton cmdDefaultScaler{fraAlphaValuePanel, "cmdDefaultScaler"};
    pix::forms::CommandButton cmdUndoAll{fraAlphaValuePanel, "cmdUndoAll"};
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picColorLastClicked;
    pix::forms::Shape shpTwo{fraAlphaValuePanel, "shpTwo"};
    pix::forms::Frame fraCreateAlpha{*this, "fraCreateAlpha"};
    pix::forms::CheckBox ckbAutoDefaultAlphaValues{fraCreateAlpha, "ckbAutoDefaultAlphaValues"};
    pix::forms::Label lblWeight{fraCreateAlpha, "lblWeight"};
    pix::forms::ComboBox cboWeight{fraCreateAlpha, "cboWeight"};
    pix::forms::PictureBoxControl picGradient{*this, "picGradient"};
    pix::forms::ComboBox cboCutOff{*this, "cboCutOff"};
    pix::forms::PictureBoxControl cmdApplyCutOffContainer{*this, "cmdApplyCutOffContainer"};
    pix::forms::CommandButton cmdApplyCutOff{cmdApplyCutOffContainer, "cmdApplyCutOff"};
    pix::forms::PictureBoxControl picCmdBtnContainer{*this, "picCmdBtnContainer"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdAlpha;
    pix::forms::ControlArray<pix::forms::OptionButton> optEditMode;
    pix::forms::PictureBoxControl picAlphaHoldViewContainer2{*this, "picAlphaHoldViewContainer2"};
    pix::forms::PictureBoxControl cmdAlphaHoldView2{picAlphaHoldViewContainer2, "cmdAlphaHoldView2"};
    pix::forms::PictureBoxControl picDispContainer{*this, "picDispContainer"};
    pix::forms::PictureBoxControl picDisp{picDispContainer, "picDisp"};
    pix::forms::ScrollBar vsrDisp{*this, "vsrDisp", false};
    pix::forms::ScrollBar hsrDisp{*this, "hsrDisp", true};
    pix::forms::PictureBoxControl picOptEnlargeContainer{*this, "picOptEnlargeContainer"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdMoveTo;
    pix::forms::ControlArray<pix::forms::Label> lblDispXY;
    pix::forms::Label lblRemarks{*this, "lblRemarks"};
    // Hidden working pictures.
    pix::PictureBox PicIconOrig, picImageOrig, picMaskOrig, picImageAlpha, PicGrid, picTemp, picTemp2;

    // ---- handlers
    void cboAlphaValue_Click();
    void hsrAlphaValue_Change();
    void imgIncDecAlpha_Click(int index);
    void picGradient_MouseMove(int button, int shift, float x, float y);
    void picGradient_MouseUp(int button, int shift, float x, float y);
    void cmdDefaultScaler_Click();
    void cmdUndoAll_Click();
    void optEditMode_Click(int index);
    void vsrDisp_Change();
    void hsrDisp_Change();
    void cmdMoveTo_Click(int index);
    void picDisp_MouseDown(int button, int shift, float x, float y);
    void picDisp_MouseMove(int button, int shift, float x, float y);
    void picDisp_MouseUp(int button, int shift, float x, float y);
    void cboCutOff_Click();
    void cboWeight_Click();
    void cmdApplyCutOff_Click();
    void cmdAlpha_Click(int index);
    void cmdAlphaHoldView2_MouseDown();
    void cmdAlphaHoldView2_MouseUp();
    void ClearReadout();

    // ---- procedures
    void ShowAlphaPanels(bool inVisible);
    void ResetScaler();
    void SetEditCursor();
    void RefreshAlphaView();
    void PaintAlphaAsGrey(pix::forms::PictureBoxControl& inTarget);
    void BuildGrid();
    void ZoomToView();
    void SetAlphaScrollRanges();
    void FlattenAlphaIntoEditor();

    // ---- state
    int32_t Zoom = 12;
    int32_t IconWidth = 0, IconHeight = 0;
    pix::ByteGrid OrigAlpha;
    bool AlphaAtOpen = false, AlphaReady = false, AlphaChanged = false, Busy = false, Painting = false;
    float CellX = -1, CellY = -1, LastCellX = -1, LastCellY = -1;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;

private:
    void HandOver();
    int32_t CurrentValue() const;
    bool SizesMatch() const;
    bool CellFrom(float x, float y);
    void ShowView(const pix::tools::ColourGrid& view);
    void DrawScaler(win::COLORREF base, win::COLORREF under);
    void CreateDefaultAlpha();
    void SaveAndExit();
    pix::PictureBox& mainIcon_;
    pix::PictureBox& mainImage_;
    pix::PictureBox& mainMask_;
    pix::tools::ColourGrid heldView_;
    bool holding_ = false;
    bool handedOver_ = false;
    bool editCursorShown_ = false;
};
