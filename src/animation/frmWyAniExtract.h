// "Extract from ANI file": takes an animated cursor apart. The frames of
// the open file run down a film strip; one frame is shown enlarged with
// its size, depth and hot spot in the chosen cursor group. Select hands the
// chosen frame of the chosen group to the editor as a temporary cursor
// file; Extract saves one whole frame as a cursor file, Extract Group one
// group as a new animated cursor, Extract All every frame as cursor files
// in a folder.
//
// The editor's Extract menu calls ExtractFromAni with its loader: Select
// writes the frame to a temporary cursor file and hands it to the loader,
// which reads it and offers the icon it replaces for saving; the dialog
// closes once the frame is loaded and stays as it was when it is not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "animation/clsWyCurANI.h"
#include "app/clsWyDialog.h"
#include "bitmap/clsWyDIB.h"
#include "iconfile/clsWyICO.h"
#include "platform/forms/forms.h"
#include "platform/picturebox.h"

class frmWyAniExtract : public pix::forms::Form {
public:
    // Loads the temporary cursor file of the selected frame into the
    // editor; false when nothing was loaded (the file is then deleted here).
    // `sourceName` names the frame (the animation's base name and the
    // frame's number, as Extract names it).
    using FrameLoader = std::function<bool(const std::string& frameFile, const std::string& sourceName)>;
    // Shows the dialog modally with `loader` as LoadFrame.
    static void ExtractFromAni(FrameLoader loader);

    // Select's hand-back. Without one, Select leaves the frame's file in
    // gDialogText and closes.
    FrameLoader LoadFrame;

    frmWyAniExtract();
    ~frmWyAniExtract() override;

    pix::forms::Label lblNote{*this, "lblNote"};
    pix::forms::TextBox txbFileSpec{*this, "txbFileSpec"};
    pix::forms::CommandButton cmdOpenANI{*this, "cmdOpenANI"};
    pix::forms::Label lblGroup{*this, "lblGroup"};
    pix::forms::ComboBox cboGroup{*this, "cboGroup", 2};
    pix::forms::Label lblCursorInfo{*this, "lblCursorInfo"};
    pix::forms::PictureBoxControl picFilmBase{*this, "picFilmBase"};
    pix::forms::PictureBoxControl picFilm{picFilmBase, "picFilm"};
    pix::forms::ScrollBar vsbFilm{picFilmBase, "vsbFilm", false};
    pix::forms::ControlArray<pix::forms::Shape> shpRaised;
    pix::forms::Label lblFrameCount{*this, "lblFrameCount"};
    pix::forms::Label lblFrame{*this, "lblFrame"};
    pix::forms::ComboBox cboFrame{*this, "cboFrame", 2};
    pix::forms::ControlArray<pix::forms::CommandButton> cmdUpDown;
    pix::forms::PictureBoxControl picFrameBase{*this, "picFrameBase"};
    pix::forms::PictureBoxControl picFrame{picFrameBase, "picFrame"};
    pix::forms::Label lblSize{*this, "lblSize"};
    pix::forms::Label lblBPP{*this, "lblBPP"};
    pix::forms::Label lblHotspot{*this, "lblHotspot"};
    pix::forms::CommandButton cmdSelect{*this, "cmdSelect"};
    pix::forms::CommandButton cmdExtractSingle{*this, "cmdExtractSingle"};
    pix::forms::CommandButton cmdExtractGroup{*this, "cmdExtractGroup"};
    pix::forms::CommandButton cmdExtractAll{*this, "cmdExtractAll"};
    pix::forms::CommandButton cmdExit{*this, "cmdExit"};

    // The cell patterns (empty and selected) and the full-size frame
    // picture: work pictures, never shown.
    pix::PictureBox picOuterFrame[2];
    pix::PictureBox picTemp;

    void cmdOpenANI_Click();
    void cmdSelect_Click();
    void cmdExtractSingle_Click();
    void cmdExtractGroup_Click();
    void cmdExtractAll_Click();
    void cmdExit_Click();
    void cboGroup_Click();
    void cboFrame_Click();
    void cmdUpDown_Click(int index);
    void vsbFilm_Change();
    void picFilm_MouseUp(int button, int shift, float x, float y);

    int32_t SelectedFrameCell() const { return SelectedCell; }
    const std::string& OpenFile() const { return OpenFileSpec; }

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void ResetExtractView();
    void DrawFilmStrip();
    void ClearFilmStrip();
    void SetFilmScrollRange();
    void DrawFilmCells();
    void DrawFrameCell(int32_t inCell);
    void DrawFrameCellSelected(int32_t inCell);
    void DrawCellOn(pix::PictureBox& pattern, int32_t inCell);
    void ScrollFilmToFrame();
    void CenterPreview();
    void MakeCellPatterns();

    clsWyCurANI AniFile;
    clsWyICO IconFile;
    clsWyDIB WorkDIB;
    clsWyDialog Dialogs;
    std::string OpenFileSpec;
    int32_t FrameWidth = 32, FrameHeight = 32;
    int32_t SelectedCell = 1;
    bool ScrollOnSelect = true;
    bool FirstActivation = true;
};
