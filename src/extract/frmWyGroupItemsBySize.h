// The group-items-by-size dialog of the library extractor: lists the item
// lines of every group of the open library that have the size chosen,
// previews the highlighted item from the library's own resources, steps
// through the list and answers "group/item" in gDialogText ("" when closed).
// The size chosen and the line previewed are remembered for the run in
// gGroupSizeIndex and gGroupItemIndex.
#pragma once

#include <string>
#include <vector>

#include "extract/basWyDLLlib.h"
#include "extract/icon_decoder.h"
#include "extract/icon_groups.h"
#include "platform/forms/forms.h"

class frmWyGroupItemsBySize : public pix::forms::Form {
public:
    frmWyGroupItemsBySize();

    // What the library extractor does: fills the sizes and the hidden list
    // from the item lines of every group of the open library, shows the
    // dialog modally and answers gDialogText ("g/i", or "" without a
    // choice). "" at once, with its message, when there is no line.
    static std::string ListItemsPerSize(const pix::extract::GroupListing& listing);

    pix::forms::Label lblSize{*this, "lblSize"};
    pix::forms::ComboBox cboSize{*this, "cboSize"};
    pix::forms::Label lblListCount{*this, "lblListCount"};
    pix::forms::PictureBoxControl picBase{*this, "picBase"};
    pix::forms::PictureBoxControl picDisp{picBase, "picDisp"};
    pix::forms::ListBox lisIcons{*this, "lisIcons"};
    pix::forms::Label lblRemarks{*this, "lblRemarks"};
    pix::forms::PictureBoxControl piccmdContainer{*this, "piccmdContainer", 6};
    pix::forms::CommandButton cmdUp{piccmdContainer, "cmdUp"};
    pix::forms::CommandButton cmdDown{piccmdContainer, "cmdDown"};
    pix::forms::CommandButton cmdSelect{*this, "cmdSelect"};
    pix::forms::CommandButton cmdClose{*this, "cmdClose"};
    // All item lines (the hidden list) with what each stands for; a line
    // of lisIcons keeps its index here as its item data.
    pix::extract::GroupListing lisGroupItems;

    void cboSize_Click();
    void FilterListing();
    void lisIcons_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdSelect_Click();
    void cmdClose_Click();

    bool Busy = false;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void Highlight(int index);
    // What the highlighted line stands for (group 0: none).
    pix::extract::ListedItem SelectedItem() const;
    pix::extract::IconDecoder decoder_;
};
