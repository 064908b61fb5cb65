// The multi-item file manager ("Multi-Item File"): the frame of the
// dialog and its pick mode, which lists the items of an ICO or CUR file
// that can be edited (8 to 128 pixels a side; other sizes and PNG items in
// a second list below), previews the selected one, and loads it into one
// of the editor's six containers. Its other modes come later and are not
// offered.
//
// The main window calls PickItem: the file and its current container in,
// the item and container of the last Load out (none when the dialog was
// closed without loading). While the dialog is open each Load also goes to
// LoadFromMultiIcon when it is set, so "Load" can fill several containers.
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

    // ---- pick panel
    pix::forms::ControlArray<pix::forms::Label> lblFileToEdit;
    pix::forms::ControlArray<pix::forms::ListBox> lisIcons;
    pix::forms::ControlArray<pix::forms::Label> lblIconInFile;
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picIconInFile;
    pix::forms::Label lblTotal{*this, "lblTotal"};
    pix::forms::ComboBox cboContainerRef{*this, "cboContainerRef"};
    pix::forms::PictureBoxControl picPanelSelect{*this, "picPanelSelect"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdLoad;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdClose;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdUp;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdDown;
    pix::forms::ImageControl imgShowOtherSizes{*this, "imgShowOtherSizes"};
    pix::forms::ImageControl imgHideOtherSizes{*this, "imgHideOtherSizes"};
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
    pix::multiitem::PickLists Lists;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;

private:
    void DrawPanelStrip();
    void ShowPreview(int32_t item, int32_t width, int32_t height);
};
