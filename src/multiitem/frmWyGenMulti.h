// "Generate Multi Items": a whole set of icon items made from one 32-bpp
// source (a one-item ICO file with a 32-bpp item, or a PNG file with
// partial transparency, 32 to 256 pixels square): up to eight sizes in
// each of 4, 8 and 32 bits per pixel, ticked in a grid, saved as one
// multi-item ICO file or as one file per item (256 x 256 items as PNG).
// The caller fills lisUnallowedFileSpec with the files open in the editor,
// which are never written over, and shows the dialog modally; nothing is
// handed back. While a run works the window takes no input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/clsWyDialog.h"
#include "app/ucProgress.h"
#include "bitmap/clsWyDIB.h"
#include "iconfile/clsWyICO.h"
#include "multiitem/gen_multi.h"
#include "platform/forms/forms.h"
#include "platform/picturebox.h"

class frmWyGenMulti : public pix::forms::Form {
public:
    frmWyGenMulti();
    ~frmWyGenMulti() override;

    pix::forms::ControlArray<pix::forms::Label> lblRemarks;  // 0 top, 1 "Source image", 2 the PNG note
    pix::forms::PictureBoxControl picDispBase{*this, "picDispBase"};
    pix::forms::PictureBoxControl picDisp{picDispBase, "picDisp"};
    pix::forms::Frame fraItems{*this, "fraItems"};
    pix::forms::ControlArray<pix::forms::Label> lblBPP;  // 0 "4 BPP", 1 "8 BPP", 2 "32 BPP"
    pix::forms::ControlArray<pix::forms::CheckBox> ckb04BPP;
    pix::forms::ControlArray<pix::forms::CheckBox> ckb08BPP;
    pix::forms::ControlArray<pix::forms::CheckBox> ckb32BPP;
    pix::forms::ControlArray<pix::forms::CommandButton> cmdTickUntick;  // 0 "U", 1 "T"
    pix::forms::ControlArray<pix::forms::OptionButton> optSaveMode;  // 0 one file, 1 a file per item
    pix::forms::CommandButton cmdOpen{*this, "cmdOpen"};
    pix::forms::CommandButton cmdGenerate{*this, "cmdGenerate"};
    pix::forms::CommandButton cmdExit{*this, "cmdExit"};
    pix::forms::ListBox lisUnallowedFileSpec{*this, "lisUnallowedFileSpec"};
    ucProgress Progress{*this, "Progress"};

    void cmdOpen_Click();
    void cmdGenerate_Click();
    void cmdExit_Click();
    void cmdTickUntick_Click(int index);

    // Loads a source (.ico or .png); false, with the refusal's box shown,
    // when it is not one the generator takes (no source is current then).
    bool OpenSourceImage(const std::string& inFileSpec);
    // The two kinds of run over the ticked boxes, each ending with its box.
    void SaveIndividualFiles(const std::string& inFolder);
    void CreateMultiIconFile(const std::string& inFileSpec);

    // ---- state
    clsWyDIB PreviewDIB;  // the source over white, as shown
    clsWyDIB SourceDIB;   // the source at 32 bpp with its own alpha
    clsWyDIB WorkDIB;     // the item being made
    clsWyICO IconCodec;
    pix::multiitem::ItemMaker Maker;  // palette and colour reduction of 4 and 8-bit items
    clsWyDialog SaveDialog;
    std::string SourcePath;
    std::string TargetFolder;
    int32_t TickCount = 0;
    bool Busy = false;
    bool CloseOnActivate = false;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;

private:
    // Makes one item and writes it to inFileSpec; false when it could not be.
    bool GenerateItem(const std::string& inFileSpec, const pix::multiitem::GenItem& item);
    pix::multiitem::GenTicks Ticks() const;
    pix::forms::CheckBox& Box(int column, int row);
    // The start and end of a run: the hourglass, no input, the progress.
    void BeginRun();
    void ShowRunProgress(int32_t tried);
    void EndRun();
    void ForgetSource();

    std::optional<pix::forms::HourglassGuard> RunHourglass;
    // Hidden work pictures in which each icon item is assembled.
    pix::PictureBox picImage;
    pix::PictureBox picMask;
};
