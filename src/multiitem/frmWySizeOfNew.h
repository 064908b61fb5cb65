// "Select Icon Size": the width and height of a new icon, one square size
// or a free width and height, 8 to 128 pixels. gDialogMode 0 (new icon; 1
// and 2 offer sizes above or up to the current icon's). Answers in
// gDialogText "width/height", or "" when cancelled.
#pragma once

#include <cstdint>

#include "platform/forms/forms.h"

class frmWySizeOfNew : public pix::forms::Form {
public:
    frmWySizeOfNew();

    pix::forms::Frame fraSelect{*this, "fraSelect"};
    pix::forms::ControlArray<pix::forms::OptionButton> optSize;
    pix::forms::ControlArray<pix::forms::ComboBox> cboCustomSize;
    pix::forms::ControlArray<pix::forms::Label> lblSize;
    pix::forms::CommandButton cmdCancel{*this, "cmdCancel"};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdOK;

    void cmdOK_Click(int index);
    void cmdCancel_Click();
    void cboCustomSize_Click(int index);

    // Modes 1 and 2: the size of the icon in the editing area (the caller
    // sets them before showing the dialog; mode 2 keeps them).
    int32_t CurrentWidth = 0;
    int32_t CurrentHeight = 0;
    // Where the dialog is placed: the main window's left and top (pixels).
    int32_t OwnerLeft = 0;
    int32_t OwnerTop = 0;

protected:
    void Form_Load() override;
    void Form_Activate() override;
};
