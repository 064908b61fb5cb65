// The import-and-crop window ("Import Into Icon"): opens a picture file of
// another format, shows it at actual size in a scrolling view, lets the user
// draw a crop region on it (crop mode) and imports the region, or the whole
// picture, into an icon of the chosen size. Opened modally by the main
// window with gImportMode set (0 crop, 1 whole image); Import writes the
// icon image and mask into the two pictures given to the constructor (the
// main window's picTemp and picTemp2), gDialogText ("W/H"), gAlphaValues and
// gDialogCancelled False; Exit sets gDialogCancelled True and gDialogText "".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/forms/forms.h"
#include "platform/picturebox.h"
#include "tools/crop_region.h"
#include "tools/incoming_image.h"

class clsWyDialog;

class frmWyImportCrop : public pix::forms::Form {
public:
    frmWyImportCrop(pix::PictureBox& handBackImage, pix::PictureBox& handBackMask);
    ~frmWyImportCrop() override;

    // ---- controls
    pix::forms::PictureBoxControl picToolBar{*this, "picToolBar"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdImport;
    pix::forms::ControlArray<pix::forms::OptionButton> optSize;
    pix::forms::Label lblIconSize{picToolBar, "lblIconSize"};
    pix::forms::ComboBox cboIconSize{picToolBar, "cboIconSize"};
    pix::forms::ControlArray<pix::forms::Label> lblSize;
    pix::forms::ComboBox cboIconWidth{picToolBar, "cboIconWidth"};
    pix::forms::ComboBox cboIconHeight{picToolBar, "cboIconHeight"};
    pix::forms::Label lblMeasure{picToolBar, "lblMeasure"};
    pix::forms::Label lblImageSize{picToolBar, "lblImageSize"};
    pix::forms::Label lblBPP{picToolBar, "lblBPP"};
    pix::forms::CheckBox ckbPreserveAspectRatio{picToolBar, "ckbPreserveAspectRatio"};
    pix::forms::CheckBox ckbAutoAntialiasing{picToolBar, "ckbAutoAntialiasing"};
    pix::forms::PictureBoxControl picDispBase{*this, "picDispBase"};
    pix::forms::PictureBoxControl picDisp{picDispBase, "picDisp"};
    pix::forms::ScrollBar vsrDisp{*this, "vsrDisp", false};
    pix::forms::ScrollBar hsrDisp{*this, "hsrDisp", true};
    pix::forms::Label lblFileSpec{*this, "lblFileSpec"};
    // Hidden work pictures.
    pix::PictureBox picTemp, picTemp2, picAuto;

    // The file of the picture open, as its bytes ("" none).
    const std::string& PicturePath() const { return PicturePath_; }

    // ---- handlers
    void cmdImport_Click(int index);
    void picToolBar_Resize();
    void vsrDisp_Change();
    void hsrDisp_Change();
    void picDisp_MouseDown(int button, int shift, float x, float y);
    void picDisp_MouseMove(int button, int shift, float x, float y);
    void picDisp_MouseUp(int button, int shift, float x, float y);
    void picDispBase_Click();

    // ---- window procedures
    void LayoutImportView();
    void FitViewPicture();
    void ShowSourceImage();
    void SetImportScrollRanges();
    void ResetImportView();
    void ClearRegion();
    void ShowHelp();
    void OpenPicture();
    void ImportPicture();

    // ---- state
    std::unique_ptr<pix::tools::IncomingImageLoader> Picture;  // null until a picture is open
    pix::tools::CropRegion Region;
    pix::tools::IncomingLimits Limits;
    int32_t ActualBPP = 0;
    std::string PicturePath_;
    int32_t PictureWidth = 0, PictureHeight = 0;
    int32_t TargetWidth = 0, TargetHeight = 0;
    bool InScrollChange = false;
    bool GdipStarted = false;
    uint32_t GdipToken = 0;
    bool WorkAreaPlaced = false;  // the first activation placed the framed window on the work area
    int FrameLooks = 0;           // times the frame's size was looked for again
    int DesignedWidth = 0, DesignedHeight = 0;  // the window's own size, in pixels

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;
    void Form_Resize() override;

private:
    void RefreshRegionView();
    // The window at its own size, centred on the screen's work area, frame
    // included, and made smaller only when the work area is.
    void PlaceOnWorkArea();
    pix::PictureBox& handBackImage_;
    pix::PictureBox& handBackMask_;
    std::unique_ptr<clsWyDialog> ownDialog_;
};
