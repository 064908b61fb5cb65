// "Create New Multi-Icon File From Icons In Panel": the icons of several of
// the editor's containers written into one new ICO file, one item each, in
// the order the user arranges; unticked lines are left out. The editor
// copies each filled container's image and mask into picPanelImage and
// picPanelMask (and its thumbnail into picPanelShow), sets copyAlphaBytes,
// calls CopyIconInfo and shows the dialog modally when that answers true.
// Answer: gFileSpec the file written ("" when none), gDialogText the
// written containers' slots joined by "/".
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "iconfile/clsWyICO.h"
#include "platform/forms/forms.h"
#include "platform/grid.h"
#include "platform/picturebox.h"

class frmWyIconMultiNew : public pix::forms::Form {
public:
    frmWyIconMultiNew();

    // One row per container slot 0..5: slot (-1 empty), width, height, bits.
    using SlotTable = std::array<std::array<int32_t, 4>, 6>;
    bool CopyIconInfo(const SlotTable& inArray);
    // Copies a container's alpha plane (x, y) into the grid (the editor's).
    std::function<void(int32_t slot, pix::ByteGrid& alpha)> copyAlphaBytes;
    // Where the dialog is centred: the owner's rectangle (pixels).
    int32_t OwnerLeft = 0, OwnerTop = 0, OwnerWidth = 0, OwnerHeight = 0;

    pix::forms::ControlArray<pix::forms::PictureBoxControl> picPanelShowContainer;
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picPanelShow;
    pix::forms::ControlArray<pix::forms::Label> lblRef;
    std::array<pix::PictureBox, 6> picPanelImage;
    std::array<pix::PictureBox, 6> picPanelMask;
    pix::forms::ListBox lisEntries{*this, "lisEntries"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdShift;  // 0 up, 1 down
    pix::forms::CommandButton cmdSave{*this, "cmdSave"};
    pix::forms::CommandButton cmdExit{*this, "cmdExit"};
    pix::forms::Label lblRemarks{*this, "lblRemarks"};

    void cmdSave_Click();
    void cmdExit_Click();
    void cmdShift_Click(int index);
    void lisEntries_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;

private:
    bool WriteMultiIconFile(const std::string& inFileSpec);
    // Why the last WriteMultiIconFile wrote nothing ("" when it did, or
    // when an item could not be made).
    std::string WriteFailure;
    void EnableControls(bool inEnabled);
    SlotTable SlotInfo{};
    std::array<pix::ByteGrid, 6> SlotAlpha;
    clsWyICO IconWriter;
    std::string TempIconPath;
    bool FirstActivation = true;
    bool CloseOnActivate = false;
};
