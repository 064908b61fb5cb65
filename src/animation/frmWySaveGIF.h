// "GIF file save options": saves the file converter's picture as a GIF
// file. The picture is shown at its size in a scrolling viewport and
// fitted in a small preview; a right click on it picks the transparent
// colour; transparency and interlacing are ticked; Proceed reduces the
// picture to 256 colours with error diffusion and writes the file.
//
// The converter calls SaveAsGif with its picture and source path; the
// dialog hands nothing back, its result is the file it writes.
#pragma once

#include <cstdint>
#include <string>

#include "app/clsWyDialog.h"
#include "app/ucProgress.h"
#include "bitmap/clsWyDIB.h"
#include "bitmap/ucWyViewport.h"
#include "platform/forms/forms.h"

class frmWySaveGIF : public pix::forms::Form {
public:
    // Sets gImageWidth, gImageHeight (the picture's size) and gFileSpec (the
    // source path) as the converter does and shows the dialog modally.
    static void SaveAsGif(clsWyDIB& picture, const std::string& sourcePath);

    frmWySaveGIF();
    ~frmWySaveGIF() override;

    ucWyViewport ViewPort{*this, "ViewPort"};
    pix::forms::PictureBoxControl picPreviewContainer{*this, "picPreviewContainer"};
    pix::forms::PictureBoxControl picPreview{picPreviewContainer, "picPreview"};
    pix::forms::CheckBox ckbGIFsetTransparency{*this, "ckbGIFsetTransparency"};
    pix::forms::PictureBoxControl picGIFtranspColor{*this, "picGIFtranspColor"};
    pix::forms::ControlArray<pix::forms::Label> lblRemarks;
    pix::forms::CheckBox ckbGIFinterlaced{*this, "ckbGIFinterlaced"};
    pix::forms::ControlArray<pix::forms::Label> lblWarning;
    pix::forms::CheckBox ckbShowChessboard{*this, "ckbShowChessboard"};
    pix::forms::Label lblIfTransparency{*this, "lblIfTransparency"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdFileSave;
    ucProgress Progress{*this, "Progress"};

    // The converter's picture (its viewport's bitmap), copied at the first
    // activation.
    clsWyDIB* SourcePicture = nullptr;

    void cmdFileSave_Click(int index);
    void ckbGIFsetTransparency_Click();
    void ckbShowChessboard_Click();
    void ViewPort_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY, int32_t inColor);

    int32_t TransparentX() const { return TranspX; }
    int32_t TransparentY() const { return TranspY; }
    win::COLORREF SwatchColour() const { return mSwatch; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;

private:
    void ShowPreview();
    void SetSwatch(win::COLORREF c, const std::string& tip);

    bool FirstActivation = true;
    bool SuppressEvents = false;
    std::string SourcePath;
    win::COLORREF ChequerColor = 0;
    int32_t TranspX = 0, TranspY = 0;
    win::COLORREF mSwatch = 0;
    clsWyDialog SaveDialog;
    uint32_t GdipToken = 0;
    bool GdipStarted = false;
};
