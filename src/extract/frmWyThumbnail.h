// The thumbnail window ("Thumbnail Listing of selected individual icons"):
// the lines of the library window's visible list as a grid of thumbnails,
// 40 a panel (8 columns by 5 rows), the number of each cell in red and its
// size and depth below it. A click frames a cell in red; Select answers its
// position in gThumbSelection (0 after Close). Mode in gDialogText: "1"
// individual items (each picture built from its resource), "2" the items
// of the library window's open group.
#pragma once

#include <cstdint>

#include "platform/forms/forms.h"

class frmWyLibExt;

class frmWyThumbnail : public pix::forms::Form {
public:
    frmWyThumbnail();

    pix::forms::Frame fraImagesPanel{*this, "fraImagesPanel"};
    pix::forms::PictureBoxControl picIconsListBase{fraImagesPanel, "picIconsListBase"};
    pix::forms::PictureBoxControl picIconsList{picIconsListBase, "picIconsList"};
    pix::forms::ScrollBar VsrIconsList{fraImagesPanel, "VsrIconsList", false};
    pix::forms::CommandButton cmdNextPanel{fraImagesPanel, "cmdNextPanel"};
    pix::forms::ComboBox cboPanelNum{fraImagesPanel, "cboPanelNum", 2};
    pix::forms::Label lblTotal{fraImagesPanel, "lblTotal"};
    pix::forms::Label lblRemarks{fraImagesPanel, "lblRemarks"};
    pix::forms::CommandButton cmdSelect{*this, "cmdSelect"};
    pix::forms::CommandButton cmdClose{*this, "cmdClose"};

    void picIconsList_MouseUp(int button, int shift, float x, float y);
    void cboPanelNum_Click();
    void cmdNextPanel_Click();
    void VsrIconsList_Change();
    void cmdSelect_Click();
    void cmdClose_Click();

    frmWyLibExt* Library = nullptr;  // the library window that opened it

    float ThumbGapX = 0, ThumbGapY = 0;
    float ThumbHitPitchX = 0, ThumbHitPitchY = 0;
    int ThumbCellLeft = 0, ThumbCellTop = 0;
    bool ThumbFrameShown = false;
    int32_t PanelCellCount = 0;
    int32_t SelThumbCol = 0, SelThumbRow = 0, SelThumbPos = 0;
    int32_t LastThumbIndex = -1;
    int32_t ListSelPos = 0;
    int32_t ThumbCount = 0;
    bool ThumbFirstActivate = true;
    bool ThumbBusy = false;
    bool SuppressThumbPanelClick = false;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    // Up and Down scroll the grid by a row (whatever control has the focus).
    void Form_KeyDown(int16_t& keyCode, int shift) override;

private:
    void DrawThumbnailPanel();
    void HitTestThumbnail(float x, float y);
    void DrawThumbSelection();
    void EraseThumbSelection();
    void SelectionRect(int& l, int& t, int& r, int& b) const;
};
