// The multi-item file manager ("Multi-Item File"): the frame of the
// dialog and three of its modes, one panel each:
//  0 pick: lists the items of an ICO or CUR file that can be edited (8 to
//    128 pixels a side; other sizes and PNG items in a second list below),
//    previews the selected one, and loads it into one of the editor's six
//    containers;
//  1 add to: shows the editor's current icon beside every item of the file
//    and answers where it is to be inserted, and whether into the file
//    itself (Save) or a copy (Save As);
//  2 replace: the same, answering the item the current icon replaces.
// The other modes come later and are not offered.
//
// Pick: the main window calls PickItem: the file and its current container
// in, the item and container of the last Load out (none when the dialog was
// closed without loading). While the dialog is open each Load also goes to
// LoadFromMultiIcon when it is set, so "Load" can fill several containers.
//
// Add to and replace: the caller sets gDialogMode (1 or 2), gFileSpec (the
// file), gImageWidth, gImageHeight and gImageBPP (the current icon), sizes
// and draws PicCurrIconAddTo or picCurrIconReplace, and shows the dialog
// modally; gDialogText then holds "1/p" (Save) or "2/p" (Save As) with p
// the 0-based insertion position, or the 0-based index of the item to
// replace; "" when the dialog was closed otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/clsWyDIB.h"
#include "iconfile/clsWyICO.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "multiitem/item_lists.h"
#include "platform/forms/forms.h"

class frmWyIconMulti : public pix::forms::Form {
public:
    frmWyIconMulti();
    ~frmWyIconMulti() override;

    struct Picked {
        int32_t item = 0;       // 0-based index of the item in the file
        int32_t container = 0;  // 0..5
    };
    // Shows the dialog modally on `path` in its pick mode with container
    // `currentContainer` (0..5) preselected.
    static std::optional<Picked> PickItem(const std::string& path, int32_t currentContainer,
                                          std::function<void(int32_t item, int32_t container)> onLoad = {});

    // ---- the panels, one per mode (0 pick, 1 add to, 2 replace)
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picContainer;

private:
    pix::forms::PictureBoxControl& panelPick_ = picContainer.Load(0, *this, "picContainer");
    pix::forms::PictureBoxControl& panelAdd_ = picContainer.Load(1, *this, "picContainer");
    pix::forms::PictureBoxControl& panelReplace_ = picContainer.Load(2, *this, "picContainer");

public:
    // ---- control arrays that span the panels
    pix::forms::ControlArray<pix::forms::ListBox> lisIcons;             // 0, 1, 2
    pix::forms::ControlArray<pix::forms::Label> lblIconInFile;          // 0, 1, 2
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picIconInFile;  // 0, 1, 2
    pix::forms::ControlArray<pix::forms::CommandButton> cmdClose;       // 0 Exit, 1 Close (add), 3 Close (replace)
    pix::forms::ControlArray<pix::forms::CommandButton> cmdUp;          // 0, 1, 2
    pix::forms::ControlArray<pix::forms::CommandButton> cmdDown;        // 0, 1, 2
    pix::forms::ControlArray<pix::forms::Label> lblCurrIcon;            // 0, 1 add; 2, 3 replace

    // ---- pick panel
    pix::forms::ControlArray<pix::forms::Label> lblFileToEdit;
    pix::forms::Label lblTotal{panelPick_, "lblTotal"};
    pix::forms::ComboBox cboContainerRef{panelPick_, "cboContainerRef"};
    pix::forms::PictureBoxControl picPanelSelect{panelPick_, "picPanelSelect"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdLoad;
    pix::forms::ImageControl imgShowOtherSizes{panelPick_, "imgShowOtherSizes"};
    pix::forms::ImageControl imgHideOtherSizes{panelPick_, "imgHideOtherSizes"};

    // ---- add-to panel
    pix::forms::Label lblCurrIconBaseAddTo{panelAdd_, "lblCurrIconBaseAddTo"};
    pix::forms::PictureBoxControl PicCurrIconAddTo{panelAdd_, "PicCurrIconAddTo"};
    pix::forms::ControlArray<pix::forms::Label> lblRemarksAdd;  // 0 "Add To:", 1, 2 "Add to position:"
    pix::forms::Label lblExistingFilespecAdd{panelAdd_, "lblExistingFilespecAdd"};
    pix::forms::ComboBox cboAddToPosition{panelAdd_, "cboAddToPosition"};
    pix::forms::Label lblAddNotice{panelAdd_, "lblAddNotice"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdSaveAdd;  // 0 "Save", 1 "Save As"

    // ---- replace panel
    pix::forms::Label lblCurrIconBaseReplace{panelReplace_, "lblCurrIconBaseReplace"};
    pix::forms::PictureBoxControl picCurrIconReplace{panelReplace_, "picCurrIconReplace"};
    pix::forms::ControlArray<pix::forms::Label> lblRemarksReplace;  // 0 "Replace item in:", 1, 2
    pix::forms::Label lblExistingFilespecReplace{panelReplace_, "lblExistingFilespecReplace"};
    pix::forms::ComboBox cboReplace{panelReplace_, "cboReplace"};
    pix::forms::Label lblReplaceNotice{panelReplace_, "lblReplaceNotice"};
    pix::forms::CommandButton cmdSaveReplace{panelReplace_, "cmdSaveReplace"};

    // ---- below the panels
    pix::forms::Frame fraOtherIcons{*this, "fraOtherIcons"};
    pix::forms::ListBox lisOtherIcons{fraOtherIcons, "lisOtherIcons"};
    // Hidden work pictures: the decoded item (image, mask) and the composite.
    pix::forms::PictureBoxControl picImageX{*this, "picImageX"};
    pix::forms::PictureBoxControl picMaskX{*this, "picMaskX"};
    pix::forms::PictureBoxControl picTemp{*this, "picTemp"};

    // ---- handlers
    void lisIcons_Click(int index);
    void cmdUp_Click(int index);
    void cmdDown_Click(int index);
    void cmdLoad_Click(int index);
    void cmdSaveAdd_Click(int index);
    void cmdSaveReplace_Click();
    void cmdClose_Click(int index);
    void imgShowOtherSizes_Click();
    void imgHideOtherSizes_Click();
    void lisOtherIcons_Click();
    void picPanelSelect_MouseUp(int button, int shift, float x, float y);
    void SetOtherSizesView(bool visible);

    // Where a Load goes (the main window's LoadFromMultiIcon): item, container.
    std::function<void(int32_t item, int32_t container)> LoadFromMultiIcon;
    // The last Load (none yet: empty).
    std::optional<Picked> LastLoaded;

    // ---- state
    bool FirstActivation = true;
    bool Busy = false;
    int32_t FileKind = 0;          // 0 icon file, 1 cursor file
    std::string FileExtension;
    std::string OriginalFileSpec;
    bool NoEditableItemsAtStart = false;
    clsWyICO IconFile;
    clsWyDIB WorkDIB;
    MultiItemFile ItemFile;
    pix::multiitem::PickLists Lists;     // mode 0
    pix::multiitem::ChoiceLists Choice;  // modes 1 and 2

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;

private:
    void DrawPanelStrip();
    void ShowPreview(int index, int32_t item, int32_t width, int32_t height);
    // Set-up of the lists of each mode after the file was read; false when
    // the dialog closes.
    bool SetUpPickPanel();
    bool SetUpChoicePanel(int mode);
    // The header bit count of item i (0 when unknown).
    int32_t HeaderBppOf(int32_t item) const;
};
