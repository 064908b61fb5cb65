// "Extract Folder Icons": the user picks a folder (the root folder "/"
// stands for the disk); the window shows the large (32 x 32) and small
// (16 x 16) icon the desktop gives it, with their colour depth, lets the user choose one and saves it
// as a one-image ICO file, at 32 bits per pixel with its alpha when some
// pixel is partly transparent. Nothing is handed back to the main window.
#pragma once

#include <cstdint>
#include <string>

#include "extract/folder_icon.h"
#include "iconfile/clsWyICO.h"
#include "platform/forms/forms.h"

class frmFolderIconExtract : public pix::forms::Form {
public:
    frmFolderIconExtract();

    // Shows the window modally (the Extract menu's item 7).
    static void ShowFolderIconExtractor();

    pix::forms::Label lblFolder{*this, "lblFolder"};
    pix::forms::TextBox txbFolderSpec{*this, "txbFolderSpec"};
    pix::forms::CommandButton cmdFolderSpec{*this, "cmdFolderSpec"};
    pix::forms::Label lblIconLarge{*this, "lblIconLarge"};
    pix::forms::Label lblIconSmall{*this, "lblIconSmall"};
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picIconLarge;  // 0 on grey, 1 hidden on white
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picIconSmall;
    pix::forms::Label lblSizeLarge{*this, "lblSizeLarge"};
    pix::forms::Label lblSizeSmall{*this, "lblSizeSmall"};
    pix::forms::Shape shpChosen{*this, "shpChosen"};  // the white frame round the chosen icon
    pix::forms::CommandButton cmdSave{*this, "cmdSave"};
    pix::forms::CommandButton cmdExit{*this, "cmdExit"};
    pix::forms::PictureBoxControl picImage32x32{*this, "picImage32x32"};
    pix::forms::PictureBoxControl picImage16x16{*this, "picImage16x16"};
    pix::forms::PictureBoxControl picMask32x32{*this, "picMask32x32"};
    pix::forms::PictureBoxControl picMask16x16{*this, "picMask16x16"};

    void cmdFolderSpec_Click();
    void MarkChosenIcon(bool small);
    void cmdSave_Click();
    void SaveFolderIcon(bool small);
    void cmdExit_Click();

    std::string BrowseFolder;
    bool FolderFirstActivate = true;
    bool LargeChosen = true;
    bool IconsShown = false;
    int32_t LargeColorCount = 0, SmallColorCount = 0;
    clsWyICO FolderICO;
    pix::extract::ArgbIcon LargeIcon, SmallIcon;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;

private:
    void ClearIcons();
};
